// The presets bar over a real folder tree: what the menu lists and allows, the arrows, the name
// button, and what each menu choice does.
#include "EditorWaits.h"
#include "FolderSnapshot.h"
#include "KeyboardDriver.h"
#include "LookImages.h"
#include "MessageLoop.h"
#include "MouseDriver.h"
#include "ProcessorHarness.h"
#include "StandInDialogProgram.h"
#include "XScreen.h"

#include "shared/editor/PresetsBar.h"
#include "shared/platform/DesktopLauncher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using vorn::test::handlePostedMessages;
using vorn::test::pumpMessageLoopUntil;

namespace
{
using bv::pluginCore::PresetsBar;
using bv::pluginCore::PresetsManager;

/** The menu as lines: "5 Name", "# Section", "> Folder", "---", with " (off)" for disabled and
    " (v)" for ticked items; sub-menu items indented by two blanks per level. */
juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const juce::String flags = juce::String (item.isEnabled ? "" : " (off)") + (item.isTicked ? " (v)" : "");

        if (item.isSeparator)
            lines.add (indent + "---");
        else if (item.isSectionHeader)
            lines.add (indent + "# " + item.text);
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + "> " + item.text + flags);
            lines.addArray (describe (*item.subMenu, indent + "  "));
        }
        else
            lines.add (indent + juce::String (item.itemID) + " " + item.text + flags);
    }

    return lines;
}

const juce::StringArray fixedItems { "1 Save (off)", "2 Save as...", "---", "3 Init (off)", "4 Show presets location..." };

juce::StringArray withFixed (const juce::StringArray& rest, const juce::StringArray& fixed = fixedItems)
{
    auto lines = fixed;
    lines.addArray (rest);
    return lines;
}

struct LoadLog : PresetsManager::Listener
{
    void presetLoaded (PresetsManager*, const juce::File& f) override { loads.add (f.getFileName()); }
    void presetDirtyStateChanged (PresetsManager*, bool) override {}
    juce::StringArray loads;
};

/** The window on the desktop with this title (a question's or a dialog's), if there is one. */
juce::Component* findWindow (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c->getName() == title)
            return c;

    return nullptr;
}

/** Runs the message loop until a window with this title shows on the desktop. */
void waitForWindow (const juce::String& title)
{
    pumpMessageLoopUntil ([title]
    {
        auto* window = findWindow (title);
        return window != nullptr && window->isShowing();
    }, "a window to show");
}

/** Runs the message loop until no window with this title is left on the desktop. */
void waitForNoWindow (const juce::String& title)
{
    pumpMessageLoopUntil ([title] { return findWindow (title) == nullptr; }, "a window to go");
}

/** The first component of a kind below a component, depth first, that passes the check. */
template <typename Kind>
Kind* findInside (juce::Component& root, const std::function<bool (Kind&)>& check = [] (Kind&) { return true; })
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Kind*> (child); found != nullptr && check (*found))
            return found;

        if (auto* below = findInside<Kind> (*child, check))
            return below;
    }

    return nullptr;
}

juce::Button* findButton (juce::Component& root, const juce::String& text)
{
    return findInside<juce::Button> (root, [&text] (juce::Button& b) { return b.getButtonText() == text; });
}

/** Notes on which thread a component is deleted. */
struct DeletionWatch : juce::ComponentListener
{
    explicit DeletionWatch (juce::Component& c) : watched (&c) { c.addComponentListener (this); }

    ~DeletionWatch() override
    {
        if (watched != nullptr)
            watched->removeComponentListener (this);
    }

    void componentBeingDeleted (juce::Component& c) override
    {
        onMessageThread = PresetsManager::isMessageThread();
        c.removeComponentListener (this);
        deleted = true;
    }

    juce::Component::SafePointer<juce::Component> watched;
    std::atomic<bool> deleted { false }, onMessageThread { false };
};

/** A processor whose three preset folders (inside the test's temporary folder) start empty. */
struct PresetsBarTest : ::testing::Test
{
    PresetsBarTest()
    {
        processor.addParameterListeners();
        clearFolders();
        manager.listeners.add (&log);
    }

    ~PresetsBarTest() override
    {
        manager.listeners.remove (&log);
        clearFolders();
        processor.settings->settingsTree.removeAllProperties (nullptr);
    }

    void clearFolders()
    {
        for (const auto* folder : { &manager.userPresetsFolder, &manager.factoryPresetsFolder, &manager.designerPresetsFolder })
            removeContents (folder->getFullPathName().toStdString());
    }

    /** Removes everything below a folder by raw names (some are not valid text), never following
        a link out of the tree. */
    static void removeContents (const std::string& path)
    {
        auto* dir = ::opendir (path.c_str());

        if (dir == nullptr)
            return;

        std::vector<std::string> names;

        while (auto* entry = ::readdir (dir))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.push_back (entry->d_name);

        ::closedir (dir);

        for (const auto& name : names)
        {
            const auto child = path + "/" + name;
            struct stat info {};

            if (::lstat (child.c_str(), &info) == 0 && S_ISDIR (info.st_mode))
            {
                removeContents (child);
                ::rmdir (child.c_str());
            }
            else
                ::unlink (child.c_str());
        }
    }

