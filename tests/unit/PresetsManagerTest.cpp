// Preset files: what listeners hear on load and save, what a file on disk looks like, the save
// dialog's rules, files that are not ours, and the folder scan of the presets menu.
#include "FolderSnapshot.h"
#include "MessageLoop.h"
#include "ProcessorHarness.h"
#include "StandInDialogProgram.h"

#include "shared/platform/FileChecks.h"
#include "shared/processor/PresetsManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using vorn::test::setParameter;

namespace
{
using Processor = bv::Vorn::VornAudioProcessor;
using bv::pluginCore::PresetsManager;

struct EventLog : PresetsManager::Listener
{
    void presetLoaded (PresetsManager*, const juce::File& f) override { events.add ("loaded " + f.getFileName()); }
    void presetDirtyStateChanged (PresetsManager*, bool d) override { events.add (d ? "dirty" : "clean"); }
    juce::StringArray events;
};

/** A processor with a listener on its presets manager and a scratch folder of its own. */
struct PresetsFixture : ::testing::Test
{
    PresetsFixture()
    {
        processor.addParameterListeners();
        manager().listeners.add (&log);

        // No window in these tests: the question before replacing a file is answered here, and
        // the messages are noted.
        manager().askToReplace = [this] (const juce::File& existing, std::function<void (bool)> onAnswer)
        {
            askedToReplace.add (existing);
            onAnswer (replaceAnswer);
        };

        manager().showMessage = [this] (const juce::String& title, const juce::String& text) { messages.add (title + ": " + text); };
    }

    ~PresetsFixture() override
    {
        manager().listeners.remove (&log);
        scratch.deleteRecursively();
    }

    PresetsManager& manager() { return processor.presetsManager; }

