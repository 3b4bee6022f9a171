/*
 * Picks the data and settings folders for each platform: fixed paths under the home folder or
 * /Library on macOS, and on Linux an environment variable that replaces a fallback only when it
 * holds an absolute path.
 */
#include "SystemFolders.h"

#ifndef BV_SYSTEM_DATA_DIR
 // The fallback used when the build defines no system data folder of its own.
 #define BV_SYSTEM_DATA_DIR "/usr/local/share"
#endif

namespace bv::platform
{
namespace
{
    juce::File homeFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    // An XDG base-directory variable counts only when it holds an absolute path.
    juce::File folderFromEnvironment (const char* variableName, const juce::File& fallback)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variableName, {});

        // Example: an unset XDG_DATA_HOME gives an empty text and a value like "data" is relative;
        // both fall back.
        if (juce::File::isAbsolutePath (value))
            return juce::File (value);

        return fallback;
    }
} // namespace

juce::File getUserApplicationDataFolder()
{
   #if JUCE_MAC
    return homeFolder().getChildFile ("Library").getChildFile ("Application Support");
   #else
    return folderFromEnvironment ("XDG_DATA_HOME", homeFolder().getChildFile (".local").getChildFile ("share"));
   #endif
}

juce::File getSystemApplicationDataFolder()
{
   #if JUCE_MAC
    return juce::File ("/Library").getChildFile ("Application Support");
   #else
    return folderFromEnvironment ("BELVIK_SYSTEM_DATA_DIR", juce::File (BV_SYSTEM_DATA_DIR));
   #endif
}

juce::File getUserSettingsFolder()
{
   #if JUCE_MAC
    return getUserApplicationDataFolder();
   #else
    return folderFromEnvironment ("XDG_CONFIG_HOME", homeFolder().getChildFile (".config"));
   #endif
}
} // namespace bv::platform
