// Runs the shipped LV2 plug-in in a plain LV2 host (lilv) and checks what it tells the host about
// its parameter values. Its parameters are LV2 properties, not control ports, so a host learns
// their values only from patch:Set messages on the plug-in's control output: the answer to a
// patch:Get, or a report after the plug-in's state was restored. Without them the host shows
// its own placeholder (0) for every parameter while the plug-in plays with the real values.
#include "AllocationCounter.h"
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>

#include <cmath>

namespace
{
using vorn::test::Lv2TestHost;

class Lv2PatchMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto& property : host.writableProperties())
        {
            auto* node = lilv_new_uri (host.world(), property.c_str());
            const auto value = host.numberOf (node, LV2_CORE__default);
            lilv_node_free (node);

            ASSERT_TRUE (value.has_value()) << property << " has no default";
            defaults[property] = *value;
        }

        ASSERT_EQ (defaults.size(), 27u);
    }

    std::string property (const char* id) const { return host.pluginUri() + ":" + id; }

    std::unique_ptr<Lv2TestHost::Instance> instantiate()
    {
        auto instance = host.instantiate();
        EXPECT_NE (instance, nullptr) << "the plug-in refused to instantiate";
        return instance;
    }

    /** Every parameter reported exactly once, each with the expected value: the default unless
        the test names another. */
    void expectEveryValue (const Lv2TestHost::Instance::Reports& reports, const std::map<std::string, float>& changed)
    {
        EXPECT_EQ (reports.numPatchSets, (int) defaults.size());
        EXPECT_EQ (reports.values.size(), defaults.size());

        for (const auto& [name, defaultValue] : defaults)
        {
            SCOPED_TRACE (name);
            const auto reported = reports.values.find (name);
            ASSERT_NE (reported, reports.values.end()) << "not reported";

            const auto found = changed.find (name);
            const auto expected = found != changed.end() ? found->second : defaultValue;
            EXPECT_NEAR (reported->second, expected, 1.0e-4f * std::max (1.0f, std::abs (expected)));
        }
    }

    Lv2TestHost host { VORN_LV2_BUNDLE, VORN_LV2_URI };
    std::map<std::string, float> defaults;
};

TEST_F (Lv2PatchMessages, AnswersAPatchGetWithTheValueOfEveryParameter)
{
    const auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    instance->run();
    expectEveryValue (instance->run ({}, { Lv2TestHost::PatchGet {} }), {});

    // Values the host set come back as set, in the parameter's own units.
    instance->run ({ { property ("drive"), 25.0f }, { property ("noiseModeParamID"), 2.0f }, { property ("dry"), -12.0f } });
    expectEveryValue (instance->run ({}, { Lv2TestHost::PatchGet {} }),
                      { { property ("drive"), 25.0f }, { property ("noiseModeParamID"), 2.0f }, { property ("dry"), -12.0f } });
}

TEST_F (Lv2PatchMessages, AnswersAPatchGetForOnePropertyWithThatValueOnly)
{
    const auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    // A value the host sets is not echoed back.
    EXPECT_EQ (instance->run ({ { property ("drive"), 25.0f }, { property ("noiseModeParamID"), 1.0f } }).numPatchSets, 0);

    const struct
    {
        const char* id;
        float value;
    } cases[] { { "drive", 25.0f }, { "noiseModeParamID", 1.0f }, { "wetEnabled", 1.0f }, { "noiseGain", -145.0f } };

    for (const auto& tested : cases)
    {
        SCOPED_TRACE (tested.id);
        const auto reports = instance->run ({}, { Lv2TestHost::PatchGet { property (tested.id), {} } });
        ASSERT_EQ (reports.numPatchSets, 1);
        ASSERT_EQ (reports.values.count (property (tested.id)), 1u);
        EXPECT_FLOAT_EQ (reports.values.at (property (tested.id)), tested.value);
    }
}

TEST_F (Lv2PatchMessages, LeavesPatchGetsForOtherSubjectsOrUnknownPropertiesUnanswered)
{
    const auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->run ({}, { Lv2TestHost::PatchGet { {}, std::string ("urn:vorn:test:another-subject") } }).numPatchSets, 0);
    EXPECT_EQ (instance->run ({}, { Lv2TestHost::PatchGet { property ("noSuchParameter"), {} } }).numPatchSets, 0);

    // Named explicitly, the plug-in itself is the subject a host asks about.
    EXPECT_EQ (instance->run ({}, { Lv2TestHost::PatchGet { property ("drive"), host.pluginUri() } }).numPatchSets, 1);
}

// A host restores a session's state into a fresh instance and then shows what the plug-in
// reports: every value, whether the restore changed it or not.
TEST_F (Lv2PatchMessages, ReportsEveryValueAfterAStateRestore)
{
    const std::map<std::string, float> changed { { property ("drive"), 25.0f },
                                                 { property ("noiseModeParamID"), 2.0f },
                                                 { property ("hiCutEnabled"), 0.0f } };

    Lv2TestHost::State saved;
    {
        const auto original = instantiate();
        ASSERT_NE (original, nullptr);

        std::vector<Lv2TestHost::PatchSet> sets;

        for (const auto& [name, value] : changed)
            sets.push_back ({ name, value });

        original->run (sets);
        saved = original->saveState();
        ASSERT_FALSE (saved.empty());
    }

    const auto restored = instantiate();
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->run().numPatchSets, 0);

    ASSERT_TRUE (restored->restoreState (saved));
    expectEveryValue (restored->run(), changed);

    // Reported once: the next block is quiet again.
    EXPECT_EQ (restored->run().numPatchSets, 0);
}

// The answers go out from the audio thread: neither answering a patch:Get nor reporting after a
// restore may allocate there.
TEST_F (Lv2PatchMessages, AnswersAndReportsWithoutAllocating)
{
    // The count reaches into shared objects (here lilv), as it must for the plug-in's run().
    {
        const vorn::test::ScopedAllocationCount probe;
        lilv_node_free (lilv_new_string (host.world(), "probe"));
        ASSERT_GT (probe.count(), 0);
    }

    const auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->run();

    const auto answered = instance->run ({ { property ("drive"), 25.0f } }, { Lv2TestHost::PatchGet {}, Lv2TestHost::PatchGet { property ("wet"), {} } });
    EXPECT_EQ (answered.numPatchSets, (int) defaults.size());
    EXPECT_EQ (answered.allocationsInRun, 0);

    ASSERT_TRUE (instance->restoreState (instance->saveState()));
    const auto reported = instance->run();
    EXPECT_EQ (reported.numPatchSets, (int) defaults.size());
    EXPECT_EQ (reported.allocationsInRun, 0);
}
} // namespace