    float valueOf (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    juce::File writeFile (const juce::String& name, const juce::String& content)
    {
        auto f = scratch.getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (content);
        return f;
    }

    /** Writes the text with one marker character replaced by a raw byte. */
    juce::File writeBytes (const juce::String& name, std::string text, char marker, char byte)
    {
        text[text.find (marker)] = byte;
        auto f = scratch.getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.replaceWithData (text.data(), text.size());
        return f;
    }

    Processor processor;
    EventLog log;
    juce::Array<juce::File> askedToReplace;
    bool replaceAnswer = false;
    juce::StringArray messages;
    juce::File scratch = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                             .getChildFile ("scratch-" + juce::String (juce::Random::getSystemRandom().nextInt()));
};
} // namespace

TEST_F (PresetsFixture, SavedFileIsIndentedXmlWithCrlfAndNoHostOnlyParts)
{
    processor.editorWidth = 1100;
    processor.editorHeight = 478;
    processor.lockedParameterIds = { "dry" };
    const auto file = manager().userPresetsFolder.getChildFile ("Disk.bvpreset");
    ASSERT_TRUE (manager().savePreset (file, false));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Vorn pluginEditorWidth=\"1100\" pluginEditorHeight=\"478\">\r\n  <PARAMS>\r\n    <PARAM id=")) << text.substring (0, 200);
    EXPECT_FALSE (text.contains ("lockedParams"));
    EXPECT_FALSE (text.contains ("lastPreset"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
}

TEST_F (PresetsFixture, SaveAndReloadGiveTheSameValuesAndEditorSize)
{
    setParameter (processor, "drive", 42.0f);
    setParameter (processor, "noiseModeParamID", 1.0f);
    processor.editorWidth = 1380;
    processor.editorHeight = 600;
    const auto file = manager().userPresetsFolder.getChildFile ("Round.bvpreset");
    ASSERT_TRUE (manager().savePreset (file, false));

    setParameter (processor, "drive", 5.0f);
    setParameter (processor, "noiseModeParamID", 2.0f);
    processor.editorWidth = processor.editorHeight = -1;

    ASSERT_TRUE (manager().loadPreset (file));
    EXPECT_FLOAT_EQ (valueOf ("drive"), 42.0f);
    EXPECT_FLOAT_EQ (valueOf ("noiseModeParamID"), 1.0f);
    EXPECT_EQ (processor.editorWidth, 1380);
    EXPECT_EQ (processor.editorHeight, 600);
}

TEST_F (PresetsFixture, ListenerSequences)
{
    const auto same = manager().userPresetsFolder.getChildFile ("Same.bvpreset");
    ASSERT_TRUE (manager().savePreset (same, false));
    log.events.clear();

    // Clean, and the preset holds the current values: only the load is reported.
    ASSERT_TRUE (manager().loadPreset (same));
    EXPECT_EQ (log.events, juce::StringArray ({ "loaded Same.bvpreset" }));

    // A change makes it dirty, once.
    log.events.clear();
    setParameter (processor, "drive", 10.0f);
    setParameter (processor, "drive", 20.0f);
    EXPECT_EQ (log.events, juce::StringArray ({ "dirty" }));

    // Loading while dirty: clean first, then loaded.
    log.events.clear();
    ASSERT_TRUE (manager().loadPreset (same));
    EXPECT_EQ (log.events, juce::StringArray ({ "clean", "loaded Same.bvpreset" }));
    EXPECT_FLOAT_EQ (valueOf ("drive"), 0.0f);

    // Saving without loading again while dirty: only clean.
    setParameter (processor, "drive", 30.0f);
    log.events.clear();
    ASSERT_TRUE (manager().savePreset (manager().userPresetsFolder.getChildFile ("Other.bvpreset"), false));
    EXPECT_EQ (log.events, juce::StringArray ({ "clean" }));
    EXPECT_EQ (manager().currentPresetFile.getFileName(), "Other.bvpreset");

    // Saving and loading again.
    setParameter (processor, "drive", 31.0f);
    log.events.clear();
    ASSERT_TRUE (manager().savePreset (manager().userPresetsFolder.getChildFile ("Third.bvpreset"), true));
    EXPECT_EQ (log.events, juce::StringArray ({ "clean", "loaded Third.bvpreset" }));
}

TEST_F (PresetsFixture, FailedLoadChangesNothingAndSaysSo)
{
    const auto kept = manager().userPresetsFolder.getChildFile ("Kept.bvpreset");
    ASSERT_TRUE (manager().savePreset (kept, false));
    setParameter (processor, "drive", 33.0f);
    log.events.clear();

    const auto valid = manager().userPresetsFolder.getChildFile ("Kept.bvpreset").loadFileAsString();
    const std::pair<const char*, juce::File> bad[] = {
        { "missing", scratch.getChildFile ("nothing.bvpreset") },
        { "folder", manager().userPresetsFolder },
        { "not xml", writeFile ("a.bvpreset", "hello") },
        { "empty", writeFile ("b.bvpreset", "") },
        { "another plug-in's", writeFile ("c.bvpreset", valid.replace ("<Vorn", "<Other").replace ("</Vorn>", "</Other>")) },
        { "doctype", writeFile ("d.bvpreset", valid.replace ("?>", "?><!DOCTYPE Vorn [<!ENTITY x SYSTEM \"/etc/passwd\">]>")) },
        { "broken utf-8", writeBytes ("f.bvpreset", valid.replace ("<PARAMS>", "<PARAMS note=\"@\">").toStdString(), '@', '\xc3') },
        { "nested too deeply", writeFile ("g.bvpreset", valid.replace ("<PARAMS>", "<PARAMS>" + juce::String::repeatedString ("<a>", 30000) + juce::String::repeatedString ("</a>", 30000))) },
        { "too large", writeFile ("e.bvpreset", valid.replace ("<Vorn", "<Vorn pad=\"" + juce::String::repeatedString ("x", 1100000) + "\"")) },
    };

    for (const auto& [name, file] : bad)
    {
        EXPECT_FALSE (manager().loadPreset (file)) << name;
        EXPECT_EQ (manager().currentPresetFile, kept) << name;
        EXPECT_TRUE (manager().dirty.load()) << name;
        EXPECT_FLOAT_EQ (valueOf ("drive"), 33.0f) << name;
    }

    EXPECT_TRUE (log.events.isEmpty()) << log.events.joinIntoString (", ").toStdString();
}

TEST_F (PresetsFixture, LoadingAFifoDoesNotHang)
{
    const auto fifo = scratch.getChildFile ("pipe.bvpreset");
    scratch.createDirectory();
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (manager().loadPreset (fifo));
}

TEST_F (PresetsFixture, FailedSaveKeepsTheFlagAndTheCurrentFile)
{
    const auto kept = manager().userPresetsFolder.getChildFile ("Kept.bvpreset");
    ASSERT_TRUE (manager().savePreset (kept, false));
    setParameter (processor, "drive", 12.0f);
    log.events.clear();

    // The folder it should go into cannot exist: a file stands in its place.
    const auto blocker = writeFile ("blocker", "I am a file");

    for (bool reload : { false, true })
    {
        EXPECT_FALSE (manager().savePreset (blocker.getChildFile ("x.bvpreset"), reload));
        EXPECT_EQ (manager().currentPresetFile, kept);
        EXPECT_TRUE (manager().dirty.load());
    }

    EXPECT_TRUE (log.events.isEmpty());
}

TEST_F (PresetsFixture, LockedParametersKeepTheirValueThroughAPresetLoad)
{
    setParameter (processor, "wet", 3.0f);
    setParameter (processor, "drive", 60.0f);
    const auto file = manager().userPresetsFolder.getChildFile ("Locked.bvpreset");
    ASSERT_TRUE (manager().savePreset (file, false));

    setParameter (processor, "wet", -20.0f);
    setParameter (processor, "drive", 10.0f);
    processor.lockedParameterIds = { "wet" };
    ASSERT_TRUE (manager().loadPreset (file));

    EXPECT_FLOAT_EQ (valueOf ("wet"), -20.0f);
    EXPECT_FLOAT_EQ (valueOf ("drive"), 60.0f);
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ({ "wet" }));
}

