/*
 * Keeps per-user settings shared by every instance as one XML string inside a properties file in
 * the platform's user settings folder. The constructor opens the file and parses the stored string
 * into settingsTree. The destructor writes the tree back as text under the same key and saves, so
 * changes made to the tree in between reach disk only then.
 */
#include "PluginSettings.h"

#include "SafeXml.h"

#include "../platform/SystemFolders.h"

namespace bv::pluginCore
{
juce::PropertiesFile::Options PluginSettings::getOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = BV_PLUGIN_NAME;
    options.filenameSuffix = "settings";
    options.folderName = juce::String (BV_COMPANY_NAME) + juce::File::getSeparatorString() + BV_PLUGIN_NAME;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 10;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File PluginSettings::getSettingsFile()
{
    // The framework's own Linux default would put the folder straight into the home folder.
    return platform::getUserSettingsFolder()
        .getChildFile (BV_COMPANY_NAME)
        .getChildFile (BV_PLUGIN_NAME)
        .getChildFile (juce::String (BV_PLUGIN_NAME) + ".settings");
}

PluginSettings::PluginSettings()
    : propertiesFile (getSettingsFile(), getOptions()),
      settingsTree (SettingsIds::settings)
{
    // A missing or unparsable value leaves the empty tree of type settings in place.
    if (auto xml = SafeXml::parse (propertiesFile.getValue (SettingsIds::settings.toString())))
        settingsTree = juce::ValueTree::fromXml (*xml);
}

PluginSettings::~PluginSettings()
{
    // Written back under the same key it was read from; saveIfNeeded writes only if the value
    // changed.
    propertiesFile.setValue (SettingsIds::settings.toString(), settingsTree.toXmlString());
    propertiesFile.saveIfNeeded();
}
} // namespace bv::pluginCore
