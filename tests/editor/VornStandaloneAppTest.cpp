// The Standalone app's window, built as the app builds it: it reopens where and at the size it
// closed at, also where the window manager answers late; the app keeps its settings in a file of
// its own.
// Google Test first: Xlib's macros (None, True, False) would break its headers.
#include <gtest/gtest.h>

#include "SlowWindowManager.h"

#include "MessageLoop.h"
#include "MouseDriver.h"

#include "effect/editor/VornStandaloneApp.h"
#include "shared/processor/PluginSettings.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdlib>

using bv::Vorn::VornStandaloneApp;

namespace
{
/** The window on the display, shown as the app shows it, with the window manager (when there is
    one) done with it. */
void show (juce::StandaloneFilterWindow& window, vorn::test::SlowWindowManager* windowManager)
{
    window.setVisible (true);

    if (windowManager != nullptr)
        windowManager->settle ([&window] { return vorn::test::isViewable (bv::platform::X11Access::getWindowOf (window)); });
    else
        vorn::test::waitUntilViewable (window);
}

juce::AudioProcessorEditor& editorOf (juce::StandaloneFilterWindow& window)
{
    auto* editor = window.getAudioProcessor()->getActiveEditor();
    jassert (editor != nullptr);
    return *editor;
}

/** Drags the window's bottom-right corner by an amount, in a few steps, as a hand does: the
    window manager (when there is one) carries out each step before the next. */
void dragCorner (juce::StandaloneFilterWindow& window, juce::Point<float> by, vorn::test::SlowWindowManager* windowManager)
{
    constexpr int steps = 4;
    vorn::test::MouseDriver mouse;
    const auto from = juce::Point<float> ((float) window.getWidth() - 2.0f, (float) window.getHeight() - 2.0f);
    const auto screenFrom = window.localPointToGlobal (from);

    mouse.move (window, from);
    mouse.down (window, from);

    for (int i = 1; i <= steps; ++i)
    {
        // The pointer is where the hand puts it on screen, wherever the window is by then.
        mouse.drag (window, window.getLocalPoint (nullptr, screenFrom + by * ((float) i / (float) steps)));

        if (windowManager != nullptr)
            windowManager->settle();
    }

    mouse.up (window, window.getLocalPoint (nullptr, screenFrom + by));
    mouse.moveAway (window);

    if (windowManager == nullptr)
        vorn::test::handlePostedMessages();
}

/** What the app's quit does to the window: the plug-in's state goes into the settings, then the
    window goes, writing its place there. */
void closeAsTheAppDoes (std::unique_ptr<juce::StandaloneFilterWindow>& window, vorn::test::SlowWindowManager* windowManager)
{
    window->pluginHolder->savePluginState();
    window.reset();

    if (windowManager != nullptr)
        windowManager->settle();
}

struct ReopenCase
{
    const char* name;
    bool slowWindowManager;
    juce::Point<float> drag;
};

void PrintTo (const ReopenCase& c, std::ostream* os)
{
    *os << c.name;
}

class StandaloneWindowReopens : public ::testing::TestWithParam<ReopenCase>
{
};
} // namespace

TEST_P (StandaloneWindowReopens, WhereAndAtTheSizeItClosedAt)
{
    const auto& c = GetParam();
    std::unique_ptr<vorn::test::SlowWindowManager> windowManager;

    if (c.slowWindowManager)
    {
        windowManager = std::make_unique<vorn::test::SlowWindowManager>();

        if (! windowManager->isActive())
            GTEST_SKIP() << "another window manager runs on this display";
    }

    juce::PropertySet settings;
    juce::Rectangle<int> closedAt;
    juce::Rectangle<int> editorClosedAt;

    {
        auto window = VornStandaloneApp::createWindow (settings);
        show (*window, windowManager.get());
        const auto openedAt = window->getBounds();
        dragCorner (*window, c.drag, windowManager.get());

        closedAt = window->getBounds();
        editorClosedAt = editorOf (*window).getBounds();
        ASSERT_NE (closedAt.getWidth(), openedAt.getWidth()) << "the drag resized the window";

        closeAsTheAppDoes (window, windowManager.get());
    }

    // Three runs: a size lost on the way would add up.
    for (int run = 2; run <= 4; ++run)
    {
        SCOPED_TRACE ("run " + juce::String (run));
        auto window = VornStandaloneApp::createWindow (settings);
        show (*window, windowManager.get());

        EXPECT_EQ (window->getBounds().toString(), closedAt.toString());
        EXPECT_EQ (editorOf (*window).getBounds().toString(), editorClosedAt.toString());

        closeAsTheAppDoes (window, windowManager.get());
    }
}

