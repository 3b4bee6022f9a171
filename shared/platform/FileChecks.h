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
} // namespace bv::platform
