#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace bv::pluginCore
{
/** The settings shared by every instance in the process: the default editor size and the
    bookkeeping of the daily update check. Held through juce::SharedResourcePointer: the first
    holder creates it and reads the file, the last one writes the file and destroys it. Readers
    and writers use `settingsTree` on the message thread; the file is touched only at creation and
    destruction. */
struct PluginSettings
{
    PluginSettings();
    ~PluginSettings();

    /** Where the settings live: <user settings folder>/Belvik/Vorn/Vorn.settings. */
    static juce::File getSettingsFile();
    static juce::PropertiesFile::Options getOptions();

    juce::PropertiesFile propertiesFile;
    juce::ValueTree settingsTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettings)
};

/** The keys of the settings tree. */
namespace SettingsIds
{
inline const juce::Identifier settings { "settings" };
inline const juce::Identifier checkForUpdates { "checkForUpdates" };
inline const juce::Identifier lastVersionCheck { "lastVersionCheck" };
inline const juce::Identifier lastChangeLogTime { "lastChangeLogTime" };
} // namespace SettingsIds
} // namespace bv::pluginCore
