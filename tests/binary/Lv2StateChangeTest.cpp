// A host keeps the shipped LV2 plug-in's state in its session, and marks the session as changed when
// the plug-in says on its control output that its state changed (state:StateChanged). Vorn's
// parameters are LV2 properties, which a host does not watch as it watches control ports, and the
// locked parameters and the current preset are no parameters at all: what the user changes in
// Vorn's editor reaches the session only through that message. The user works in the editor with
// the mouse, through the X server, while the host keeps running blocks as its audio thread does.
#include "Lv2SavedState.h"
#include "Lv2TestHost.h"
#include "Lv2UiTestHost.h"
#include "XScreen.h"

#include "shared/processor/PresetFolders.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cmath>

namespace
{
using vorn::test::Lv2TestHost;
using vorn::test::Lv2UiTestHost;

const juce::Colour headerGrey { 0xff373737 };

// Where the product's layout puts things in an editor of the default width, 1050: the Drive dial's
// centre, the padlock between the Dry and Wet faders, the presets bar's next arrow.
constexpr double defaultWidth = 1050.0;
const juce::Point<int> driveDialCentre { 482, 318 };
const juce::Point<int> padlock { 920, 101 };
const juce::Point<int> nextPresetArrow { 676, 35 };

class Lv2StateChanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (screen.isAvailable()) << "no X display with the test extension";

        instance = host.instantiate();
        ASSERT_NE (instance, nullptr);
        instance->run();

        ui = std::make_unique<Lv2UiTestHost> (host, *instance, 60, 60, 0x000000);
        ASSERT_TRUE (ui->isOpen()) << "the plug-in's UI did not open";

        // Shown once the header is painted where an editor of the size asked for has it.
        ASSERT_TRUE (runUntil ([&]
        {
            return ! ui->requests().empty()
                && screen.grab ({ ui->x(), ui->y(), ui->windowSize().width, ui->windowSize().height })
                          .getPixelAt (scaled ({ 250, 10 }).x, scaled ({ 250, 10 }).y) == headerGrey;
        })) << "the editor never showed";

        // What the host shows before the user does anything: every value, as the plug-in has it.
        runBlock ({}, { Lv2TestHost::PatchGet {} });
        initial = reported;
        ASSERT_EQ (initial.count (property ("drive")), 1u);

        expectQuietFor (20);
        EXPECT_EQ (stateChanges, 0) << "opening the editor changes nothing";
    }

    void TearDown() override
    {
        // The pointer leaves the window before it closes.
        screen.moveMouseTo ({ 1900, 1060 });

        if (ui != nullptr)
            ui->idleFor (50);

        ui.reset();
        instance.reset();
    }

    /** A point of the default layout in the editor as it opened, on the screen. */
    juce::Point<int> scaled (juce::Point<int> inDefaultLayout) const
    {
        const auto scale = ui->requests().empty() ? 1.0 : ui->requests().front().width / defaultWidth;
        return { (int) (inDefaultLayout.x * scale), (int) (inDefaultLayout.y * scale) };
    }

    juce::Point<int> onScreen (juce::Point<int> inDefaultLayout) const
    {
        return scaled (inDefaultLayout) + juce::Point<int> (ui->x(), ui->y());
    }

    /** The host's UI thread handles the editor's events, then its audio thread runs one block. */
    void runBlock (const std::vector<Lv2TestHost::PatchSet>& sets = {}, const std::vector<Lv2TestHost::PatchGet>& gets = {})
    {
        ui->idleFor (5);
        const auto reports = instance->run (sets, gets);

        stateChanges += reports.numStateChanges;

        if (reports.numStateChanges > 0)
            allocationsInReportingBlocks += reports.allocationsInRun;

        for (const auto& [property, value] : reports.values)
            reported[property] = value;
    }

    /** Runs blocks until the condition holds, for at most a minute; whether it held. */
    template <typename Condition>
    bool runUntil (Condition&& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            runBlock();
        }

        return true;
    }

    /** Blocks go by while the user does nothing. */
    void expectQuietFor (int blocks)
    {
        const auto before = stateChanges;

        for (int block = 0; block < blocks; ++block)
            runBlock();

        EXPECT_EQ (stateChanges, before) << "a state change reported while nothing changed";
    }

    void click (juce::Point<int> inDefaultLayout)
    {
        screen.moveMouseTo (onScreen (inDefaultLayout));
        runBlock();
        screen.pressLeftButton();
        runBlock();
        screen.releaseLeftButton();
    }

    /** After a change the user made: the host is told once, from a block that allocated nothing,
        and then no more while nothing changes. */
    void expectOneStateChange (int before)
    {
        EXPECT_TRUE (runUntil ([&] { return stateChanges > before; })) << "the host was never told";
        expectQuietFor (40);
        EXPECT_EQ (stateChanges, before + 1);
        EXPECT_EQ (allocationsInReportingBlocks, 0) << "the audio thread allocated to tell the host";
    }

    /** The state the host would save in its session. */
    std::unique_ptr<juce::XmlElement> savedState() { return vorn::test::savedStateXml (*instance); }

    std::string property (const char* id) const { return host.pluginUri() + ":" + id; }

    Lv2TestHost host { VORN_LV2_BUNDLE, VORN_LV2_URI };
    vorn::test::XScreen screen;
    std::unique_ptr<Lv2TestHost::Instance> instance;
    std::unique_ptr<Lv2UiTestHost> ui;

    int stateChanges = 0;
    long allocationsInReportingBlocks = 0;
    std::map<std::string, float> reported, initial;
};