    /** Writes a valid preset of the current state at a path below a folder. */
    juce::File writePreset (const juce::File& folder, const juce::String& relativePath)
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        processor.createStateXml()->writeTo (file);
        return file;
    }

    juce::StringArray menu()
    {
        bar.rebuildPresetsMenu();
        return describe (bar.presetsMenu);
    }

    juce::String shownName() { return bar.nameButton.getButtonText(); }

    /** Runs the message loop until the bar shows this name: it follows the presets through a
        message. */
    void waitForName (const juce::String& name)
    {
        pumpMessageLoopUntil ([this, name] { return shownName() == name; }, "the bar to show a preset's name");
    }

    /** The three preset folders, byte for byte. */
    std::map<juce::String, std::string> presetFolders() const { return vorn::test::snapshotOf ({ user, factory, designer }); }

    /** The message window showing on the desktop under this title, if there is one, and its text
        (after the title). */
    static juce::Component* findMessage (const juce::String& title, juce::String& text)
    {
        auto* window = findWindow (title);

        if (window == nullptr || ! window->isShowing())
            return nullptr;

        text = window->getDescription().fromFirstOccurrenceOf (title + ". ", false, false);
        return window;
    }

    void clickCentre (juce::Component& c) { mouse.click (c, c.getLocalBounds().toFloat().getCentre()); }

    float driveValue() { return processor.parameters.getRawParameterValue ("drive")->load(); }

    /** An existing user preset "Keep" and a sound other than the one it holds. */
    juce::File keepPresetAndChangeTheSound()
    {
        vorn::test::setParameter (processor, "drive", 10.0f);
        const auto keep = writePreset (user, "Keep.bvpreset");
        vorn::test::setParameter (processor, "drive", 90.0f);
        return keep;
    }

    /** Save as, from the bar's menu or else straight from the presets, with "Keep" typed into
        the dialog, without the extension: the question opens. */
    static juce::Component* askToReplaceKeep (PresetsManager& presets, PresetsBar* asker)
    {
        presets.saveDialog = [] (const juce::File& folder, const juce::String&, std::function<void (const juce::File&)> onChosen)
        {
            onChosen (folder.getChildFile ("Keep"));
        };

        if (asker != nullptr)
            PresetsBar::presetsMenuItemChosen (PresetsBar::saveAsItemId, asker);
        else
            presets.savePresetAs (true);

        waitForWindow ("File already exists");
        auto* question = findWindow ("File already exists");
        return question != nullptr && question->isShowing() ? question : nullptr;
    }

    /** The whole editor of the processor, without the daily update check. */
    std::unique_ptr<juce::AudioProcessorEditor> openEditor()
    {
        processor.settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr);
        return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    }

    bv::Vorn::VornAudioProcessor processor;
    PresetsManager& manager = processor.presetsManager;
    LoadLog log;
    PresetsBar bar { manager };
    vorn::test::MouseDriver mouse;
    const juce::File& user = manager.userPresetsFolder;
    const juce::File& factory = manager.factoryPresetsFolder;
    const juce::File& designer = manager.designerPresetsFolder;
};
} // namespace

TEST_F (PresetsBarTest, WithNoPresetsTheMenuHoldsOnlyTheFixedItemsAndTheArrowsDoNothing)
{
    user.getChildFile ("notes.txt").replaceWithText ("x");
    factory.getChildFile ("Empty").createDirectory();

    EXPECT_EQ (menu(), fixedItems);
    EXPECT_TRUE (bar.menuFiles.isEmpty());
    EXPECT_EQ (bar.firstPresetItemId, 5);

    bar.setBounds (0, 0, 300, 30);
    vorn::test::TestWindow window (bar);
    clickCentre (bar.nextButton);
    clickCentre (bar.previousButton);
    EXPECT_TRUE (log.loads.isEmpty());
    EXPECT_EQ (manager.currentPresetFile, juce::File());
}

TEST_F (PresetsBarTest, MenuListsThePresetsOfEachFolderInNaturalOrderWithSubMenus)
{
    writePreset (user, "b 10.bvpreset");
    writePreset (user, "B 2.bvpreset");
    writePreset (user, "a.bvpreset");
    writePreset (user, "A.bvpreset");              // another file here, of the same rank
    writePreset (user, "Between/inside.bvpreset"); // a folder sorted among the files
    writePreset (user, ".hidden.bvpreset");
    writePreset (user, ".HiddenFolder/y.bvpreset");
    writePreset (user, "OnlyHidden/.z.bvpreset");
    user.getChildFile ("Empty").createDirectory();
    user.getChildFile ("c.txt").replaceWithText ("not a preset");
    user.getChildFile ("Folder.bvpreset").createDirectory(); // a folder with the extension is no preset

    writePreset (factory, "Init.bvpreset");
    writePreset (factory, "init.bvpreset"); // file names are case-sensitive here: another preset
    writePreset (factory, "Warm.bvpreset");
    writePreset (factory, "Sub/Deep/Deeper/d.bvpreset");

    EXPECT_EQ (menu(), withFixed ({ "# User Presets",
                                    "5 A",
                                    "6 a",
                                    "7 B 2",
                                    "8 b 10",
                                    "> Between",
                                    "  9 inside",
                                    "# Belvik Presets",
                                    "10 init",
                                    "> Sub",
                                    "  > Deep",
                                    "    > Deeper",
                                    "      11 d",
                                    "12 Warm" },
                                  { "1 Save (off)", "2 Save as...", "---", "3 Init", "4 Show presets location..." }));

    ASSERT_EQ (bar.menuFiles.size(), 8);
    EXPECT_EQ (bar.menuFiles[1], user.getChildFile ("a.bvpreset"));
    EXPECT_EQ (bar.menuFiles[4], user.getChildFile ("Between/inside.bvpreset"));
    EXPECT_EQ (bar.menuFiles[6], factory.getChildFile ("Sub/Deep/Deeper/d.bvpreset"));

    // The designer section appears once its folder holds a preset, however deep.
    writePreset (designer, "Guest/One/x.bvpreset");
    const auto lines = menu();
    ASSERT_TRUE (lines.contains ("# Designer Presets"));
    EXPECT_EQ (lines[lines.indexOf ("# Designer Presets") + 1], "> Guest");
}

