// Numbers read from settings files and server replies: read like atoi/atoll, but a number out of
// range (where those are undefined) counts as none.
#include "shared/processor/BoundedNumberParser.h"

#include <gtest/gtest.h>

#include <climits>

using bv::pluginCore::BoundedNumberParser;

// Each row goes through parseLeadingInteger with its own bounds. A row that expects nullopt covers
// a text with no number, a number below the minimum or above the maximum, or digits too long for
// int64. Leading spaces and a plus sign are accepted and trailing letters are ignored, but a space
// between the sign and the digits gives none. Leading zeros do not count towards the length, so
// the final row still reads 12.
TEST (BoundedNumberParser, LeadingIntegerTable)
{
    struct Row
    {
        const char* text;
        juce::int64 minimum, maximum;
        std::optional<juce::int64> expected;
    };

    const Row rows[] = {
        { "42", 0, 100, 42 },
        { "  42xyz", 0, 100, 42 },
        { "+7", 0, 100, 7 },
        { "-7", -10, 100, -7 },
        { "-7", 0, 100, std::nullopt },
        { "101", 0, 100, std::nullopt },
        { "", 0, 100, std::nullopt },
        { "abc", 0, 100, std::nullopt },
        { "- 5", -10, 10, std::nullopt },
        { "9223372036854775807", 0, LLONG_MAX, std::nullopt },   // at the very edge of int64
        { "92233720368547758070000", LLONG_MIN, LLONG_MAX, std::nullopt },
        { "-92233720368547758070000", LLONG_MIN, LLONG_MAX, std::nullopt },
        { "00000000000000000000000012", 0, 100, 12 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        EXPECT_EQ (BoundedNumberParser::parseLeadingInteger (row.text, row.minimum, row.maximum), row.expected);
    }
}

TEST (BoundedNumberParser, TimesAndVersionFields)
{
    // Unlike parseLeadingInteger, a refused text gives 0 rather than an empty value.
    // 253402300799999 is still accepted and the next value up is not; negatives and the empty
    // string are refused too.
    EXPECT_EQ (BoundedNumberParser::parseMillisecondsSince1970 ("1680000000000"), 1680000000000);
    EXPECT_EQ (BoundedNumberParser::parseMillisecondsSince1970 ("253402300799999"), 253402300799999);
    EXPECT_EQ (BoundedNumberParser::parseMillisecondsSince1970 ("253402300800000"), 0);
    EXPECT_EQ (BoundedNumberParser::parseMillisecondsSince1970 ("9223372036854775807"), 0); // + one day would overflow
    EXPECT_EQ (BoundedNumberParser::parseMillisecondsSince1970 ("-1"), 0);
    EXPECT_EQ (BoundedNumberParser::parseMillisecondsSince1970 (""), 0);

    // 999999999 is the largest version field accepted. From 1000000000 the result is 0, and "3rc"
    // reads as its leading digits, 3.
    EXPECT_EQ (BoundedNumberParser::parseVersionField ("999999999"), 999999999);
    EXPECT_EQ (BoundedNumberParser::parseVersionField ("1000000000"), 0);
    EXPECT_EQ (BoundedNumberParser::parseVersionField ("3rc"), 3);
}