TEST_F (PresetsFixture, SaveAsDialogRules)
{
    juce::File offered;
    juce::String pattern;
    juce::File answer;

    manager().saveDialog = [&] (const juce::File& folder, const juce::String& filePattern, std::function<void (const juce::File&)> onChosen)
    {
        offered = folder;
        pattern = filePattern;
        onChosen (answer);
    };

    // Cancelled: nothing happens.
    setParameter (processor, "drive", 7.0f);
    log.events.clear();
    manager().savePresetAs (true);
    EXPECT_EQ (offered, manager().userPresetsFolder);
    EXPECT_EQ (pattern, "*.bvpreset");
    EXPECT_TRUE (log.events.isEmpty());
    EXPECT_EQ (manager().currentPresetFile, juce::File());

    // A name without the extension gets it; a sub-folder of the user folder is remembered.
    const auto sub = manager().userPresetsFolder.getChildFile ("Mine");
    sub.createDirectory();
    answer = sub.getChildFile ("Warm");
    manager().savePresetAs (true);
    EXPECT_TRUE (sub.getChildFile ("Warm.bvpreset").existsAsFile());
    EXPECT_FALSE (sub.getChildFile ("Warm").exists());
    EXPECT_EQ (manager().currentPresetFile, sub.getChildFile ("Warm.bvpreset"));
    EXPECT_EQ (log.events, juce::StringArray ({ "clean", "loaded Warm.bvpreset" }));
    EXPECT_EQ (manager().lastSaveAsFolder, sub);

    manager().savePresetAs (false);
    EXPECT_EQ (offered, sub);

    // Saved elsewhere: the next dialog still opens in the remembered folder.
    scratch.createDirectory();
    answer = scratch.getChildFile ("Elsewhere.bvpreset");
    manager().savePresetAs (false);
    EXPECT_TRUE (answer.existsAsFile());
    EXPECT_EQ (manager().lastSaveAsFolder, sub);

    // A remembered folder that is gone falls back to the user folder.
    sub.deleteRecursively();
    answer = juce::File();
    manager().savePresetAs (false);
    EXPECT_EQ (offered, manager().userPresetsFolder);
}