TEST_F (PresetsBarTest, TicksMarkTheCurrentPresetAndEveryFolderAboveIt)
{
    writePreset (factory, "Sub/Deep/d.bvpreset");
    writePreset (factory, "Sub/e.bvpreset");
    writePreset (factory, "Other/f.bvpreset");
    manager.currentPresetFile = factory.getChildFile ("Sub/Deep/d.bvpreset");

    EXPECT_EQ (menu(), withFixed ({ "# Belvik Presets", "> Other", "  5 f", "> Sub (v)", "  > Deep (v)", "    6 d (v)", "  7 e" }));

    // The comparison is exact: the same path in other letters names another file here.
    manager.currentPresetFile = factory.getChildFile ("SUB/Deep/d.bvpreset");
    EXPECT_EQ (menu(), withFixed ({ "# Belvik Presets", "> Other", "  5 f", "> Sub", "  > Deep", "    6 d", "  7 e" }));
}

TEST_F (PresetsBarTest, InitIsOfferedOnlyAsItsOwnItemAndOnlyWhenItIsAPresetFile)
{
    const struct
    {
        const char* what;
        std::function<void (PresetsBarTest&)> make;
        bool enabled;
    } cases[] = {
        { "missing", [] (PresetsBarTest&) {}, false },
        { "a preset file", [] (PresetsBarTest& t) { t.writePreset (t.factory, "Init.bvpreset"); }, true },
        { "a folder", [] (PresetsBarTest& t) { t.factory.getChildFile ("Init.bvpreset").createDirectory(); }, false },
    };

    for (const auto& c : cases)
    {
        clearFolders();
        c.make (*this);
        const auto lines = menu();
        EXPECT_EQ (lines[3], c.enabled ? "3 Init" : "3 Init (off)") << c.what;
        EXPECT_FALSE (lines.contains ("5 Init")) << c.what;
    }
}

TEST_F (PresetsBarTest, AFactoryFolderHoldingOnlyInitGetsNoEmptySection)
{
    // As installed: Init is the only factory preset, and it has its own item.
    writePreset (factory, "Init.bvpreset");
    writePreset (user, "Mine.bvpreset");

    EXPECT_EQ (menu(), withFixed ({ "# User Presets", "5 Mine" },
                                  { "1 Save (off)", "2 Save as...", "---", "3 Init", "4 Show presets location..." }));

    // A sub-folder with Init's name elsewhere in it is another preset, and brings the section back.
    writePreset (factory, "Old/Init.bvpreset");
    EXPECT_EQ (menu(), withFixed ({ "# User Presets", "5 Mine", "# Belvik Presets", "> Old", "  6 Init" },
                                  { "1 Save (off)", "2 Save as...", "---", "3 Init", "4 Show presets location..." }));
}

TEST_F (PresetsBarTest, SaveIsEnabledOnlyForAWritableUserPreset)
{
    const auto userPreset = writePreset (user, "Mine.bvpreset");
    const auto factoryPreset = writePreset (factory, "Theirs.bvpreset");
    user.getChildFile ("Dir.bvpreset").createDirectory();
    ::mkfifo (user.getChildFile ("Pipe.bvpreset").getFullPathName().toRawUTF8(), 0644);

    const struct
    {
        juce::File current;
        bool enabled;
    } cases[] = {
        { {}, false },
        { userPreset, true },
        { factoryPreset, false },
        { user.getChildFile ("Deleted.bvpreset"), false },
        { user.getChildFile ("Dir.bvpreset"), false },
        { user.getChildFile ("Pipe.bvpreset"), false }, // writing would block until a reader came
    };

    for (const auto& c : cases)
    {
        manager.currentPresetFile = c.current;
        EXPECT_EQ (menu()[0], c.enabled ? "1 Save" : "1 Save (off)") << c.current.getFullPathName();
    }

    if (::geteuid() != 0) // root may write anything
    {
        userPreset.setReadOnly (true);
        manager.currentPresetFile = userPreset;
        EXPECT_EQ (menu()[0], "1 Save (off)");
        userPreset.setReadOnly (false);
    }
}

TEST_F (PresetsBarTest, LinkLoopsNeitherHangNorRepeat)
{
    writePreset (user, "Loop/p.bvpreset");
    ASSERT_TRUE (user.getChildFile ("Loop").createSymbolicLink (user.getChildFile ("Loop/self"), true));
    ASSERT_TRUE (user.getParentDirectory().createSymbolicLink (user.getChildFile ("up"), true));
    ASSERT_TRUE (user.createSymbolicLink (factory.getChildFile ("mirror"), true));
    writePreset (factory, "f.bvpreset");

    // A folder linked from another section shows there too, once.
    EXPECT_EQ (menu(), withFixed ({ "# User Presets", "> Loop", "  5 p",
                                    "# Belvik Presets", "6 f", "> mirror", "  > Loop", "    7 p" }));
}

TEST_F (PresetsBarTest, NamesThatAreNotUtf8AreSkipped)
{
    const auto good = writePreset (user, "good.bvpreset");
    const auto content = good.loadFileAsString().toStdString();

    const auto writeRaw = [&content] (const std::string& path)
    {
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (::write (fd, content.data(), content.size()), (ssize_t) content.size());
        ::close (fd);
    };

    const auto userPath = user.getFullPathName().toStdString();
    writeRaw (userPath + "/bad\xff.bvpreset");
    writeRaw (userPath + "/overlong\xc0\xae.bvpreset");
    ASSERT_EQ (::mkdir ((userPath + "/dir\xd0").c_str(), 0755), 0);
    writeRaw (userPath + "/dir\xd0/inside.bvpreset");

    const auto factoryPath = factory.getFullPathName().toStdString();
    ASSERT_EQ (::mkdir ((factoryPath + "/only\xe2\x82").c_str(), 0755), 0);
    writeRaw (factoryPath + "/only\xe2\x82/x.bvpreset");

    EXPECT_EQ (menu(), withFixed ({ "# User Presets", "5 good" }));
    EXPECT_FALSE (manager.hasPresetFiles (factory));
}

