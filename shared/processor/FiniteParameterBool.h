#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace bv::pluginCore
{
/** The framework's switch parameter, kept to numbers: a NaN that a host sets becomes the default. */
class FiniteParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

protected:
    void valueChanged (bool newValue) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteParameterBool)
};
} // namespace bv::pluginCore
