#include "FiniteParameterFloat.h"

#include <cmath>

namespace bv::pluginCore
{
FiniteParameterFloat::FiniteParameterFloat (const juce::ParameterID& parameterID, const juce::String& parameterName,
                                            juce::NormalisableRange<float> normalisableRange, float defaultValue,
                                            const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, parameterName, std::move (normalisableRange), defaultValue, attributes),
      readValue (attributes.getValueFromStringFunction())
{
    // The framework's own reading when none is given.
    if (readValue == nullptr)
        readValue = [] (const juce::String& text) { return text.getFloatValue(); };
}

void FiniteParameterFloat::valueChanged (float newValue)
{
    // The framework's setter is out of reach, so a NaN is set right back through the base's.
    if (std::isnan (newValue))
    {
        auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);
        parameter.setValue (parameter.getDefaultValue());
    }
}

std::optional<float> FiniteParameterFloat::findValueForText (const juce::String& text) const
{
    // The text rules give NaN for a text without a number.
    const auto read = readValue (text);

    if (std::isnan (read))
        return std::nullopt;

    return convertTo0to1 (read);
}

std::optional<float> FiniteParameterFloat::findValueForText (const juce::AudioProcessorParameter& parameter,
                                                             const juce::String& text)
{
    if (const auto* ours = dynamic_cast<const FiniteParameterFloat*> (&parameter))
        return ours->findValueForText (text);

    return parameter.getValueForText (text);
}

float FiniteParameterFloat::getValueForText (const juce::String& text) const
{
    return findValueForText (text).value_or (static_cast<const juce::AudioProcessorParameter&> (*this).getValue());
}
} // namespace bv::pluginCore
