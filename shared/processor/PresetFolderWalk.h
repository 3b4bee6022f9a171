#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace bv::pluginCore
{
/** One walk down a preset folder tree, as the preset manager and the presets menu see it: hidden
    entries (a leading dot, folders too) and names that are not valid UTF-8 are left out, links
    are followed, and no folder is entered twice or deeper than a sane limit, so a link loop ends. */
class PresetFolderWalk
{
public:
    explicit PresetFolderWalk (juce::String presetFileExtension);

    /** Deep enough for any real preset tree; a bound all the same. */
    static constexpr int maxDepth = 32;

    /** The visible entries of a folder, files and folders, unsorted. */
    static juce::Array<juce::File> visibleEntries (const juce::File& folder);

    /** Whether an entry counts as hidden. */
    static bool isHidden (const juce::File& file);

    /** Whether a file has the preset extension (letter case as the file system treats it). */
    bool hasPresetExtension (const juce::File& file) const;

    /** A visible regular file with the preset extension. */
    bool isPresetFile (const juce::File& file) const;

    /** Whether the folder holds a preset file at any depth. A fresh walk each time. */
    bool hasPresetFiles (const juce::File& folder) const;

    /** Marks a folder as entered by this walk. False, and nothing marked, when the walk has been
        there already (under any path, links resolved), is too deep, or the folder cannot be
        resolved. Pair every successful enter with leave(). */
    bool enter (const juce::File& folder);
    void leave();

private:
    bool containsPresetFile (const juce::File& folder);

    juce::String extension;
    std::set<juce::String> visited;
    int depth = 0;
};
} // namespace bv::pluginCore
