#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace bv::pluginCore
{
/** The Standalone app's own settings file: the audio device, the window's place and the
    plug-in's state between runs, which the framework's Standalone window keeps in it. It lives
    next to the library's settings file (PluginSettings), under a name of its own:
    <user settings folder>/Belvik/Vorn/Vorn Standalone.settings. */
struct StandaloneSettings
{
    /** Where the app keeps its settings. */
    static juce::File getSettingsFile();

    /** Where earlier versions of the app kept them: the framework's own choice,
        ~/.config/Vorn.settings on Linux whatever XDG_CONFIG_HOME says, and
        ~/Library/Application Support/Vorn.settings on macOS. */
    static juce::File getEarlierSettingsFile();

    /** The keys the framework's Standalone window writes, the only ones taken from an earlier
        file. */
    static const juce::StringArray& getStandaloneKeys();

    static juce::PropertiesFile::Options getOptions();

    /** Opens the settings file. When there is none yet, the app's values in an earlier version's
        file are taken over once (and written at once), so that a user keeps the audio device and
        the sound of the last run; the earlier file itself is left as it is. */
    static std::unique_ptr<juce::PropertiesFile> open();
};
} // namespace bv::pluginCore