//==============================================================================
TEST_F (PresetsBarTest, ArrowsWrapAtBothEndsAndStartOverWhenTheCurrentPresetIsNotListed)
{
    const auto a = writePreset (user, "a.bvpreset");
    const auto b = writePreset (user, "b.bvpreset");
    const auto c = writePreset (factory, "c.bvpreset");
    const auto init = writePreset (factory, "Init.bvpreset");
    bar.rebuildPresetsMenu();

    bar.setBounds (0, 0, 300, 30);
    vorn::test::TestWindow window (bar);

    const struct
    {
        juce::File current;
        juce::DrawableButton& arrow;
        juce::File expected;
    } cases[] = {
        { a, bar.nextButton, b },
        { b, bar.nextButton, c },
        { c, bar.nextButton, a },
        { a, bar.previousButton, c },
        { c, bar.previousButton, b },
        { init, bar.nextButton, a },
        { init, bar.previousButton, a },
        { {}, bar.previousButton, a },
        { user.getChildFile ("A.bvpreset"), bar.nextButton, a }, // letter case counts
    };

    for (const auto& t : cases)
    {
        manager.currentPresetFile = t.current;
        clickCentre (t.arrow);
        EXPECT_EQ (manager.currentPresetFile, t.expected) << t.current.getFileName() << " " << t.arrow.getName();
    }
}

// Each press reads the folders as they are then: a preset saved, or one removed, since the menu
// last opened counts at once.
TEST_F (PresetsBarTest, ArrowsStepThroughThePresetsAsTheFoldersAreAtEachPress)
{
    vorn::test::setParameter (processor, "drive", 10.0f);
    const auto a = writePreset (user, "a.bvpreset");
    vorn::test::setParameter (processor, "drive", 30.0f);
    const auto c = writePreset (user, "c.bvpreset");

    bar.setBounds (0, 0, 300, 30);
    vorn::test::TestWindow window (bar);
    clickCentre (bar.nameButton);
    handlePostedMessages();
    ASSERT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    vorn::test::closeEveryMenu();

    // Save as "b", which sorts between the two.
    vorn::test::setParameter (processor, "drive", 20.0f);
    manager.saveDialog = [] (const juce::File& folder, const juce::String&, std::function<void (const juce::File&)> onChosen)
    {
        onChosen (folder.getChildFile ("b"));
    };
    PresetsBar::presetsMenuItemChosen (PresetsBar::saveAsItemId, &bar);
    const auto b = user.getChildFile ("b.bvpreset");
    ASSERT_EQ (manager.currentPresetFile, b);

    clickCentre (bar.previousButton);
    EXPECT_EQ (manager.currentPresetFile, a);
    EXPECT_FLOAT_EQ (driveValue(), 10.0f);

    clickCentre (bar.nextButton);
    EXPECT_EQ (manager.currentPresetFile, b);
    EXPECT_FLOAT_EQ (driveValue(), 20.0f);

    clickCentre (bar.nextButton);
    EXPECT_EQ (manager.currentPresetFile, c);

    // Removed since: the next press wraps past it.
    ASSERT_TRUE (a.deleteFile());
    clickCentre (bar.nextButton);
    EXPECT_EQ (manager.currentPresetFile, b);
}

// A file that cannot be loaded is passed over in the direction of the press, wrapping at the ends;
// where none can be loaded, a press changes nothing.
TEST_F (PresetsBarTest, ArrowsPassOverPresetsThatCannotBeLoaded)
{
    user.getChildFile ("a.bvpreset").replaceWithText ("not a preset");
    vorn::test::setParameter (processor, "drive", 20.0f);
    const auto b = writePreset (user, "b.bvpreset");
    user.getChildFile ("c.bvpreset").replaceWithText ("");
    vorn::test::setParameter (processor, "drive", 40.0f);
    const auto d = writePreset (user, "d.bvpreset");

    bar.setBounds (0, 0, 300, 30);
    vorn::test::TestWindow window (bar);

    const struct
    {
        juce::File current;
        juce::DrawableButton& arrow;
        juce::File expected;
    } cases[] = {
        { {}, bar.nextButton, b },     // not listed: from the first on
        { {}, bar.previousButton, d }, // from the first back, round to the last
        { b, bar.nextButton, d },
        { d, bar.nextButton, b },
        { b, bar.previousButton, d },
        { d, bar.previousButton, b },
    };

    for (const auto& t : cases)
    {
        manager.currentPresetFile = t.current;
        clickCentre (t.arrow);
        EXPECT_EQ (manager.currentPresetFile, t.expected) << t.current.getFileName() << " " << t.arrow.getName();
    }

    // Nothing that can be loaded: the changed sound and the current preset stay.
    ASSERT_TRUE (b.deleteFile() && d.deleteFile());
    manager.currentPresetFile = b;
    vorn::test::setParameter (processor, "drive", 55.0f);
    ASSERT_TRUE (manager.dirty.load());
    const auto before = presetFolders();
    log.loads.clear();

    clickCentre (bar.nextButton);
    clickCentre (bar.previousButton);

    EXPECT_EQ (manager.currentPresetFile, b);
    EXPECT_TRUE (manager.dirty.load());
    EXPECT_FLOAT_EQ (driveValue(), 55.0f);
    EXPECT_TRUE (log.loads.isEmpty());
    EXPECT_TRUE (presetFolders() == before);
}

TEST_F (PresetsBarTest, NameFollowsLoadsAndTheChangedMark)
{
    const auto a = writePreset (user, "Alpha.bvpreset");
    handlePostedMessages();
    EXPECT_EQ (shownName(), "Presets...");

    manager.loadPreset (a);
    EXPECT_EQ (shownName(), "Presets...") << "updated asynchronously";
    waitForName ("Alpha");
    EXPECT_EQ (shownName(), "Alpha");

    vorn::test::setParameter (processor, "drive", 40.0f);
    waitForName ("Alpha*");
    EXPECT_EQ (shownName(), "Alpha*");

    manager.savePreset (a, false);
    waitForName ("Alpha");
    EXPECT_EQ (shownName(), "Alpha");

    // A change from the audio thread reaches the name through the manager's message-thread report.
    std::thread ([this] { vorn::test::setParameter (processor, "drive", 10.0f); }).join();
    waitForName ("Alpha*");
    EXPECT_EQ (shownName(), "Alpha*");
}

