// The library's text rules on their own, free of any range: what a host shows for a value and
// reads back from typed text.
#include "shared/processor/ParameterAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace bv::pluginCore;

TEST (ParameterAttributes, WholeNumbersRoundHalvesToEven)
{
    // The second argument is the host's maximum text length; with no decimals it never changes the
    // text.
    const auto toText = getFloatParameterAttributesWithNDecimals (0).getStringFromValueFunction();

    const std::pair<float, const char*> cases[] = {
        { 12.5f, "12" }, { 13.5f, "14" }, { 999.5f, "1000" }, { -2.5f, "-2" }, { -3.5f, "-4" },
        { 0.49f, "0" }, { 19999.6f, "20000" }, { -0.4f, "0" },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (toText (value, 0), expected) << value;
}

// With two decimals, a maximum length of 1 gives one decimal; 0, a negative length or any length
// of two or more keeps two. 0.126 rounds to "0.13".
TEST (ParameterAttributes, DecimalsShrinkOnlyWhenTheHostAsksForLess)
{
    const auto toText = getFloatParameterAttributesWithNDecimals (2).getStringFromValueFunction();

    EXPECT_EQ (toText (2.0f, 100), "2.00");
    EXPECT_EQ (toText (2.0f, 2), "2.00");
    EXPECT_EQ (toText (2.0f, 1), "2.0");
    EXPECT_EQ (toText (2.0f, 0), "2.00");
    EXPECT_EQ (toText (2.0f, -5), "2.00");
    EXPECT_EQ (toText (0.126f, 100), "0.13");
}

// At or below -60 the text is "-inf". -59.96 shows as "-60.0", yet it lies above the threshold, so
// it stays a number. Values within about 1e-9 of zero show as "0", while -0.04 keeps its sign as
// "-0.0".
TEST (ParameterAttributes, InfinityTextBelowTheThreshold)
{
    const auto toText = getFloatParameterAttributesWithInfinityText (-60.0f).getStringFromValueFunction();

    EXPECT_EQ (toText (-60.0f, 0), "-inf");
    EXPECT_EQ (toText (-61.0f, 0), "-inf");
    EXPECT_EQ (toText (-59.96f, 0), "-60.0");
    EXPECT_EQ (toText (1.0e-9f, 0), "0");
    EXPECT_EQ (toText (-1.0e-9f, 0), "0");
    EXPECT_EQ (toText (-0.04f, 0), "-0.0");
    EXPECT_EQ (toText (12.0f, 0), "12.0");
}

namespace
{
// Both float rules read texts alike.
std::vector<std::function<float (const juce::String&)>> floatTextReadings()
{
    // Two decimal counts and the infinity rule; every test below expects all three readers to give
    // the same answers.
    return { getFloatParameterAttributesWithNDecimals (0).getValueFromStringFunction(),
             getFloatParameterAttributesWithNDecimals (2).getValueFromStringFunction(),
             getFloatParameterAttributesWithInfinityText (-60.0f).getValueFromStringFunction() };
}
} // namespace

// Reading stops at the first character that cannot continue the number: "12,5" gives 12 and "250
// Hz" gives 250. "inf" gives an unbounded value, since limiting to a range happens in the
// parameter and not here.
TEST (ParameterAttributes, NumbersAreReadAsFarAsTheyGo)
{
    const std::pair<const char*, float> cases[] = {
        { "250 Hz", 250.0f }, { "  -3.5dB", -3.5f }, { "-3", -3.0f }, { "+7", 7.0f }, { ".5", 0.5f },
        { "5.", 5.0f }, { "0", 0.0f }, { "-0", 0.0f }, { "1e3", 1000.0f }, { "12,5", 12.0f },
    };

    for (const auto& fromText : floatTextReadings())
    {
        for (const auto& [text, expected] : cases)
            EXPECT_FLOAT_EQ (fromText (text), expected) << '"' << text << '"';

        EXPECT_EQ (fromText ("inf"), std::numeric_limits<float>::infinity());
        EXPECT_EQ (fromText ("-inf"), -std::numeric_limits<float>::infinity());
        EXPECT_EQ (fromText ("Inf dB"), std::numeric_limits<float>::infinity());
    }
}

// A text from which no number can be read gives NaN, as a NaN text does: the parameter keeps its
// value for either (a 0 from "abc" would put a level 12 dB up, a High Cut at its bottom).
TEST (ParameterAttributes, TextsWithoutANumberReadAsNaN)
{
    // "e5", "- 5" and "-." have no digits where a number must start, so they read as NaN just as
    // the NaN texts do.
    for (const auto& fromText : floatTextReadings())
        for (const auto* text : { "", " ", "abc", "-", "+", ".", "-.", "+.", "- 5", "Hz", " dB", "e5", "in", "na",
                                  "nan", "NaN", "-nan" })
            EXPECT_TRUE (std::isnan (fromText (text))) << '"' << text << '"';
}

// A switch is on only for its exact on text; case matters, and "1", "true" or the off text all
// read as off.
TEST (ParameterAttributes, SwitchReadsOnlyItsExactOnText)
{
    const auto attributes = getBoolParameterAttributes ("Mod Enabled", "Mod Disabled");
    const auto toText = attributes.getStringFromValueFunction();
    const auto fromText = attributes.getValueFromStringFunction();

    EXPECT_EQ (toText (true, 1), "Mod Enabled");
    EXPECT_EQ (toText (false, 1), "Mod Disabled");
    EXPECT_TRUE (fromText ("Mod Enabled"));

    for (const auto* text : { "Mod Disabled", "mod enabled", "On", "1", "true", "" })
        EXPECT_FALSE (fromText (text)) << text;
}
