#include "PresetList.h"

#include "PresetFolderWalk.h"
#include "PresetsManager.h"

#include <utility>

namespace bv::pluginCore
{
namespace
{
    void addFiles (juce::Array<juce::File>& files, const std::vector<PresetList::Entry>& entries)
    {
        for (const auto& entry : entries)
        {
            if (entry.isFolder())
                addFiles (files, entry.entries);
            else
                files.add (entry.file);
        }
    }
} // namespace

PresetList::PresetList (const PresetsManager& presets)
    : manager (presets)
{
    const std::pair<const char*, const juce::File*> folders[] = {
        { "User Presets", &manager.userPresetsFolder },
        { "Belvik Presets", &manager.factoryPresetsFolder },
        { "Designer Presets", &manager.designerPresetsFolder },
    };

    for (const auto& [title, folder] : folders)
    {
        if (! manager.hasPresetFiles (*folder))
            continue;

        // A walk of its own per section: a folder linked into two sections shows in both.
        PresetFolderWalk walk (manager.presetFileExtension);
        Section section { title, *folder, {} };
        addFolder (section.entries, *folder, walk);

        // A folder whose only preset is the initial one gets no section.
        if (! section.entries.empty())
            sections.push_back (std::move (section));
    }
}

juce::Array<juce::File> PresetList::getFiles() const
{
    juce::Array<juce::File> files;

    for (const auto& section : sections)
        addFiles (files, section.entries);

    return files;
}

void PresetList::addFolder (std::vector<Entry>& entries, const juce::File& folder, PresetFolderWalk& walk) const
{
    if (! walk.enter (folder))
        return;

    auto children = PresetFolderWalk::visibleEntries (folder);

    // Natural order of the full paths, letter case aside, files and folders interleaved (said
    // here rather than left to the framework's comparator, whose case rule depends on a macro).
    struct NaturalPathOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            const auto order = a.getFullPathName().compareNatural (b.getFullPathName(), false);

            // "a" and "A" are two files here: keep them in a fixed order.
            return order != 0 ? order : a.getFullPathName().compare (b.getFullPathName());
        }
    } naturalOrder;

    children.sort (naturalOrder, true);

    for (const auto& child : children)
    {
        if (child.isDirectory())
        {
            if (! manager.hasPresetFiles (child))
                continue;

            Entry subFolder { child, {} };
            addFolder (subFolder.entries, child, walk);

            if (subFolder.isFolder())
                entries.push_back (std::move (subFolder));
        }
        else if (walk.isPresetFile (child) && child != manager.initPresetFile)
        {
            entries.push_back ({ child, {} });
        }
    }

    walk.leave();
}
} // namespace bv::pluginCore