// The dialogs on Linux check for an existing file under the name as typed, before the extension
// is added: typing "Keep" must not silently replace an existing "Keep.bvpreset". It is asked about,
// and replaced only when the user says so; a name typed with the extension was the dialog's to
// check, and a new name needs no question.
TEST_F (PresetsFixture, SaveAsNeverReplacesAPresetUnasked)
{
    juce::File answer;
    manager().saveDialog = [&] (const juce::File&, const juce::String&, std::function<void (const juce::File&)> onChosen) { onChosen (answer); };

    const auto keep = manager().userPresetsFolder.getChildFile ("Keep.bvpreset");
    setParameter (processor, "drive", 10.0f);
    ASSERT_TRUE (manager().savePreset (keep, false));
    const auto before = keep.loadFileAsString();

    // Declined: the file stays as it was, and nothing is loaded.
    setParameter (processor, "drive", 90.0f);
    log.events.clear();
    answer = manager().userPresetsFolder.getChildFile ("Keep");
    manager().savePresetAs (true);
    EXPECT_EQ (askedToReplace, juce::Array<juce::File> { keep });
    EXPECT_EQ (keep.loadFileAsString(), before);
    EXPECT_TRUE (log.events.isEmpty());
    EXPECT_EQ (manager().currentPresetFile, keep);

    // Accepted: replaced and loaded.
    replaceAnswer = true;
    manager().savePresetAs (true);
    EXPECT_NE (keep.loadFileAsString(), before);
    EXPECT_EQ (log.events, juce::StringArray ({ "clean", "loaded Keep.bvpreset" }));

    // Typed with the extension, or a new name: no question.
    askedToReplace.clear();
    answer = keep;
    manager().savePresetAs (false);
    answer = manager().userPresetsFolder.getChildFile ("Fresh");
    manager().savePresetAs (false);
    EXPECT_TRUE (askedToReplace.isEmpty());
    EXPECT_TRUE (manager().userPresetsFolder.getChildFile ("Fresh.bvpreset").existsAsFile());

    keep.deleteFile();
    manager().userPresetsFolder.getChildFile ("Fresh.bvpreset").deleteFile();
}

// A name that cannot become a preset the menu shows is refused before anything is asked or
// written, and a write that fails is told; the user is told why, and nothing changes.
TEST_F (PresetsFixture, SaveAsRefusesNamesThatCannotBecomeAVisiblePresetAndTouchesNothing)
{
    const auto user = manager().userPresetsFolder;
    const auto kept = user.getChildFile ("Kept.bvpreset");
    ASSERT_TRUE (manager().savePreset (kept, false));
    ASSERT_TRUE (user.getChildFile (".old").createDirectory());
    ASSERT_TRUE (user.getChildFile ("Taken.bvpreset").createDirectory());
    setParameter (processor, "drive", 12.0f);

    juce::File answer;
    manager().saveDialog = [&answer] (const juce::File&, const juce::String&, std::function<void (const juce::File&)> onChosen) { onChosen (answer); };

    const struct
    {
        const char* what;
        juce::File chosen;
        juce::String told;
    } cases[] = {
        { "a name too long for a file", user.getChildFile (juce::String::repeatedString ("x", 250)), "too long" },
        { "a name too long to be written beside the file first", user.getChildFile (juce::String::repeatedString ("x", 234)), "too long" },
        { "a slash, which makes a folder that does not exist", user.getChildFile ("AC/DC Crunch"), user.getChildFile ("AC").getFullPathName() },
        { "a leading dot", user.getChildFile (".Hidden Pad"), "begins with a dot" },
        { "only the extension", user.getChildFile (".bvpreset"), "begins with a dot" },
        { "a hidden folder", user.getChildFile (".old/Pad"), "begins with a dot" },
        { "a folder of that name", user.getChildFile ("Taken.bvpreset"), "not a file" },
        { "a folder of that name, typed without the extension", user.getChildFile ("Taken"), "not a file" },
        { "a folder where no file can be written", juce::File ("/proc/Pad.bvpreset"), "could not be written to:\n/proc/Pad.bvpreset" },
    };

    for (const auto& c : cases)
    {
        const auto before = vorn::test::snapshotOf ({ user, manager().factoryPresetsFolder, manager().designerPresetsFolder });
        log.events.clear();
        messages.clear();

        answer = c.chosen;
        manager().savePresetAs (true);

        EXPECT_TRUE (vorn::test::snapshotOf ({ user, manager().factoryPresetsFolder, manager().designerPresetsFolder }) == before) << c.what;
        ASSERT_EQ (messages.size(), 1) << c.what;
        EXPECT_TRUE (messages[0].startsWith ("Preset not saved: ")) << messages[0];
        EXPECT_TRUE (messages[0].contains (c.told)) << messages[0];
        EXPECT_EQ (manager().currentPresetFile, kept) << c.what;
        EXPECT_TRUE (manager().dirty.load()) << c.what;
        EXPECT_EQ (manager().lastSaveAsFolder, user) << c.what;
        EXPECT_TRUE (log.events.isEmpty()) << c.what;
        EXPECT_TRUE (askedToReplace.isEmpty()) << c.what;
    }

    // The longest name that fits (255 bytes in all, as written first beside the file) is a preset
    // like any other.
    answer = user.getChildFile (juce::String::repeatedString ("x", 233));
    messages.clear();
    manager().savePresetAs (true);
    EXPECT_TRUE (messages.isEmpty()) << messages[0];
    EXPECT_EQ (manager().currentPresetFile, answer.withFileExtension ("bvpreset"));
    EXPECT_TRUE (manager().currentPresetFile.existsAsFile());
}

