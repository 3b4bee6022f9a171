#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace bv::pluginCore
{
/** Reads whole numbers from text that comes from outside (settings files, server replies) the way
    the C library's atoi and atoll read them (leading blanks, an optional sign, then digits up to the
    first other character), but without their undefined behaviour on overflow: a number outside the
    caller's range counts as no number at all. */
struct BoundedNumberParser
{
    /** The number at the start of the text, or nothing when there are no digits or the number lies
        outside [minimum, maximum]. */
    static std::optional<juce::int64> parseLeadingInteger (const juce::String& text, juce::int64 minimum, juce::int64 maximum);

    /** A point in time in milliseconds since 1970 (0 up to the end of the year 9999), else 0. */
    static juce::int64 parseMillisecondsSince1970 (const juce::String& text);

    /** A version field (0 to 999999999), else 0. */
    static int parseVersionField (const juce::String& text);

    static constexpr juce::int64 latestMillisecondsSince1970 = 253402300799999; // 9999-12-31 23:59:59.999
    static constexpr int largestVersionField = 999999999;
};
} // namespace bv::pluginCore
