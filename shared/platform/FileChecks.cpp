#include "FileChecks.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace bv::platform
{
bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

juce::String canonicalPath (const juce::File& file)
{
    char resolved[PATH_MAX] {};

    if (file == juce::File() || ::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};

    return juce::String::fromUTF8 (resolved);
}
} // namespace bv::platform
