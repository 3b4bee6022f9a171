#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <map>
#include <string>

namespace vorn::test
{
/** Everything below some folders, hidden entries included and links not followed: each file's
    bytes under its full path, each folder as an empty entry under its path and a "/". Two
    snapshots are equal only when the folders hold the same entries, byte for byte. (Bytes are
    kept as std::string: the framework's MemoryBlock compares two empty blocks through a null
    pointer.) */
inline std::map<juce::String, std::string> snapshotOf (std::initializer_list<juce::File> folders)
{
    std::map<juce::String, std::string> entries;

    for (const auto& folder : folders)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();

            if (entry.isDirectory())
            {
                entries[file.getFullPathName() + "/"] = {};
            }
            else
            {
                juce::MemoryBlock bytes;
                file.loadFileAsData (bytes);
                entries[file.getFullPathName()] = bytes.isEmpty() ? std::string()
                                                                  : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
            }
        }
    }

    return entries;
}
} // namespace vorn::test
