/*
 * Resolves the per-user and system-wide product folders as <base>/<maker>/<product>, plus the
 * factory "presets" folder under the system one, creating each level on the way where it is
 * missing. Failed creation is ignored, so callers always get the path, whether or not it exists.
 */
#include "PresetFolders.h"

#include "../platform/SystemFolders.h"

namespace bv::pluginCore
{
juce::File createFolderIfMissing (const juce::File& folder)
{
    // An empty File is passed back without any attempt to create it, and an existing directory is
    // left as it is.
    if (folder != juce::File() && ! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

juce::File getUserApplicationSupportFolder()
{
    return platform::getUserApplicationDataFolder();
}

juce::File getUserProductFolder (const juce::String& maker, const juce::String& product)
{
    const auto makerFolder = createFolderIfMissing (getUserApplicationSupportFolder().getChildFile (maker));
    return createFolderIfMissing (makerFolder.getChildFile (product));
}

juce::File getSystemProductFolder (const juce::String& maker, const juce::String& product)
{
    const auto makerFolder = createFolderIfMissing (platform::getSystemApplicationDataFolder().getChildFile (maker));
    return createFolderIfMissing (makerFolder.getChildFile (product));
}

juce::File getFactoryPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return createFolderIfMissing (getSystemProductFolder (maker, product).getChildFile ("presets"));
}
} // namespace bv::pluginCore