TEST_F (PresetsBarTest, NameFollowsAHostStateThatNamesAnotherPreset)
{
    // Both presets hold the same values, so applying the state moves no parameter and leaves the
    // changed flag alone: only the state's current preset tells the bar.
    const auto a = writePreset (user, "Alpha.bvpreset");
    const auto b = writePreset (factory, "Beta.bvpreset");

    juce::MemoryBlock state;
    manager.currentPresetFile = b;
    processor.getStateInformation (state);

    manager.loadPreset (a);
    waitForName ("Alpha");
    ASSERT_EQ (shownName(), "Alpha");

    processor.setStateInformation (state.getData(), (int) state.getSize());
    waitForName ("Beta");
    EXPECT_EQ (shownName(), "Beta");
    EXPECT_FALSE (manager.dirty.load());
}

//==============================================================================
TEST_F (PresetsBarTest, SaveWritesOverTheCurrentUserPreset)
{
    const auto mine = writePreset (user, "Mine.bvpreset");
    manager.loadPreset (mine);
    bar.rebuildPresetsMenu();

    vorn::test::setParameter (processor, "drive", 55.0f);
    PresetsBar::presetsMenuItemChosen (PresetsBar::saveItemId, &bar);

    EXPECT_FALSE (manager.dirty.load());
    EXPECT_TRUE (mine.loadFileAsString().contains ("value=\"55"));
    EXPECT_EQ (log.loads, juce::StringArray ("Mine.bvpreset")) << "saving does not load again";
}

TEST_F (PresetsBarTest, SaveAsksAgainWhenChosenSoAFactoryPresetIsNeverOverwritten)
{
    const auto mine = writePreset (user, "Mine.bvpreset");
    const auto theirs = writePreset (factory, "Theirs.bvpreset");
    const auto before = theirs.loadFileAsString();

    manager.currentPresetFile = mine;
    ASSERT_EQ (menu()[0], "1 Save");

    // While the menu is open a host state makes the factory preset current.
    juce::MemoryBlock state;
    manager.currentPresetFile = theirs;
    processor.getStateInformation (state);
    manager.currentPresetFile = mine;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (manager.currentPresetFile, theirs);

    vorn::test::setParameter (processor, "drive", 77.0f);
    PresetsBar::presetsMenuItemChosen (PresetsBar::saveItemId, &bar);
    EXPECT_EQ (theirs.loadFileAsString(), before);
    EXPECT_TRUE (manager.dirty.load());
}

TEST_F (PresetsBarTest, SaveAsOpensTheDialogAndLoadsTheSavedFile)
{
    juce::File openedAt;
    juce::String pattern;
    const auto chosen = user.getChildFile ("Fresh.bvpreset");

    manager.saveDialog = [&] (const juce::File& folder, const juce::String& filePattern, std::function<void (const juce::File&)> onChosen)
    {
        openedAt = folder;
        pattern = filePattern;
        onChosen (chosen);
    };

    vorn::test::setParameter (processor, "drive", 33.0f);
    PresetsBar::presetsMenuItemChosen (PresetsBar::saveAsItemId, &bar);

    EXPECT_EQ (openedAt, user);
    EXPECT_EQ (pattern, "*.bvpreset");
    EXPECT_TRUE (chosen.existsAsFile());
    EXPECT_EQ (manager.currentPresetFile, chosen);
    EXPECT_EQ (log.loads, juce::StringArray ("Fresh.bvpreset"));
    EXPECT_FALSE (manager.dirty.load());
}

TEST_F (PresetsBarTest, InitAndPresetItemsLoadTheirFiles)
{
    const auto init = writePreset (factory, "Init.bvpreset");
    vorn::test::setParameter (processor, "drive", 20.0f);
    const auto a = writePreset (user, "a.bvpreset");
    vorn::test::setParameter (processor, "drive", 30.0f);
    const auto b = writePreset (user, "b.bvpreset");
    vorn::test::setParameter (processor, "drive", 0.0f);
    bar.rebuildPresetsMenu();

    PresetsBar::presetsMenuItemChosen (PresetsBar::initItemId, &bar);
    EXPECT_EQ (manager.currentPresetFile, init);

    PresetsBar::presetsMenuItemChosen (bar.firstPresetItemId + 1, &bar);
    EXPECT_EQ (manager.currentPresetFile, b);
    EXPECT_FLOAT_EQ (driveValue(), 30.0f);

    PresetsBar::presetsMenuItemChosen (bar.firstPresetItemId, &bar);
    EXPECT_EQ (manager.currentPresetFile, a);

    // Past the list, dismissed, or for a bar that is gone: nothing happens.
    log.loads.clear();
    for (int result : { bar.firstPresetItemId + 2, 0, -1 })
        PresetsBar::presetsMenuItemChosen (result, &bar);
    PresetsBar::presetsMenuItemChosen (bar.firstPresetItemId, nullptr);

    EXPECT_TRUE (log.loads.isEmpty());
    EXPECT_EQ (manager.currentPresetFile, a);
}