TEST_F (PresetsFixture, AChosenPresetThatCannotBeReadIsNamedInAMessageAndChangesNothing)
{
    const auto kept = manager().userPresetsFolder.getChildFile ("Kept.bvpreset");
    ASSERT_TRUE (manager().savePreset (kept, false));
    setParameter (processor, "drive", 33.0f);
    log.events.clear();

    const auto broken = writeFile ("Broken.bvpreset", "not a preset");
    EXPECT_FALSE (manager().loadChosenPreset (broken, this));
    EXPECT_EQ (messages, juce::StringArray ("Preset not loaded: This preset file could not be read:\n" + broken.getFullPathName()));
    EXPECT_EQ (manager().currentPresetFile, kept);
    EXPECT_TRUE (manager().dirty.load());
    EXPECT_FLOAT_EQ (valueOf ("drive"), 33.0f);
    EXPECT_TRUE (log.events.isEmpty());

    // One that can be read says nothing.
    messages.clear();
    EXPECT_TRUE (manager().loadChosenPreset (kept, this));
    EXPECT_TRUE (messages.isEmpty());
}

// With a desktop dialog program (zenity) the framework names the dialog's starting file on the
// program's command line and starts the program in its folder, moving the whole process there
// first. The dialog must open in the user folder with the preset's name (never the folder's own
// name, which Return would save as "presets"), and the host's working directory must stay.
TEST_F (PresetsFixture, SaveDialogProgramStartsInTheUserFolderWithThePresetsNameAndLeavesTheWorkingDirectory)
{
    vorn::test::StandInDialogProgram zenity (vorn::test::StandInDialogProgram::Behaviour::endsWithoutAnswer);
    ASSERT_TRUE (vorn::test::StandInDialogProgram::isInUse()) << "a dialog was opened before in this process";

    const auto mine = manager().userPresetsFolder.getChildFile ("Warm Pad.bvpreset");
    ASSERT_TRUE (manager().savePreset (mine, false));
    const auto theirs = manager().factoryPresetsFolder.getChildFile ("Theirs.bvpreset");
    ASSERT_TRUE (manager().savePreset (theirs, false));

    const auto userFolder = bv::platform::canonicalPath (manager().userPresetsFolder);
    scratch.createDirectory();
    ASSERT_TRUE (scratch.setAsCurrentWorkingDirectory());
    const auto here = [] { return juce::File::getCurrentWorkingDirectory().getFullPathName(); };
    const auto userFiles = [this] { return manager().userPresetsFolder.findChildFiles (juce::File::findFilesAndDirectories, true).size(); };
    const auto filesBefore = userFiles();

    const struct
    {
        juce::File current;
        const char* name;
    } cases[] = {
        { mine, "Warm Pad" },
        { theirs, "Theirs" }, // a factory preset's copy goes into the user folder
        { {}, "Init" },       // nothing loaded yet: the initial preset's sound
    };

    for (const auto& c : cases)
    {
        zenity.forget();
        manager().currentPresetFile = c.current;
        manager().savePresetAs (true);

        EXPECT_EQ (here(), scratch.getFullPathName()) << c.name;
        vorn::test::pumpMessageLoopUntil ([&] { return zenity.hasStarted(); }, "the dialog program");
        EXPECT_EQ (zenity.getWorkingDirectory().getFullPathName(), userFolder) << c.name;

        const auto arguments = zenity.getArguments();
        EXPECT_TRUE (arguments.contains ("--save")) << arguments.joinIntoString (" ");
        EXPECT_TRUE (arguments.contains (juce::String ("--filename=") + c.name)) << arguments.joinIntoString (" ");
        EXPECT_EQ (here(), scratch.getFullPathName()) << c.name;
    }

    // Cancelled: nothing saved. The framework looks at its dialog program every 100 ms, and hands
    // on the dialog's end at the next look after the program has ended.
    vorn::test::pumpMessageLoopUntil ([&zenity] { return ! zenity.isRunning(); }, "the dialog program to end");
    constexpr int frameworksDialogPollMilliseconds = 100;
    vorn::test::waitForTimerTicks (frameworksDialogPollMilliseconds);
    EXPECT_EQ (userFiles(), filesBefore);

    mine.deleteFile();
    theirs.deleteFile();
}

