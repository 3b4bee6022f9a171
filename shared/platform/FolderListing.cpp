/*
 * Lists a folder with opendir and readdir rather than the framework, so each raw name is checked
 * byte by byte by isValidUtf8Name before it becomes a juce::String; names that fail are dropped
 * without notice.
 */
#include "FolderListing.h"

#include <cstring>
#include <dirent.h>

namespace bv::platform
{
bool isValidUtf8Name (const char* name, size_t numBytes)
{
    if (name == nullptr || numBytes == 0)
        return false;

    // Strict UTF-8: the framework's own check lets overlong forms through, and "\xc0\x80" would
    // decode to a NUL inside the name.
    const auto* bytes = reinterpret_cast<const unsigned char*> (name);
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // extra is the number of continuation bytes, and smallest is the lowest code point that
        // needs this length, so a longer encoding than needed is refused: "\xe0\x80\xaf" builds
        // 0x2f, which is below 0x800.
        int extra = 0;
        juce::uint32 codePoint = 0, smallest = 0;

        if ((lead & 0xe0) == 0xc0)      { extra = 1; codePoint = lead & 0x1fu; smallest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; codePoint = lead & 0x0fu; smallest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; codePoint = lead & 0x07u; smallest = 0x10000; }
        else                            return false;

        // Fewer than extra bytes left after the lead byte means the sequence is cut off at the end
        // of the name.
        if (numBytes - i <= (size_t) extra)
            return false;

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = bytes[i + (size_t) k];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        // Values above 0x10ffff lie outside Unicode, and 0xd800 to 0xdfff are UTF-16 surrogate
        // halves, which UTF-8 must not encode.
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += (size_t) extra + 1;
    }

    return true;
}

juce::Array<juce::File> listFolder (const juce::File& folder)
{
    juce::Array<juce::File> entries;

    if (folder == juce::File())
        return entries;

    auto* dir = ::opendir (folder.getFullPathName().toRawUTF8());

    if (dir == nullptr)
        return entries;

    while (auto* entry = ::readdir (dir))
    {
        const char* name = entry->d_name;

        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;

        // strlen stops at the terminating NUL, so the checked length never includes it.
        const auto length = std::strlen (name);

        if (isValidUtf8Name (name, length))
            entries.add (folder.getChildFile (juce::String::fromUTF8 (name, (int) length)));
    }

    ::closedir (dir);
    return entries;
}
} // namespace bv::platform