INSTANTIATE_TEST_SUITE_P (Drags, StandaloneWindowReopens,
                          ::testing::Values (ReopenCase { "larger_with_a_slow_window_manager", true, { 155.0f, 80.0f } },
                                             ReopenCase { "smaller_with_a_slow_window_manager", true, { -130.0f, -40.0f } },
                                             ReopenCase { "larger_without_a_window_manager", false, { 155.0f, 80.0f } }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

namespace
{
/** Sets an environment variable, or removes it for an empty value, while it lives. */
struct ScopedEnvironmentVariable
{
    ScopedEnvironmentVariable (const char* nameToSet, const juce::String& value)
        : name (nameToSet), hadValue (std::getenv (nameToSet) != nullptr),
          previous (juce::SystemStats::getEnvironmentVariable (nameToSet, {}))
    {
        if (value.isEmpty())
            unsetenv (name);
        else
            setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironmentVariable()
    {
        if (hadValue)
            setenv (name, previous.toRawUTF8(), 1);
        else
            unsetenv (name);
    }

    const char* name;
    bool hadValue;
    juce::String previous;
};

juce::StringArray keysIn (const juce::File& settingsFile)
{
    juce::StringArray keys;

    if (auto xml = juce::parseXML (settingsFile))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            keys.add (value->getStringAttribute ("name"));

    return keys;
}
} // namespace

// The framework's own app kept them in ~/.config/Vorn.settings, whatever XDG_CONFIG_HOME said, under
// the name of the library's settings file.
TEST (VornStandaloneApp, KeepsItsSettingsInAFileOfItsOwnInTheUserSettingsFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto elsewhere = home.getSiblingFile ("config-elsewhere");

    struct Row
    {
        const char* name;
        juce::String configHome;
        juce::File settingsFolder;
    };

    const Row rows[] = {
        { "XDG_CONFIG_HOME set", elsewhere.getFullPathName(), elsewhere },
        { "XDG_CONFIG_HOME unset", {}, home.getChildFile (".config") },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const ScopedEnvironmentVariable configHome ("XDG_CONFIG_HOME", row.configHome);
        const auto appFile = row.settingsFolder.getChildFile ("Belvik/Vorn/Vorn Standalone.settings");
        const auto libraryFile = row.settingsFolder.getChildFile ("Belvik/Vorn/Vorn.settings");

        {
            VornStandaloneApp app;
            app.initialise ({});
            vorn::test::handlePostedMessages();
            app.shutdown();
        }

        // The app's own keys (the window's place, the audio device) in its own file, the
        // library's in the library's.
        const auto appKeys = keysIn (appFile);
        EXPECT_TRUE (appKeys.contains ("windowX")) << appKeys.joinIntoString (", ");
        EXPECT_TRUE (appKeys.contains ("audioSetup")) << appKeys.joinIntoString (", ");
        EXPECT_FALSE (appKeys.contains ("settings"));
        EXPECT_EQ (keysIn (libraryFile), juce::StringArray ("settings"));
        EXPECT_FALSE (home.getChildFile (".config/Vorn.settings").exists());

        appFile.deleteFile();
        libraryFile.deleteFile();
    }

    elsewhere.deleteRecursively();
}

// Its Audio/MIDI settings offer JACK beside ALSA: on a machine without a sound card a JACK server
// is often the only way out.
TEST (VornStandaloneApp, OffersJackBesideAlsa)
{
    juce::PropertySet settings;
    auto window = VornStandaloneApp::createWindow (settings);

    juce::StringArray types;

    for (auto* type : window->getDeviceManager().getAvailableDeviceTypes())
        types.add (type->getTypeName());

    EXPECT_TRUE (types.contains ("ALSA")) << types.joinIntoString (", ");
    EXPECT_TRUE (types.contains ("JACK")) << types.joinIntoString (", ");
}