// A preset chosen in the menu that cannot be read is named in a message window; nothing else
// changes. The window closes when answered, or with the editor that asked.
TEST_F (PresetsBarTest, ChoosingAPresetThatCannotBeReadSaysSoInAMessageThatClosesWithTheEditor)
{
    const auto kept = writePreset (user, "Kept.bvpreset");
    ASSERT_TRUE (manager.loadPreset (kept));
    vorn::test::setParameter (processor, "drive", 55.0f);
    const auto broken = user.getChildFile ("Broken.bvpreset");
    broken.replaceWithText ("not a preset");
    const auto before = presetFolders();

    auto editor = openEditor();
    auto* editorsBar = findInside<PresetsBar> (*editor);
    ASSERT_NE (editorsBar, nullptr);
    editorsBar->rebuildPresetsMenu();
    const int brokenItem = editorsBar->firstPresetItemId + editorsBar->menuFiles.indexOf (broken);
    log.loads.clear();

    for (const bool answered : { true, false })
    {
        PresetsBar::presetsMenuItemChosen (brokenItem, editorsBar);
        waitForWindow ("Preset not loaded");

        juce::String text;
        ASSERT_NE (findMessage ("Preset not loaded", text), nullptr) << answered;
        EXPECT_EQ (text, "This preset file could not be read:\n" + broken.getFullPathName());

        if (answered)
            vorn::test::KeyboardDriver().press (juce::KeyPress (juce::KeyPress::returnKey));
        else
            editor.reset();

        waitForNoWindow ("Preset not loaded");
        EXPECT_EQ (findWindow ("Preset not loaded"), nullptr) << answered;
        EXPECT_EQ (manager.currentPresetFile, kept);
        EXPECT_TRUE (manager.dirty.load());
        EXPECT_FLOAT_EQ (driveValue(), 55.0f);
        EXPECT_TRUE (log.loads.isEmpty());
        EXPECT_TRUE (presetFolders() == before);
    }
}

TEST_F (PresetsBarTest, ShowPresetsLocationHandsTheUserFolderToTheLauncher)
{
    juce::StringArray arguments;
    bv::platform::DesktopLauncher::ScopedOverride launcher ([&arguments] (const juce::String& argument)
    {
        arguments.add (argument);
        return true;
    });

    PresetsBar::presetsMenuItemChosen (PresetsBar::showLocationItemId, &bar);
    EXPECT_EQ (arguments, juce::StringArray (user.getFullPathName()));
    EXPECT_EQ (manager.currentPresetFile, juce::File());
}

TEST_F (PresetsBarTest, ClickingTheNameOpensTheMenuBelowIt)
{
    writePreset (user, "a.bvpreset");
    bar.setBounds (0, 0, 400, 40);
    vorn::test::TestWindow window (bar);

    clickCentre (bar.nameButton);

    juce::Component* menuWindow = nullptr;
    pumpMessageLoopUntil ([this, &menuWindow]
    {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != &bar && c->isShowing())
                menuWindow = c;

        return menuWindow != nullptr;
    }, "the menu to show");

    ASSERT_NE (menuWindow, nullptr);
    EXPECT_GE (menuWindow->getWidth(), bar.nameButton.getWidth());
    EXPECT_GE (menuWindow->getY(), bar.nameButton.getScreenBounds().getCentreY());
    EXPECT_EQ (describe (bar.presetsMenu).size(), 7);

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    vorn::test::closeEveryMenu();
}

//==============================================================================
TEST_F (PresetsBarTest, TheReplaceQuestionClosesAsSoonAsItIsAnswered)
{
    bar.setBounds (0, 0, 300, 30);
    vorn::test::TestWindow window (bar);

    const struct
    {
        juce::String answer;
        bool replaces;
    } cases[] = {
        { "Overwrite", true },
        { "Cancel", false },
        { "Return", true },
        { "Escape", false },
    };

    for (const auto& c : cases)
    {
        const auto keep = keepPresetAndChangeTheSound();
        const auto before = keep.loadFileAsString();

        auto* question = askToReplaceKeep (manager, &bar);
        ASSERT_NE (question, nullptr) << c.answer;

        if (auto* button = findButton (*question, c.answer))
            clickCentre (*button);
        else
            question->getPeer()->handleKeyPress (juce::KeyPress (c.answer == "Return" ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));

        waitForNoWindow ("File already exists");
        handlePostedMessages();
        EXPECT_EQ (findWindow ("File already exists"), nullptr) << c.answer;
        EXPECT_EQ (keep.loadFileAsString() != before, c.replaces) << c.answer;
    }
}

// The window system asks the editor to paint again what a closed window covered; that must happen
// as the window closes, not when the pointer next moves over the editor.
TEST_F (PresetsBarTest, TheEditorUnderTheAnsweredQuestionIsRepaintedAtOnce)
{
    vorn::test::XScreen screen;
    ASSERT_TRUE (screen.isAvailable());

    // Replacing the current, unchanged preset by itself leaves the editor showing what it showed.
    const auto keep = writePreset (user, "Keep.bvpreset");
    ASSERT_TRUE (manager.loadPreset (keep));

    auto editor = openEditor();
    auto* editorsBar = findInside<PresetsBar> (*editor);
    ASSERT_NE (editorsBar, nullptr);

    // A part painted again on its own may round an edge's shade one step apart from the whole.
    const auto differingPixels = [] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const auto step = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                              std::abs (p.getBlue() - q.getBlue()));
                count += step > 2 ? 1 : 0;
            }
        }

        return count;
    };

    // In a window of its own, as the Standalone app shows it, in the middle of the display where
    // the question opens; the pointer stays still, far away.
    screen.moveMouseTo ({ 1900, 1060 });
    juce::DocumentWindow window ("Vorn", juce::Colours::black, juce::DocumentWindow::closeButton, false);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (juce::Point<int> (960, 540) - window.getLocalBounds().getCentre());
    window.addToDesktop();
    window.setVisible (true);

    // The window system maps the window and the editor paints it a while later: the screen shows
    // the editor once it shows what the editor paints.
    const auto area = editor->getScreenBounds();
    juce::Image before;
    pumpMessageLoopUntil ([&]
    {
        before = screen.grab (area);
        return differingPixels (before, editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f)) == 0;
    }, "the editor to show on screen");

    auto* question = askToReplaceKeep (manager, editorsBar);
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (question->getScreenBounds().intersects (area));
    juce::Image asked;
    pumpMessageLoopUntil ([&]
    {
        asked = screen.grab (area);
        return differingPixels (before, asked) > area.getWidth() * area.getHeight() / 10;
    }, "the question to show on screen");

    // The pointer stays where it is: only the closing window can have the editor painted again.
    vorn::test::KeyboardDriver().press (juce::KeyPress (juce::KeyPress::returnKey));
    waitForNoWindow ("File already exists");
    ASSERT_EQ (findWindow ("File already exists"), nullptr);
    juce::Image after;
    pumpMessageLoopUntil ([&]
    {
        after = screen.grab (area);
        return differingPixels (before, after) == 0;
    }, "the editor under the closed question to be painted again");

    vorn::test::savePngIfAsked (before, "repaint-before");
    vorn::test::savePngIfAsked (asked, "repaint-asked");
    vorn::test::savePngIfAsked (after, "repaint-after");

    EXPECT_GT (differingPixels (before, asked), area.getWidth() * area.getHeight() / 10) << "the question was on screen";
    EXPECT_EQ (differingPixels (before, after), 0);
}

