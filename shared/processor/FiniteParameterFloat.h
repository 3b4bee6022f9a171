#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace bv::pluginCore
{
/** The framework's float parameter, kept to numbers: a NaN that a host sets becomes the default
    value, and a text that reads as no number at all leaves the value where it is. (Infinities
    are limited to the range by the framework, so "-inf" still reads as the bottom of a level.) */
class FiniteParameterFloat : public juce::AudioParameterFloat
{
public:
    FiniteParameterFloat (const juce::ParameterID& parameterID, const juce::String& parameterName,
                          juce::NormalisableRange<float> normalisableRange, float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes = {});

protected:
    void valueChanged (float newValue) override;

private:
    float getValueForText (const juce::String& text) const override;

    std::function<float (const juce::String&)> readValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteParameterFloat)
};
} // namespace bv::pluginCore
