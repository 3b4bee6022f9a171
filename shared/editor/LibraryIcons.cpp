/*
 * Turns each icon's embedded data into a path, parsed afresh on every call.
 */
#include "shared/editor/LibraryIcons.h"

#include "IconData.h"

namespace bv::pluginCore
{
namespace
{
    juce::Path fromData (const char* data, int size)
    {
        juce::Path p;
        // loadPathFromData reads the framework's stream format for paths, as written by
        // Path::writePathToStream.
        p.loadPathFromData (data, (size_t) size);
        return p;
    }
} // namespace

juce::Path LibraryIcons::chevron()   { return fromData (IconData::Chevron_path, IconData::Chevron_pathSize); }
juce::Path LibraryIcons::wordmark()  { return fromData (IconData::Wordmark_path, IconData::Wordmark_pathSize); }
juce::Path LibraryIcons::undoArrow() { return fromData (IconData::Undo_path, IconData::Undo_pathSize); }
juce::Path LibraryIcons::redoArrow() { return fromData (IconData::Redo_path, IconData::Redo_pathSize); }
} // namespace bv::pluginCore