TEST_F (PresetsBarTest, ClosingTheEditorClosesItsReplaceQuestionUnanswered)
{
    const auto keep = keepPresetAndChangeTheSound();
    const auto before = keep.loadFileAsString();

    auto editor = openEditor();
    auto* editorsBar = findInside<PresetsBar> (*editor);
    ASSERT_NE (editorsBar, nullptr);

    // Another bar of the same presets closing takes nothing with it.
    ASSERT_NE (askToReplaceKeep (manager, editorsBar), nullptr);
    { PresetsBar other (manager); }
    handlePostedMessages();
    ASSERT_NE (findWindow ("File already exists"), nullptr);

    // The question's answer, cancel, comes through a message.
    editor.reset();
    waitForNoWindow ("File already exists");
    handlePostedMessages();
    EXPECT_EQ (findWindow ("File already exists"), nullptr);
    EXPECT_EQ (keep.loadFileAsString(), before);
}

// Where the desktop has no dialog program the framework shows a dialog of its own, with its own
// question when the name typed is that of an existing file.
TEST_F (PresetsBarTest, ClosingTheEditorClosesTheFrameworksSaveDialogAndItsQuestion)
{
    vorn::test::StandInDialogProgram none (vorn::test::StandInDialogProgram::Behaviour::missing);

    if (vorn::test::StandInDialogProgram::isInUse())
        GTEST_SKIP() << "a dialog program was found earlier in this process";

    const auto keep = keepPresetAndChangeTheSound();
    const auto before = keep.loadFileAsString();
    manager.currentPresetFile = keep;

    auto editor = openEditor();
    auto* editorsBar = findInside<PresetsBar> (*editor);
    ASSERT_NE (editorsBar, nullptr);
    PresetsBar::presetsMenuItemChosen (PresetsBar::saveAsItemId, editorsBar);
    waitForWindow ("save...");

    auto* dialog = findWindow ("save...");
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (dialog->isShowing());

    // The name field starts with the current preset's name; typing the extension after it names
    // the existing file, and Save asks.
    auto* nameBox = findInside<juce::TextEditor> (*dialog, [] (juce::TextEditor& t) { return t.getText() == "Keep"; });
    ASSERT_NE (nameBox, nullptr);
    mouse.click (*nameBox, { (float) nameBox->getWidth() - 2.0f, (float) nameBox->getHeight() / 2.0f });
    auto* peer = dialog->getPeer();
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::endKey));

    for (auto character : juce::String (".bvpreset"))
        peer->handleKeyPress (juce::KeyPress ((int) character, juce::ModifierKeys(), character));

    ASSERT_EQ (nameBox->getText(), "Keep.bvpreset");
    auto* saveButton = findButton (*dialog, "Save");
    ASSERT_NE (saveButton, nullptr);
    clickCentre (*saveButton);
    waitForWindow ("File already exists");
    ASSERT_NE (findWindow ("File already exists"), nullptr);

    // The question refers to the dialog's box: it goes with it, not some time after.
    editor.reset();
    EXPECT_EQ (findWindow ("File already exists"), nullptr);

    waitForNoWindow ("save...");
    handlePostedMessages();
    EXPECT_EQ (findWindow ("save..."), nullptr);
    EXPECT_EQ (findWindow ("File already exists"), nullptr);
    EXPECT_EQ (keep.loadFileAsString(), before);
}

