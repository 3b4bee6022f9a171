#pragma once

#include <juce_core/juce_core.h>

namespace bv::platform
{
/** The entries of a folder ("." and ".." aside), in the order the file system gives them, each as
    a child of the folder. Entries whose names are not valid UTF-8 are left out before any of the
    framework's path functions sees them: those functions assume valid text, and a broken name can
    send them into endless recursion. A folder that cannot be read gives nothing. */
juce::Array<juce::File> listFolder (const juce::File& folder);

/** Whether raw bytes form a valid UTF-8 file name: not empty, no NUL before the end. */
bool isValidUtf8Name (const char* name, size_t numBytes);
} // namespace bv::platform
