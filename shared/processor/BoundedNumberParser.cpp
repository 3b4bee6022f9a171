/*
 * Reads a leading, optionally signed decimal integer and refuses it when there are no digits or it
 * lies outside the caller's range. The two wrappers fix that range and turn a refusal into 0.
 */
#include "BoundedNumberParser.h"

namespace bv::pluginCore
{
std::optional<juce::int64> BoundedNumberParser::parseLeadingInteger (const juce::String& text, juce::int64 minimum, juce::int64 maximum)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    if (! juce::CharacterFunctions::isDigit (*p))
        return std::nullopt;

    // Accumulated as a magnitude that stops growing once it has left every int64 range a caller
    // can ask for, so it never overflows.
    constexpr juce::uint64 beyondAnyRange = (juce::uint64) 1 << 63;
    juce::uint64 magnitude = 0;

    // Once the magnitude gets too large it stays at 2^63, so a long run of digits such as
    // "99999999999999999999" is refused below instead of wrapping.
    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        magnitude = magnitude >= beyondAnyRange / 10 ? beyondAnyRange
                                                     : juce::jmin (beyondAnyRange, magnitude * 10 + (juce::uint64) (*p - '0'));

    if (magnitude >= beyondAnyRange)
        return std::nullopt;

    // Here magnitude is below 2^63, so the cast and the negation fit in int64.
    const auto value = negative ? -(juce::int64) magnitude : (juce::int64) magnitude;

    if (value < minimum || value > maximum)
        return std::nullopt;

    return value;
}

juce::int64 BoundedNumberParser::parseMillisecondsSince1970 (const juce::String& text)
{
    // "1700000000000 ms" gives 1700000000000, while "-5" is below the minimum and gives 0.
    return parseLeadingInteger (text, 0, latestMillisecondsSince1970).value_or (0);
}

int BoundedNumberParser::parseVersionField (const juce::String& text)
{
    return (int) parseLeadingInteger (text, 0, largestVersionField).value_or (0);
}
} // namespace bv::pluginCore
