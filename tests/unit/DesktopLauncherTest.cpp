// Opening web addresses and our folders through the desktop: the program gets the address as one
// argument, never a shell line; only web addresses and our own folders pass; the child is
// collected; a missing program only makes the call fail. A stand-in xdg-open on PATH records
// what it received and in what surroundings it ran.
#include "MessageLoop.h"

#include "shared/platform/ChildReaper.h"
#include "shared/platform/DesktopLauncher.h"
#include "shared/platform/SystemFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using bv::platform::DesktopLauncher;

namespace
{
/** Puts a recording xdg-open first on PATH for the life of the fixture. */
struct StandInOpener : ::testing::Test
{
    StandInOpener()
    {
        folder.createDirectory();
        log = folder.getChildFile ("received");

        // Arguments NUL-separated after their count, then the session id and the targets of every
        // open descriptor; written elsewhere first so the test never reads half a record.
        const auto script = juce::String ("#!/bin/sh\n")
                          + "out='" + log.getFullPathName() + "'\n"
                          + "{ printf '%s\\0' \"$#\" \"$@\"\n"
                          + "  printf 'session %s\\n' \"$(cut -d' ' -f6 /proc/$$/stat)\"\n"
                          + "  printf 'pid %s\\n' \"$$\"\n"
                          + "  for f in /proc/$$/fd/*; do printf 'fd %s\\n' \"$(readlink \"$f\")\"; done\n"
                          + "} > \"$out.part\"\n"
                          + "mv \"$out.part\" \"$out\"\n";

        const auto program = folder.getChildFile ("xdg-open");
        program.replaceWithText (script, false, false, "\n");
        program.setExecutePermission (true);

        savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (folder.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    ~StandInOpener() override
    {
        setenv ("PATH", savedPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    /** Waits for the stand-in's record (it writes it under another name and then renames it). */
    juce::MemoryBlock waitForRecord()
    {
        vorn::test::pumpMessageLoopUntil ([this] { return log.existsAsFile(); }, "the stand-in's record");

        juce::MemoryBlock record;
        log.loadFileAsData (record);
        return record;
    }

    static juce::StringArray argumentsIn (const juce::MemoryBlock& record)
    {
        juce::StringArray fields;
        const auto* data = static_cast<const char*> (record.getData());

        for (size_t start = 0, i = 0; i < record.getSize(); ++i)
            if (data[i] == 0)
            {
                fields.add (juce::String::fromUTF8 (data + start, (int) (i - start)));
                start = i + 1;
            }

        return fields; // the count first, then the arguments
    }

    static juce::StringArray linesAfterArguments (const juce::MemoryBlock& record)
    {
        const auto* data = static_cast<const char*> (record.getData());
        auto start = record.getSize();

        while (start > 0 && data[start - 1] != 0)
            --start;

        return juce::StringArray::fromLines (juce::String::fromUTF8 (data + start, (int) (record.getSize() - start)));
    }

    const juce::File folder = juce::File::createTempFile ("stand-in-opener");
    juce::File log;
    juce::String savedPath;
};

/** The children of this process that have ended but were not collected. */
int zombieChildren()
{
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});

        if (fields.size() > 2 && fields[0] == "Z" && fields[1].getIntValue() == (int) ::getpid())
            ++count;
    }

    return count;
}
} // namespace

TEST_F (StandInOpener, AddressArrivesAsOneArgument)
{
    // Every character a shell would act on, where a shell line built from the address would run
    // commands or split it.
    const char* addresses[] = {
        "https://belvik.example/product/vorn",
        "https://belvik.example/p?a=1&b=2;c=$(touch%20x)`id`|cat",
        "http://belvik.example/'quoted'\"double\"*?[a]{b,c}~!#%5C",
    };

    for (const auto* address : addresses)
    {
        SCOPED_TRACE (address);
        log.deleteFile();

        ASSERT_TRUE (DesktopLauncher::openWebAddress (juce::URL (address)));

        const auto fields = argumentsIn (waitForRecord());
        ASSERT_EQ (fields.size(), 2) << "count and one argument";
        EXPECT_EQ (fields[0], "1");
        EXPECT_EQ (fields[1], juce::URL (address).toString (true));
    }
}

TEST_F (StandInOpener, RunsInItsOwnSessionWithoutTheHostsFilesAndIsCollected)
{
    // A descriptor the host holds open without close-on-exec, as hosts and other plug-ins do.
    const auto marker = folder.getChildFile ("host-file");
    marker.create();
    const int hostFile = ::open (marker.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (hostFile, 3);

    ASSERT_TRUE (DesktopLauncher::openWebAddress (juce::URL ("https://belvik.example/product/vorn")));
    const auto lines = linesAfterArguments (waitForRecord());
    ::close (hostFile);

    juce::String session, ownPid;

    for (const auto& line : lines)
    {
        if (line.startsWith ("session "))
            session = line.fromFirstOccurrenceOf (" ", false, false);

        if (line.startsWith ("pid "))
            ownPid = line.fromFirstOccurrenceOf (" ", false, false);

        EXPECT_FALSE (line.startsWith ("fd ") && line.contains (marker.getFullPathName())) << line;
    }

    EXPECT_TRUE (ownPid.isNotEmpty());
    EXPECT_EQ (session, ownPid) << "leads a session of its own";
    EXPECT_NE (session.getIntValue(), (int) ::getsid (0));

    // Once the stand-in has ended, nothing of it stays behind.
    vorn::test::pumpMessageLoopUntil ([] { return zombieChildren() == 0 && bv::platform::ChildReaper::getNumPending() == 0; },
                                      "the stand-in to be collected");

    EXPECT_EQ (zombieChildren(), 0);
    EXPECT_EQ (bv::platform::ChildReaper::getNumPending(), 0);
}

TEST_F (StandInOpener, MissingOpenerFailsQuietly)
{
    setenv ("PATH", folder.getChildFile ("empty").getFullPathName().toRawUTF8(), 1);

    EXPECT_FALSE (DesktopLauncher::openWebAddress (juce::URL ("https://belvik.example/product/vorn")));
    EXPECT_EQ (zombieChildren(), 0);
}

TEST (DesktopLauncher, RefusesAnythingButWebAddresses)
{
    juce::StringArray ran;
    DesktopLauncher::ScopedOverride recording ([&ran] (const juce::String& argument) { ran.add (argument); return true; });

    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://belvik.example/file",
        "mailto:someone@belvik.example",
        "-h",
        "--manual",
        "/usr/bin/xterm",
        "https://",
        "https://belvik.example/two words",
        "https://belvik.example/line\nbreak",
        "https://belvik.example/tab\there",
    };

    for (const auto* address : refused)
    {
        SCOPED_TRACE (address);
        EXPECT_FALSE (DesktopLauncher::openWebAddress (juce::URL (address)));
    }

    EXPECT_TRUE (ran.isEmpty()) << ran.joinIntoString (" | ");

    EXPECT_TRUE (DesktopLauncher::openWebAddress (juce::URL ("HTTPS://belvik.example/product/vorn")));
    EXPECT_TRUE (DesktopLauncher::openWebAddress (juce::URL ("http://belvik.example")));
    EXPECT_EQ (ran.size(), 2);
}

TEST (DesktopLauncher, RevealsOnlyFoldersOfOurOwn)
{
    const auto userRoot = bv::platform::getUserApplicationDataFolder().getChildFile ("Belvik");
    const auto systemRoot = bv::platform::getSystemApplicationDataFolder().getChildFile ("Belvik");
    const auto userPresets = userRoot.getChildFile ("Vorn/presets");
    const auto systemPresets = systemRoot.getChildFile ("Vorn/presets");
    const auto outside = juce::File::createTempFile ("not-ours");
    const auto linkOut = userRoot.getChildFile ("Vorn/link-out");
    const auto lookalike = userRoot.getSiblingFile ("BelvikOther/Vorn");
    const auto file = userRoot.getChildFile ("Vorn/Init.bvpreset");

    ASSERT_TRUE (userPresets.createDirectory());
    ASSERT_TRUE (systemPresets.createDirectory());
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (lookalike.createDirectory());
    ASSERT_TRUE (file.create());
    ASSERT_TRUE (outside.createSymbolicLink (linkOut, true));

    juce::StringArray ran;
    DesktopLauncher::ScopedOverride recording ([&ran] (const juce::String& argument) { ran.add (argument); return true; });

    struct Case
    {
        juce::File folder;
        bool accepted;
    };

    const Case cases[] = {
        { userPresets, true },
        { systemPresets, true },
        { userRoot.getChildFile ("Vorn/presets/../presets"), true },
        { outside, false },
        { linkOut, false },          // a link inside our folder that leads out of it
        { lookalike, false },        // a name that only starts like ours
        { file, false },             // not a folder
        { userRoot.getChildFile ("Vorn/missing"), false },
        { juce::File ("/"), false },
        { juce::File(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder.getFullPathName());
        ran.clear();
        EXPECT_EQ (DesktopLauncher::revealFolder (c.folder), c.accepted);
        EXPECT_EQ (ran.size(), c.accepted ? 1 : 0);

        if (c.accepted && ! ran.isEmpty())
        {
            EXPECT_EQ (juce::File (ran[0]), c.folder.getLinkedTarget());
        }
    }

    linkOut.deleteFile();
    outside.deleteRecursively();
    lookalike.getParentDirectory().deleteRecursively();
}

TEST (DesktopLauncher, OverridesNestAndRestore)
{
    juce::StringArray outer, inner;
    {
        DesktopLauncher::ScopedOverride first ([&outer] (const juce::String& a) { outer.add (a); return true; });
        {
            DesktopLauncher::ScopedOverride second ([&inner] (const juce::String& a) { inner.add (a); return false; });
            EXPECT_FALSE (DesktopLauncher::openWebAddress (juce::URL ("https://belvik.example/a")));
        }
        EXPECT_TRUE (DesktopLauncher::openWebAddress (juce::URL ("https://belvik.example/b")));
    }

    EXPECT_EQ (inner, juce::StringArray ("https://belvik.example/a"));
    EXPECT_EQ (outer, juce::StringArray ("https://belvik.example/b"));
}
