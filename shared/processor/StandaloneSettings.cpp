#include "StandaloneSettings.h"

#include "../platform/SystemFolders.h"

namespace bv::pluginCore
{
juce::File StandaloneSettings::getSettingsFile()
{
    return platform::getUserSettingsFolder()
        .getChildFile (BV_COMPANY_NAME)
        .getChildFile (BV_PLUGIN_NAME)
        .getChildFile (juce::String (BV_PLUGIN_NAME) + " Standalone.settings");
}

juce::File StandaloneSettings::getEarlierSettingsFile()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

   #if JUCE_MAC
    const auto folder = home.getChildFile ("Library").getChildFile ("Application Support");
   #else
    const auto folder = home.getChildFile (".config");
   #endif

    return folder.getChildFile (juce::String (BV_PLUGIN_NAME) + ".settings");
}

const juce::StringArray& StandaloneSettings::getStandaloneKeys()
{
    // The plug-in's state and the last state file (StandalonePluginHolder), the audio device and
    // the input muting (its device handling), the window's place (StandaloneFilterWindow).
    static const juce::StringArray keys { "filterState", "lastStateFile", "audioSetup", "shouldMuteInput",
                                          "windowX", "windowY" };
    return keys;
}

juce::PropertiesFile::Options StandaloneSettings::getOptions()
{
    // As the framework's own Standalone app opens its settings, but for the place of the file.
    juce::PropertiesFile::Options options;
    options.applicationName = juce::String (BV_PLUGIN_NAME) + " Standalone";
    options.filenameSuffix = ".settings";
    options.folderName = juce::String (BV_COMPANY_NAME) + juce::File::getSeparatorString() + BV_PLUGIN_NAME;
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

std::unique_ptr<juce::PropertiesFile> StandaloneSettings::open()
{
    const auto file = getSettingsFile();
    const auto isFirstRun = ! file.exists();
    auto settings = std::make_unique<juce::PropertiesFile> (file, getOptions());

    if (isFirstRun && getEarlierSettingsFile().existsAsFile())
    {
        // Read only: another version of the app may still use that file. Of its values only the
        // app's own are taken, so a file of the same name that holds something else gives none.
        auto options = getOptions();
        options.doNotSave = true;
        const juce::PropertiesFile earlier (getEarlierSettingsFile(), options);
        bool tookAny = false;

        for (const auto& key : getStandaloneKeys())
        {
            if (earlier.containsKey (key))
            {
                settings->setValue (key, earlier.getValue (key));
                tookAny = true;
            }
        }

        if (tookAny)
            settings->save();
    }

    return settings;
}
} // namespace bv::pluginCore
