// Folder listings hand the framework only names that are valid UTF-8.
#include "shared/platform/FolderListing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using bv::platform::isValidUtf8Name;

// Each case pairs a byte string with the verdict the name check must give. The check takes an
// explicit length, and strlen supplies it here, so every case ends at its first zero byte.
TEST (FolderListing, Utf8NameRules)
{
    const struct
    {
        const char* bytes;
        bool valid;
    } cases[] = {
        { "plain.bvpreset", true },
        { "Pr\xc3\xa9r\xc3\xa9glage", true },        // two-byte forms
        { "\xe2\x82\xac", true },                     // three bytes
        { "\xf0\x9f\x8e\xb8", true },                 // four bytes
        { "", false },
        { "bad\xff", false },                         // no lead byte is 0xff
        { "\x80", false },                            // continuation without a lead
        { "\xd0", false },                            // lead without its continuation
        { "\xe2\x82", false },                        // cut short
        { "\xc0\xae", false },                        // overlong "."
        { "\xc0\x80", false },                        // overlong NUL
        { "\xe0\x80\xaf", false },                    // overlong "/"
        { "\xed\xa0\x80", false },                    // a UTF-16 surrogate
        { "\xf4\x90\x80\x80", false },                // past U+10FFFF
        { "\xf8\x88\x80\x80\x80", false },            // five-byte form
    };

    // A failing case prints its bytes in hex, because an invalid sequence would not show readably
    // in the failure message.
    for (const auto& c : cases)
        EXPECT_EQ (isValidUtf8Name (c.bytes, std::strlen (c.bytes)), c.valid) << juce::String::toHexString (c.bytes, (int) std::strlen (c.bytes));

    // An explicit length of three keeps the embedded zero byte inside the name. A name holding NUL
    // is refused even though each of its bytes is valid UTF-8 on its own.
    EXPECT_FALSE (isValidUtf8Name ("a\0b", 3));
}

TEST (FolderListing, ListsEveryValidNameAndNothingElse)
{
    const auto folder = juce::File::createTempFile ("listing");
    // createTempFile only picks an unused path; the folder itself is made from that path here.
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("a.txt").replaceWithText ("a");
    folder.getChildFile (".hidden").replaceWithText ("h");
    folder.getChildFile ("sub").createDirectory();

    // The name ending in a lone 0xff byte is built as raw bytes and created with the POSIX open
    // call, without going through the framework's string paths.
    const auto broken = folder.getFullPathName().toStdString() + "/x\xff";
    const int fd = ::open (broken.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE (fd, 0);
    ::close (fd);

    juce::StringArray names;
    for (const auto& f : bv::platform::listFolder (folder))
    {
        EXPECT_EQ (f.getParentDirectory(), folder);
        names.add (f.getFileName());
    }

    // The listing order is not checked, so the names are sorted before comparing. The hidden file
    // and the subfolder must appear, and the invalid name is the only entry left out.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ ".hidden", "a.txt", "sub" }));
    // A missing folder and a default File both give an empty list.
    EXPECT_TRUE (bv::platform::listFolder (folder.getChildFile ("missing")).isEmpty());
    EXPECT_TRUE (bv::platform::listFolder (juce::File()).isEmpty());

    ::unlink (broken.c_str());
    folder.deleteRecursively();
}
