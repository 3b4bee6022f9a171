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

float FiniteParameterFloat::getValueForText (const juce::String& text) const
{
    const auto read = readValue (text);
    return std::isnan (read) ? static_cast<const juce::AudioProcessorParameter&> (*this).getValue() : convertTo0to1 (read);
}
} // namespace bv::pluginCore
