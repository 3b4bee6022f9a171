/*
 * Thin wrappers over stat, realpath and pathconf; each gives its failure value for the default
 * File before any system call is made.
 */
#include "FileChecks.h"

#include <climits>
#include <cstdlib>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace bv::platform
{
bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

juce::String canonicalPath (const juce::File& file)
{
    // realpath writes at most PATH_MAX bytes, terminator included, so this zeroed buffer holds any
    // result.
    char resolved[PATH_MAX] {};

    if (file == juce::File() || ::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};

    return juce::String::fromUTF8 (resolved);
}

int longestFileNameIn (const juce::File& folder)
{
    constexpr int usualLimit = 255;
    const auto limit = folder == juce::File() ? -1L : ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);

    // pathconf gives -1 on error or when no limit is defined; a positive answer is clamped so it
    // fits an int.
    return limit > 0 ? (int) juce::jmin (limit, (long) std::numeric_limits<int>::max()) : usualLimit;
}
} // namespace bv::platform
