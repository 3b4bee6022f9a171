#include "ParameterAttributes.h"

namespace bv::pluginCore
{
namespace
{
    float readNumber (const juce::String& text)
    {
        return text.getFloatValue();
    }
} // namespace

juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals (int numDecimals)
{
    auto toText = [numDecimals] (float value, int maximumStringLength) -> juce::String
    {
        if (numDecimals <= 0)
            return juce::String (juce::roundToInt (value));

        const auto decimals = (maximumStringLength > 0 && maximumStringLength < numDecimals) ? maximumStringLength
                                                                                              : numDecimals;
        return juce::String (value, decimals);
    };

    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (toText))
                                                .withValueFromStringFunction (readNumber);
}

juce::AudioParameterFloatAttributes getFloatParameterAttributesWithInfinityText (float thresholdDb)
{
    auto toText = [thresholdDb] (float value, int) -> juce::String
    {
        if (value <= thresholdDb)
            return "-inf";

        if (std::abs (value) <= 1.0e-8f)
            return "0";

        return juce::String (value, 1);
    };

    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (toText))
                                                .withValueFromStringFunction (readNumber);
}

juce::AudioParameterBoolAttributes getBoolParameterAttributes (const juce::String& onText, const juce::String& offText)
{
    return juce::AudioParameterBoolAttributes()
        .withStringFromValueFunction ([onText, offText] (bool value, int) { return value ? onText : offText; })
        .withValueFromStringFunction ([onText] (const juce::String& text) { return text == onText; });
}
} // namespace bv::pluginCore
