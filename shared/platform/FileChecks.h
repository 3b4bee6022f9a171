#pragma once

#include <juce_core/juce_core.h>

namespace bv::platform
{
/** True only for an existing regular file (after following links): not a folder, FIFO, socket or
    device, so that reading it ends. */
bool isRegularFile (const juce::File& file);

/** The path with every link and "." or ".." resolved, or an empty text when it cannot be
    resolved (for example because it does not exist). */
juce::String canonicalPath (const juce::File& file);

/** How many bytes (UTF-8) a file name may have in a folder, as its file system says; the usual
    limit of 255 when the folder cannot be asked. */
int longestFileNameIn (const juce::File& folder);
} // namespace bv::platform