// Names typed into the framework's own dialog that cannot become a preset the menu shows are
// refused with a message that says why; nothing on disk changes, and no question is asked.
TEST_F (PresetsBarTest, TheFrameworksSaveDialogRefusesNamesThatCannotBecomeAVisiblePreset)
{
    vorn::test::StandInDialogProgram none (vorn::test::StandInDialogProgram::Behaviour::missing);

    if (vorn::test::StandInDialogProgram::isInUse())
        GTEST_SKIP() << "a dialog program was found earlier in this process";

    const auto keep = keepPresetAndChangeTheSound();
    manager.currentPresetFile = keep;

    auto editor = openEditor();
    auto* editorsBar = findInside<PresetsBar> (*editor);
    ASSERT_NE (editorsBar, nullptr);

    const struct
    {
        juce::String typed, told;
    } cases[] = {
        { "AC/DC Crunch", "There is no folder called:\n" + user.getChildFile ("AC").getFullPathName() },
        { juce::String::repeatedString ("x", 250), "The name is too long" },
        { ".Hidden Pad", "begins with a dot" },
    };

    for (const auto& c : cases)
    {
        const auto before = presetFolders();
        PresetsBar::presetsMenuItemChosen (PresetsBar::saveAsItemId, editorsBar);
        waitForWindow ("save...");

        auto* dialog = findWindow ("save...");
        ASSERT_NE (dialog, nullptr);
        auto* nameBox = findInside<juce::TextEditor> (*dialog, [] (juce::TextEditor& t) { return t.getText() == "Keep"; });
        ASSERT_NE (nameBox, nullptr);
        mouse.click (*nameBox, nameBox->getLocalBounds().toFloat().getCentre());
        auto* peer = dialog->getPeer();
        peer->handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));

        for (auto character : c.typed)
            peer->handleKeyPress (juce::KeyPress ((int) character, juce::ModifierKeys(), character));

        ASSERT_EQ (nameBox->getText(), c.typed);
        auto* saveButton = findButton (*dialog, "Save");
        ASSERT_NE (saveButton, nullptr);
        clickCentre (*saveButton);
        waitForWindow ("Preset not saved");

        juce::String text;
        ASSERT_NE (findMessage ("Preset not saved", text), nullptr) << c.typed;
        EXPECT_TRUE (text.contains (c.told)) << text;
        EXPECT_EQ (findWindow ("File already exists"), nullptr);

        vorn::test::KeyboardDriver().press (juce::KeyPress (juce::KeyPress::returnKey));
        waitForNoWindow ("Preset not saved");
        waitForNoWindow ("save...");
        EXPECT_EQ (findWindow ("Preset not saved"), nullptr);
        EXPECT_EQ (findWindow ("save..."), nullptr);
        EXPECT_TRUE (presetFolders() == before) << c.typed;
        EXPECT_EQ (manager.currentPresetFile, keep);
        EXPECT_TRUE (manager.dirty.load());
    }
}

TEST_F (PresetsBarTest, ClosingTheEditorEndsTheSaveDialogProgram)
{
    vorn::test::StandInDialogProgram zenity (vorn::test::StandInDialogProgram::Behaviour::staysUntilEnded);

    if (! vorn::test::StandInDialogProgram::isInUse())
        GTEST_SKIP() << "the framework's own dialog was chosen earlier in this process";

    auto editor = openEditor();
    auto* editorsBar = findInside<PresetsBar> (*editor);
    ASSERT_NE (editorsBar, nullptr);
    PresetsBar::presetsMenuItemChosen (PresetsBar::saveAsItemId, editorsBar);
    vorn::test::pumpMessageLoopUntil ([&zenity] { return zenity.hasStarted(); }, "the dialog program");
    ASSERT_TRUE (zenity.isRunning());

    editor.reset();
    pumpMessageLoopUntil ([&zenity] { return ! zenity.isRunning(); }, "the dialog program to end");
    EXPECT_FALSE (zenity.isRunning());
}

// The framework kills the dialog program of a dialog deleted while it runs, but never waits for
// it: it would stay behind as a zombie under the host until the host quits.
TEST_F (PresetsBarTest, ClosingTheEditorCollectsTheEndedSaveDialogProgram)
{
    vorn::test::StandInDialogProgram zenity (vorn::test::StandInDialogProgram::Behaviour::staysUntilEnded);

    if (! vorn::test::StandInDialogProgram::isInUse())
        GTEST_SKIP() << "the framework's own dialog was chosen earlier in this process";

    auto editor = openEditor();
    auto* editorsBar = findInside<PresetsBar> (*editor);
    ASSERT_NE (editorsBar, nullptr);
    PresetsBar::presetsMenuItemChosen (PresetsBar::saveAsItemId, editorsBar);
    vorn::test::pumpMessageLoopUntil ([&zenity] { return zenity.hasStarted(); }, "the dialog program");
    ASSERT_TRUE (zenity.isRunning());

    editor.reset();
    vorn::test::pumpMessageLoopUntil ([&zenity] { return zenity.hasBeenCollected(); }, "the dialog program's exit collected");
}

// A host that removes the plug-in on a thread of its own while the dialog runs.
TEST_F (PresetsBarTest, DestroyingThePluginOnAnotherThreadCollectsTheEndedSaveDialogProgram)
{
    vorn::test::StandInDialogProgram zenity (vorn::test::StandInDialogProgram::Behaviour::staysUntilEnded);

    if (! vorn::test::StandInDialogProgram::isInUse())
        GTEST_SKIP() << "the framework's own dialog was chosen earlier in this process";

    auto owned = std::make_unique<bv::Vorn::VornAudioProcessor>();
    owned->presetsManager.saveDialog (owned->presetsManager.userPresetsFolder, "*.bvpreset", [] (const juce::File&) {});
    vorn::test::pumpMessageLoopUntil ([&zenity] { return zenity.hasStarted(); }, "the dialog program");
    ASSERT_TRUE (zenity.isRunning());

    std::atomic<bool> destroyed { false };
    std::thread host ([&] { owned.reset(); destroyed = true; });
    vorn::test::pumpMessageLoopUntil ([&] { return destroyed && zenity.hasBeenCollected(); }, "the dialog program's exit collected");
    host.join();
}

// A host may destroy the plug-in on a thread of its own while the question is open: the window
// still goes, and on the message thread, the only one that may delete a window.
TEST_F (PresetsBarTest, DestroyingTheProcessorOnAnotherThreadClosesTheQuestionOnTheMessageThread)
{
    auto owned = std::make_unique<bv::Vorn::VornAudioProcessor>();
    auto& presets = owned->presetsManager;
    const auto keep = keepPresetAndChangeTheSound();
    const auto before = keep.loadFileAsString();

    auto* question = askToReplaceKeep (presets, nullptr);
    ASSERT_NE (question, nullptr);
    DeletionWatch watch (*question);

    std::atomic<bool> destroyed { false };
    std::thread host ([&] { owned.reset(); destroyed = true; });
    vorn::test::pumpMessageLoopUntil ([&] { return destroyed && watch.deleted; }, "the question's end");
    host.join();

    EXPECT_TRUE (watch.onMessageThread);
    EXPECT_EQ (findWindow ("File already exists"), nullptr);
    EXPECT_EQ (keep.loadFileAsString(), before);
}
