// Reads the shipped LV2 bundle's description the way an LV2 host does (lilv) and holds it against
// the processor itself. A host that offers a choice parameter as a menu sends the value written
// next to the label the user picks; if that value is not the one the plug-in shows that label
// for, the menu selects the wrong mode.
#include "Lv2TestHost.h"

#include "effect/processor/VornAudioProcessor.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>

#include <algorithm>
#include <set>

namespace
{
constexpr auto rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr auto rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";

struct ScalePoint
{
    float value;
    std::string label;
};

std::vector<ScalePoint> scalePointsOf (const vorn::test::Lv2TestHost& host, const LilvNode* property)
{
    auto* predicate = lilv_new_uri (host.world(), LV2_CORE__scalePoint);
    auto* points = lilv_world_find_nodes (host.world(), property, predicate, nullptr);
    std::vector<ScalePoint> result;

    LILV_FOREACH (nodes, i, points)
    {
        const auto* point = lilv_nodes_get (points, i);
        const auto value = host.numberOf (point, rdfValue);
        const auto label = host.textOf (point, rdfsLabel);
        EXPECT_TRUE (value.has_value() && label.has_value()) << "a scale point without value or label";

        if (value.has_value() && label.has_value())
            result.push_back ({ *value, *label });
    }

    lilv_nodes_free (points);
    lilv_node_free (predicate);
    return result;
}

juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == id)
            return ranged;

    return nullptr;
}

class Lv2Description : public ::testing::Test
{
protected:
    vorn::test::Lv2TestHost host { VORN_LV2_BUNDLE, VORN_LV2_URI };
    bv::Vorn::VornAudioProcessor processor;

    juce::String idOf (const std::string& propertyUri) const
    {
        const std::string prefix = host.pluginUri() + ":";
        return propertyUri.rfind (prefix, 0) == 0 ? juce::String (propertyUri.substr (prefix.size())) : juce::String();
    }
};

// Every scale point of every parameter: its value lies in the parameter's declared range, is one
// the parameter can take, and the plug-in writes that value as the point's label. Every discrete
// parameter lists one point per value it can take.
TEST_F (Lv2Description, ScalePointsCarryTheValueThePluginShowsTheirLabelFor)
{
    const auto properties = host.writableProperties();
    ASSERT_EQ (properties.size(), 27u);

    int parametersWithPoints = 0;

    for (const auto& property : properties)
    {
        SCOPED_TRACE (property);
        auto* parameter = findParameter (processor, idOf (property));
        ASSERT_NE (parameter, nullptr) << "the description lists a parameter the processor lacks";

        auto* node = lilv_new_uri (host.world(), property.c_str());
        const auto minimum = host.numberOf (node, LV2_CORE__minimum);
        const auto maximum = host.numberOf (node, LV2_CORE__maximum);
        const auto points = scalePointsOf (host, node);
        lilv_node_free (node);

        ASSERT_TRUE (minimum.has_value() && maximum.has_value());
        EXPECT_FLOAT_EQ (*minimum, parameter->getNormalisableRange().start);
        EXPECT_FLOAT_EQ (*maximum, parameter->getNormalisableRange().end);

        if (! parameter->isDiscrete())
        {
            EXPECT_TRUE (points.empty());
            continue;
        }

        ++parametersWithPoints;
        EXPECT_EQ ((int) points.size(), parameter->getNumSteps());

        std::set<float> values;

        for (const auto& point : points)
        {
            SCOPED_TRACE (point.label);
            EXPECT_GE (point.value, *minimum);
            EXPECT_LE (point.value, *maximum);

            const auto normalised = parameter->convertTo0to1 (point.value);
            EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (normalised), point.value) << "not a value the parameter takes";
            EXPECT_EQ (parameter->getText (normalised, 1024), juce::String (point.label));
            values.insert (point.value);
        }

        EXPECT_EQ (values.size(), points.size()) << "two points share a value";
    }

    // Nine switches and three choices.
    EXPECT_EQ (parametersWithPoints, 12);
}

// The case users meet: the noise mode menu, value by value.
TEST_F (Lv2Description, NoiseModeMenuSelectsEachModeByItsIndex)
{
    auto* node = lilv_new_uri (host.world(), (host.pluginUri() + ":noiseModeParamID").c_str());
    auto points = scalePointsOf (host, node);
    lilv_node_free (node);

    std::sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.value < b.value; });
    ASSERT_EQ (points.size(), 3u);

    const ScalePoint expected[] { { 0.0f, "Vinyl" }, { 1.0f, "Tape" }, { 2.0f, "Crackling" } };

    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_FLOAT_EQ (points[i].value, expected[i].value);
        EXPECT_EQ (points[i].label, expected[i].label);
    }
}

// The maker gives no e-mail address, so the maintainer has no mailbox. An empty one, <>, is a
// relative reference: hosts read it as the description file's own address and show that as the
// author's e-mail.
TEST_F (Lv2Description, NamesNoMailboxWithoutAnAddress)
{
    auto* mailbox = lilv_plugin_get_author_email (host.plugin());
    EXPECT_EQ (mailbox, nullptr) << lilv_node_as_string (mailbox);
    lilv_node_free (mailbox);
}
} // namespace
