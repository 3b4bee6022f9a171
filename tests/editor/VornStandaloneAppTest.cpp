// The Standalone app: it keeps its settings in a file of its own.
#include <gtest/gtest.h>

#include "MessageLoop.h"

#include "effect/editor/VornStandaloneApp.h"
#include "shared/processor/PluginSettings.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdlib>

using bv::Vorn::VornStandaloneApp;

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
            vorn::test::pumpMessageLoop (200);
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
