#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace bv::pluginCore
{
class PresetFolderWalk;
class PresetsManager;

/** The presets of the user, factory and designer folders as the presets menu lists them, read from
    the folders as they are when it is made. A section per folder that lists at least one preset,
    in that order; in each folder its visible entries in natural order of their paths (letter case
    aside, files and folders interleaved), a folder only when it leads to a listed preset, a file
    only when it is a preset file other than the initial preset (which the menu offers on its
    own). The menu is built from it, and the arrows step through its files, so both always agree. */
class PresetList
{
public:
    struct Entry
    {
        /** A preset file, or a folder. */
        juce::File file;

        /** A folder's entries; none for a file. */
        std::vector<Entry> entries;

        bool isFolder() const { return ! entries.empty(); }
    };

    struct Section
    {
        /** The section's header, untranslated: "User Presets", "Belvik Presets" or "Designer Presets". */
        const char* title;
        juce::File folder;
        std::vector<Entry> entries;
    };

    explicit PresetList (const PresetsManager& manager);

    /** Every listed preset file, in menu order (depth first). */
    juce::Array<juce::File> getFiles() const;

    std::vector<Section> sections;

private:
    void addFolder (std::vector<Entry>& entries, const juce::File& folder, PresetFolderWalk& walk) const;

    const PresetsManager& manager;
};
} // namespace bv::pluginCore
