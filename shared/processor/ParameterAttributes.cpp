#include "ParameterAttributes.h"

#include <limits>

namespace bv::pluginCore
{
namespace
{
    // The number a text starts with, read as the framework reads one: blanks skipped, an optional
    // sign, then digits with a point and an exponent, or "inf" or "nan" in any case, the rest
    // ignored ("250 Hz" is 250). A text from which no number can be read ("", " ", "-", ".",
    // "Hz", "abc") gives NaN, as "nan" does: the parameter keeps its value for both. The position
    // is left where the reading stopped.
    double readLeadingNumber (juce::String::CharPointerType& position)
    {
        const auto numberStart = position.findEndOfWhitespace();
        const auto number = juce::CharacterFunctions::readDoubleValue (position);

        // Where no number starts, the reading stops before reading anything.
        if (position == numberStart)
            return std::numeric_limits<double>::quiet_NaN();

        return number;
    }

    float readNumber (const juce::String& text)
    {
        auto position = text.getCharPointer();
        return (float) readLeadingNumber (position);
    }

    // A frequency in hertz: the number as above, in thousands when a "k" of any case follows it,
    // with or without blanks between ("3k", "1.5 kHz", "2 KHZ"); what follows the "k" is ignored
    // as the rest of any text is.
    float readFrequency (const juce::String& text)
    {
        auto position = text.getCharPointer();
        const auto number = readLeadingNumber (position);

        if (juce::CharacterFunctions::toLowerCase (*position.findEndOfWhitespace()) == 'k')
            return (float) (number * 1000.0);

        return (float) number;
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

juce::AudioParameterFloatAttributes getFrequencyParameterAttributesWithNDecimals (int numDecimals)
{
    return getFloatParameterAttributesWithNDecimals (numDecimals).withValueFromStringFunction (readFrequency);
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
