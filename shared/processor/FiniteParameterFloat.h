#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace bv::pluginCore
{
/** The framework's float parameter, kept to numbers: a NaN that a host sets becomes the default
    value, and a text that the text-to-value function reads as NaN leaves the value where it is.
    The library's text rules (ParameterAttributes.h) read so every text from which no number can
    be read ("abc", "", "-", "Hz") and "nan". (Infinities are limited to the range by the
    framework, so "-inf" still reads as the bottom of a level.) */
class FiniteParameterFloat : public juce::AudioParameterFloat
{
public:
    FiniteParameterFloat (const juce::ParameterID& parameterID, const juce::String& parameterName,
                          juce::NormalisableRange<float> normalisableRange, float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes = {});

    /** The normalised value a text gives, limited to the range, or nothing when the text holds no
        value (it reads as NaN). getValueForText answers such a text with the current value, since
        the framework's callers cannot be told "none". Any thread. */
    std::optional<float> findValueForText (const juce::String& text) const;

    /** The same for any parameter, for a caller that turns a text into a value and may refuse the
        text (a plug-in wrapper answering its host): ours answer as above, every other parameter
        with its getValueForText. Any thread. */
    static std::optional<float> findValueForText (const juce::AudioProcessorParameter& parameter, const juce::String& text);

protected:
    void valueChanged (float newValue) override;

private:
    float getValueForText (const juce::String& text) const override;

    std::function<float (const juce::String&)> readValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteParameterFloat)
};
} // namespace bv::pluginCore
