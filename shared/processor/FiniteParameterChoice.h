#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace bv::pluginCore
{
/** The framework's choice parameter, kept to numbers: a NaN that a host sets becomes the default. */
class FiniteParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;

protected:
    void valueChanged (int newIndex) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteParameterChoice)
};
} // namespace bv::pluginCore
