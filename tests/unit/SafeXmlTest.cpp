// The depth count that keeps deep documents away from the framework's recursive parser.
#include "shared/processor/SafeXml.h"

#include <gtest/gtest.h>

using namespace bv::pluginCore;

TEST (SafeXml, CountsHowDeeplyElementsNest)
{
    const std::pair<const char*, int> cases[] = {
        { "<a/>", 0 },
        { "<a></a>", 1 },
        { "<?xml version=\"1.0\"?> <Vorn w=\"1\"><PARAMS><PARAM id=\"x\" value=\"1\"/></PARAMS></Vorn>", 2 },
        { "<a><b><c></c></b></a>", 3 },
        { "<a><b/><b/><b/></a>", 1 },
        { "<a x=\"/>\"><b></b></a>", 2 },          // a '>' inside a value ends nothing
        { "<a x='>'><b/></a>", 1 },
        { "<a><!-- <b><c><d> --></a>", 1 },        // comments and character data count for nothing
        { "<a><![CDATA[<b><c>]]></a>", 1 },
        { "", 0 },
        { "plain text", 0 },
    };

    for (const auto& [text, depth] : cases)
        EXPECT_EQ (SafeXml::nestingDepth (text), depth) << text;
}

TEST (SafeXml, RefusesDocumentsNestedPastTheLimit)
{
    const auto nested = [] (int levels)
    {
        return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels);
    };

    EXPECT_NE (SafeXml::parse (nested (SafeXml::maxDepth)), nullptr);
    EXPECT_EQ (SafeXml::parse (nested (SafeXml::maxDepth + 1)), nullptr);
    EXPECT_EQ (SafeXml::parse (nested (100000)), nullptr);
}