// The user drags the Drive knob up; the host's blocks keep running through the drag. The whole drag
// is one change.
TEST_F (Lv2StateChanges, ADragOnAKnobIsReportedOnce)
{
    const auto start = driveDialCentre + juce::Point<int> (-36, -12);
    screen.moveMouseTo (onScreen (start));
    runBlock();
    screen.pressLeftButton();
    runBlock();

    for (int step = 1; step <= 6; ++step)
    {
        screen.moveMouseTo (onScreen (start) - juce::Point<int> (0, 10 * step));

        for (int block = 0; block < 3; ++block)
            runBlock();
    }

    screen.releaseLeftButton();

    const auto before = initial.at (property ("drive"));
    ASSERT_TRUE (runUntil ([&] { return reported.at (property ("drive")) > before + 5.0f; })) << "the knob did not move Drive";
    expectOneStateChange (0);

    const auto state = savedState();
    ASSERT_NE (state, nullptr);
    const auto* params = state->getChildByName ("PARAMS");
    const auto* drive = params != nullptr ? params->getChildByAttribute ("id", "drive") : nullptr;
    ASSERT_NE (drive, nullptr);
    EXPECT_FLOAT_EQ ((float) drive->getDoubleAttribute ("value"), reported.at (property ("drive")));
}

// The padlock changes no parameter, only the list of locked ones, which the host keeps too.
TEST_F (Lv2StateChanges, ThePadlockIsReportedOnceForEachClick)
{
    click (padlock);
    expectOneStateChange (0);

    auto state = savedState();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("lockedParams"), "wet;dry;wetEnabled;dryEnabled");

    click (padlock);
    expectOneStateChange (1);

    state = savedState();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("lockedParams"), "");
}

// The presets bar's arrow loads the one user preset: its values and its name are the new state.
TEST_F (Lv2StateChanges, APresetChosenInThePresetsBarIsReportedOnce)
{
    const struct UserPreset
    {
        UserPreset() { file.replaceWithText ("<Vorn><PARAMS><PARAM id=\"drive\" value=\"70.0\"/></PARAMS></Vorn>\n"); }
        ~UserPreset() { file.deleteFile(); }
        const juce::File file = bv::pluginCore::getUserProductFolder ("Belvik", "Vorn").getChildFile ("presets").getChildFile ("Warm.bvpreset");
    } preset;
    ASSERT_TRUE (preset.file.existsAsFile());
    ASSERT_NE (initial.at (property ("drive")), 70.0f);

    click (nextPresetArrow);
    ASSERT_TRUE (runUntil ([&] { return std::abs (reported.at (property ("drive")) - 70.0f) < 1.0e-3f; })) << "the preset was not loaded";
    expectOneStateChange (0);

    const auto state = savedState();
    ASSERT_NE (state, nullptr);
    const auto* lastPreset = state->getChildByName ("lastPreset");
    ASSERT_NE (lastPreset, nullptr);
    EXPECT_EQ (lastPreset->getStringAttribute ("path"), "Warm.bvpreset");
}

// What the host does itself it knows about: a value it sets, a value it asks for, a state it
// restores (opening a session) are not reported back as changes, with the editor open.
TEST_F (Lv2StateChanges, WhatTheHostChangesIsNotReportedBack)
{
    runBlock ({ { property ("drive"), 25.0f }, { property ("noiseModeParamID"), 2.0f } });
    runBlock ({}, { Lv2TestHost::PatchGet {} });
    expectQuietFor (20);

    const auto session = instance->saveState();
    runBlock ({ { property ("drive"), 60.0f }, { property ("dryEnabled"), 0.0f } });
    reported.clear();
    ASSERT_TRUE (instance->restoreState (session));
    ASSERT_TRUE (runUntil ([&] { return reported.count (property ("drive")) > 0 && std::abs (reported.at (property ("drive")) - 25.0f) < 1.0e-3f; }))
        << "the restored value was never reported";
    expectQuietFor (40);

    EXPECT_EQ (stateChanges, 0);
}
} // namespace