TEST_F (PresetsFixture, ChangesFromAnotherThreadReachListenersOnTheMessageThread)
{
    std::thread automation ([this] { processor.parameters.getParameter ("drive")->setValueNotifyingHost (0.9f); });
    automation.join();
    EXPECT_TRUE (manager().dirty.load());
    EXPECT_TRUE (log.events.isEmpty());

    // Reported once: a second report would come on a later tick of the manager's timer.
    vorn::test::pumpMessageLoopUntil ([this] { return ! log.events.isEmpty(); }, "the report of the change");
    vorn::test::waitForPresetReports();
    EXPECT_EQ (log.events, juce::StringArray ({ "dirty" }));
}

TEST_F (PresetsFixture, HasPresetFilesLooksDeepSkipsHiddenAndSurvivesLinkLoops)
{
    const auto root = scratch.getChildFile ("tree");
    root.createDirectory();
    EXPECT_FALSE (manager().hasPresetFiles (root));
    EXPECT_FALSE (manager().hasPresetFiles (juce::File()));
    EXPECT_FALSE (manager().hasPresetFiles (root.getChildFile ("missing")));

    writeFile ("tree/.Hidden.bvpreset", "x");
    writeFile ("tree/notes.txt", "x");
    writeFile ("tree/.secret/In.bvpreset", "x");
    EXPECT_FALSE (manager().hasPresetFiles (root));

    // Links that loop back up must not hang the scan.
    ASSERT_TRUE (root.getChildFile ("a").createDirectory().wasOk());
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("a").getChildFile ("up"), true));
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("self"), true));
    EXPECT_FALSE (manager().hasPresetFiles (root));

    writeFile ("tree/a/b/c/Deep.bvpreset", "x");
    EXPECT_TRUE (manager().hasPresetFiles (root));
    EXPECT_TRUE (manager().hasPresetFiles (root.getChildFile ("self")));
}

TEST_F (PresetsFixture, FactoryInitPresetHoldsTheDefaults)
{
    const juce::File init (VORN_INIT_PRESET_FILE);
    ASSERT_TRUE (init.existsAsFile());

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.77f);

    ASSERT_TRUE (manager().loadPreset (init));

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        EXPECT_EQ (ranged->convertFrom0to1 (ranged->getValue()), ranged->convertFrom0to1 (ranged->getDefaultValue()))
            << parameter->getName (100);
    }

    EXPECT_EQ (processor.editorWidth, -1);
    EXPECT_FALSE (init.loadFileAsString().contains ("pluginEditorWidth"));
}
