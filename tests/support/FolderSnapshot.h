#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <map>

namespace vorn::test
{
/** Everything below some folders, hidden entries included and links not followed: each file's
    bytes under its full path, each folder as an empty entry under its path and a "/". Two
    snapshots are equal only when the folders hold the same entries, byte for byte. */
inline std::map<juce::String, juce::MemoryBlock> snapshotOf (std::initializer_list<juce::File> folders)
{
    std::map<juce::String, juce::MemoryBlock> entries;

    for (const auto& folder : folders)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();

            if (entry.isDirectory())
                entries[file.getFullPathName() + "/"] = {};
            else
                file.loadFileAsData (entries[file.getFullPathName()]);
        }
    }

    return entries;
}
} // namespace vorn::test
