/*
 * Searches a preset folder tree depth-first for any visible regular file with the preset
 * extension. enter and leave bracket each folder. enter refuses a folder past maxDepth or one
 * whose canonical path is already in visited; leave only lowers the depth, so a folder reached
 * again through a link is never rescanned. hasPresetFiles is const because it runs a fresh walk
 * with empty state on each call.
 */
#include "PresetFolderWalk.h"

#include "../platform/FileChecks.h"
#include "../platform/FolderListing.h"

namespace bv::pluginCore
{
PresetFolderWalk::PresetFolderWalk (juce::String presetFileExtension)
    : extension (std::move (presetFileExtension))
{
}

juce::Array<juce::File> PresetFolderWalk::visibleEntries (const juce::File& folder)
{
    auto entries = platform::listFolder (folder);
    entries.removeIf ([] (const juce::File& f) { return isHidden (f); });
    return entries;
}

bool PresetFolderWalk::isHidden (const juce::File& file)
{
    return file.isHidden() || file.getFileName().startsWithChar ('.');
}

bool PresetFolderWalk::hasPresetExtension (const juce::File& file) const
{
    // Example: on a case-insensitive file system a name ending in the extension's upper-case form
    // also counts.
    return juce::File::areFileNamesCaseSensitive() ? file.getFileName().endsWith (extension)
                                                   : file.getFileName().endsWithIgnoreCase (extension);
}

bool PresetFolderWalk::isPresetFile (const juce::File& file) const
{
    return ! isHidden (file) && hasPresetExtension (file) && platform::isRegularFile (file);
}

bool PresetFolderWalk::enter (const juce::File& folder)
{
    if (depth >= maxDepth)
        return false;

    const auto canonical = platform::canonicalPath (folder);

    // The path stays in visited after leave, so within one walk a folder is scanned at most once,
    // whichever link leads to it.
    if (canonical.isEmpty() || ! visited.insert (canonical).second)
        return false;

    ++depth;
    return true;
}

void PresetFolderWalk::leave()
{
    jassert (depth > 0);
    --depth;
}

bool PresetFolderWalk::hasPresetFiles (const juce::File& folder) const
{
    // The default File, or anything that is not a folder, holds no presets.
    if (folder == juce::File() || ! folder.isDirectory())
        return false;

    PresetFolderWalk walk (extension);
    return walk.containsPresetFile (folder);
}

bool PresetFolderWalk::containsPresetFile (const juce::File& folder)
{
    if (! enter (folder))
        return false;

    juce::Array<juce::File> subFolders;
    bool found = false;

    // Files are checked before any subfolder is entered, and the scan stops at the first preset
    // found here.
    for (const auto& f : visibleEntries (folder))
    {
        if (f.isDirectory())
            subFolders.add (f);
        else if (isPresetFile (f))
        {
            found = true;
            break;
        }
    }

    // The recursion stops at the first subfolder that holds a preset.
    for (int i = 0; ! found && i < subFolders.size(); ++i)
        found = containsPresetFile (subFolders.getReference (i));

    // Balances the successful enter above on every path out.
    leave();
    return found;
}
} // namespace bv::pluginCore
