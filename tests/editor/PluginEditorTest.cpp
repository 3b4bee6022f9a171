// The editor base with Vorn's editor on it, created by the processor as a host asks for it: its
// size rules and first size, the sizes it remembers, how it keeps to its display, the parameter a
// control stands for, popup menus closed when they must be, the shared look-and-feel, and the
// update check from the first request to the change-log window, against a loopback server.
#include <gtest/gtest.h>

#include "X11TestWindows.h" // first of the framework's headers: it asks for the X declarations

#include "EditorWaits.h"
#include "LoopbackHttpServer.h"
#include "LookImages.h"
#include "MouseDriver.h"

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"
#include "shared/editor/PluginSliderControl.h"
#include "shared/editor/PluginToggleControl.h"
#include "shared/platform/DesktopLauncher.h"
#include "shared/platform/HostForeground.h"

using bv::pluginCore::PluginEditor;
using bv::Vorn::VornAudioProcessor;
using bv::Vorn::VornAudioProcessorEditor;
using vorn::test::LoopbackHttpServer;

namespace
{
// Milliseconds in one day (24 × 60 × 60 × 1000); every release age, change-log age and check age
// below is built from it.
constexpr juce::int64 day = 86400000;

/** The processor with the editor a host would get from it, on a clean settings tree with the
    update check off unless a test turns it on. */
struct EditorFixture : ::testing::Test
{
    // Every setting is wiped before the processor's editor is first opened, and checkForUpdates is
    // written as "0". No test reaches the network unless it sets the property to "1" itself.
    EditorFixture()
    {
        settings().removeAllProperties (nullptr);
        settings().setProperty ("checkForUpdates", "0", nullptr);
    }

    // The editor goes first and the settings are wiped after it, so anything the editor writes
    // while closing is cleared as well.
    ~EditorFixture() override
    {
        editor.reset();
        settings().removeAllProperties (nullptr);
    }

    // ValueTree is a reference-counted handle, so properties set or removed through the returned
    // value change the processor's own tree.
    juce::ValueTree settings() { return processor.settings->settingsTree; }

    // Any earlier editor is destroyed first, so at most one editor of this processor exists at a
    // time. Each call then builds a fresh editor that reads the settings and the processor's
    // remembered size anew, which the case tables rely on when they change those between calls.
    VornAudioProcessorEditor& open()
    {
        editor.reset();
        editor.reset (dynamic_cast<VornAudioProcessorEditor*> (processor.createEditor()));
        return *editor;
    }

    // Declared before the editor, so even without the explicit reset the editor would be destroyed
    // before the processor that created it.
    VornAudioProcessor processor;
    std::unique_ptr<VornAudioProcessorEditor> editor;
};

/** Replaces the desktop's displays while it exists, so that tests choose their sizes. */
struct FakeDisplays
{
    // The desktop's display list is swapped through a const_cast for the given areas, and a copy
    // of the real list is kept. Each area becomes both total and user area, at scale 1 and 96 dpi.
    explicit FakeDisplays (std::initializer_list<juce::Rectangle<int>> areas)
        : displays (const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays())),
          original (displays.displays)
    {
        displays.displays.clear();

        for (const auto& area : areas)
        {
            juce::Displays::Display d;
            d.totalArea = d.userArea = area;
            d.topLeftPhysical = area.getTopLeft();
            d.scale = 1.0;
            d.dpi = 96.0;
            // isEmpty is checked before the add, so only the first area is marked main. An empty
            // list leaves the desktop with no display at all.
            d.isMain = displays.displays.isEmpty();
            displays.displays.add (d);
        }
    }

    // The saved list is put back, so a FakeDisplays declared inside a block limits the fake
    // displays to that block.
    ~FakeDisplays() { displays.displays = original; }

    juce::Displays& displays;
    juce::Array<juce::Displays::Display> original;
};

// A shown popup menu is modal, so any modal component at all counts here as an open menu.
bool aMenuIsOpen()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

// The menu opens at once; the checks follow without running the message loop in between, so the
// menu's own timer (which closes menus of a process that the framework thinks is in the
// background) cannot get there first.
void openAMenu (juce::Component& target)
{
    juce::PopupMenu menu;
    menu.addItem (1, "One");
    menu.addItem (2, "Two");
    // The call returns without waiting for a choice. The menu stays open until something dismisses
    // it, which is what the menu tests look for.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target));
}

// Run at the end of the menu tests, so that no menu stays modal into the next test.
void closeLeftoverMenus()
{
    vorn::test::closeEveryMenu();
}
} // namespace

//==============================================================================
TEST_F (EditorFixture, SizeRulesAndTheDefaultSize)
{
    auto& e = open();

    const auto limits = e.getSizeLimits();
    EXPECT_EQ (limits.minimumWidth, 200);
    EXPECT_EQ (limits.minimumHeight, 200);
    EXPECT_EQ (limits.maximumWidth, 10000);
    EXPECT_EQ (limits.maximumHeight, 10000);
    // Minimum 200 x 200, maximum 10000 x 10000, and width over height fixed at 2.3.
    EXPECT_DOUBLE_EQ (e.getFixedAspectRatio(), 2.3);

    // 1050 x 900 on a clean profile, made 2.3 wide by the constrainer.
    EXPECT_EQ (e.getWidth(), 1050);
    // 1050 / 2.3 = 456.52, and the expected 457 shows the height is rounded to the nearest pixel.
    // The processor records the same size the editor shows.
    EXPECT_EQ (e.getHeight(), 457);
    EXPECT_EQ (processor.editorWidth, 1050);
    EXPECT_EQ (processor.editorHeight, 457);

    // The editor's resize rules live in its own constrainer member, which carries the same minimum
    // and ratio as the size limits.
    ASSERT_EQ (e.getConstrainer(), &e.constrainer);
    EXPECT_EQ (e.constrainer.getMinimumWidth(), 200);
    EXPECT_EQ (e.constrainer.getMinimumHeight(), 200);
    EXPECT_DOUBLE_EQ (e.constrainer.getFixedAspectRatio(), 2.3);
    EXPECT_TRUE (e.isResizable());

    // The editor's own corner resizer, always on top, 5 % of the height.
    ASSERT_NE (e.cornerResizer, nullptr);
    EXPECT_TRUE (e.cornerResizer->isAlwaysOnTop());
    // 5 % of 457 is 22.85, giving a 23 x 23 grip whose top-left is at (1027, 434), flush with the
    // bottom-right corner.
    EXPECT_EQ (e.cornerResizer->getBounds(), juce::Rectangle<int> (1050 - 23, 457 - 23, 23, 23));
    // The change-log window covers the whole editor but starts hidden.
    EXPECT_EQ (e.changeLogComponent.getBounds(), e.getLocalBounds());
    EXPECT_FALSE (e.changeLogComponent.isVisible());
    // Both addresses hang off the maker URL: the download page under /product/vorn and the release
    // notes under /releaseNotes/vorn. UpdateFlow later repoints the checker's baseUrl at the
    // loopback server.
    EXPECT_EQ (e.changeLogComponent.downloadUrl.toString (false), VornAudioProcessor::getMakerUrl() + "/product/vorn");
    EXPECT_EQ (e.updateChecker->baseUrl.toString (false), VornAudioProcessor::getMakerUrl() + "/releaseNotes/vorn");
}

// The first size is taken from the processor's remembered size if it has one, else from the
// settings, else from the 1050 x 900 default. The constrainer then applies the 2.3 ratio in every
// case.
TEST_F (EditorFixture, FirstSizeFromProcessorElseSettingsElseDefault)
{
    struct Case
    {
        int processorWidth, processorHeight;
        const char* settingsWidth;
        const char* settingsHeight;
        int width, height; // after the constrainer
    };

    // Worked cases. Width 800 with height -1 takes the default height 900, then 800 / 2.3 = 347.8
    // gives 348. A width of "0", or unreadable text, falls back to the default 1050 x 457. The
    // processor's 920 x 400 wins over the settings' 1380 x 600; both are exactly 2.3 wide.
    const Case cases[] = {
        { 800, -1, nullptr, nullptr, 800, 348 },             // 800 x 900 made 2.3 wide
        { -1, -1, "1380", "600", 1380, 600 },
        { -1, -1, "0", "600", 1050, 457 },                   // 1050 x 600, made 2.3 wide
        { -1, -1, "wide", "99999999999999999999", 1050, 457 },
        { 920, 400, "1380", "600", 920, 400 },
    };

    for (const auto& c : cases)
    {
        // Only the processor size is traced, which is enough to tell the rows apart in a failure
        // message.
        SCOPED_TRACE (juce::String (c.processorWidth) + " " + juce::String (c.processorHeight));
        processor.editorWidth = c.processorWidth;
        processor.editorHeight = c.processorHeight;
        // Both keys are removed each round, so a previous row's settings cannot leak into a row
        // that sets none.
        settings().removeProperty ("defaultWidth", nullptr);
        settings().removeProperty ("defaultHeight", nullptr);

        if (c.settingsWidth != nullptr)
        {
            settings().setProperty ("defaultWidth", c.settingsWidth, nullptr);
            settings().setProperty ("defaultHeight", c.settingsHeight, nullptr);
        }

        auto& e = open();
        EXPECT_EQ (e.getWidth(), c.width);
        EXPECT_EQ (e.getHeight(), c.height);
    }
}

TEST_F (EditorFixture, HostResizesReachTheProcessorButNotTheSettings)
{
    auto& e = open();

    // A host-driven setSize updates the processor's remembered size but not defaultWidth or
    // defaultHeight. 1150 / 500 is exactly 2.3, so the constrainer leaves it as is.
    e.setSize (1150, 500);
    EXPECT_EQ (processor.editorWidth, 1150);
    EXPECT_EQ (processor.editorHeight, 500);
    EXPECT_FALSE (settings().hasProperty ("defaultWidth"));
    EXPECT_FALSE (settings().hasProperty ("defaultHeight"));
    // 5 % of the new height 500 is 25, so the grip is resized along with the editor.
    EXPECT_EQ (e.cornerResizer->getBounds(), juce::Rectangle<int> (1150 - 25, 500 - 25, 25, 25));

    // The look-and-feel the editor draws with learns the size too.
    auto* look = dynamic_cast<bv::pluginCore::LookAndFeel*> (&e.getLookAndFeel());
    // The editor draws with a look-and-feel of the library's type, which is told the editor's size
    // on every resize.
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (look->editorWidth, 1150);
    EXPECT_EQ (look->editorHeight, 500);

    // A reopened editor gets the size the processor remembers.
    editor.reset();
    // The processor object outlives the editor, so the new editor opens at 1150 x 500 from its
    // memory.
    auto& reopened = open();
    EXPECT_EQ (reopened.getBounds().getWidth(), 1150);
    EXPECT_EQ (reopened.getBounds().getHeight(), 500);
}

TEST_F (EditorFixture, DraggingTheCornerKeepsTheRatioAndSetsTheDefaultSize)
{
    auto& e = open();
    // MouseDriver sends its events through the window's peer and asserts on a null peer, so the
    // editor must be on the desktop first.
    vorn::test::TestWindow onScreen (e, { 50, 50 });
    vorn::test::MouseDriver mouse;

    // Positions in the editor's frame: the corner itself moves while it is dragged.
    const auto grip = e.cornerResizer->getBounds().getCentre().toFloat();
    // The grip is dragged 230 right and 40 down in eight steps. The constrainer keeps the ratio,
    // so the outcome is judged by the ratio within 0.01, not by exact numbers.
    mouse.dragAlong (e, grip, grip + juce::Point<float> (230.0f, 40.0f));

    EXPECT_GT (e.getWidth(), 1050);
    EXPECT_NEAR ((double) e.getWidth() / e.getHeight(), 2.3, 0.01);
    // A drag by the user, unlike a host's setSize, writes the new size into the settings as text.
    EXPECT_EQ (settings()["defaultWidth"].toString(), juce::String (e.getWidth()));
    EXPECT_EQ (settings()["defaultHeight"].toString(), juce::String (e.getHeight()));
    EXPECT_EQ (processor.editorWidth, e.getWidth());

    // Dragging below the smallest size stops at it, still 2.3 wide.
    const auto newGrip = e.cornerResizer->getBounds().getCentre().toFloat();
    // The drag overshoots 2000 up and left. The height stops at the 200 minimum, and 200 × 2.3 =
    // 460 wide.
    mouse.dragAlong (e, newGrip, newGrip - juce::Point<float> (2000.0f, 2000.0f));
    EXPECT_EQ (e.getHeight(), 200);
    EXPECT_EQ (e.getWidth(), 460);
}

TEST_F (EditorFixture, TooWideOrTooTallForTheDisplayShrinksInPlace)
{
    auto& e = open();
    // The top-left is set before the displays change, so the checks can confirm that shrinking
    // keeps it at (30, 20).
    e.setTopLeftPosition (30, 20);

    {
        FakeDisplays small ({ { 0, 0, 800, 600 } });
        // On an 800 x 600 display, 1100 wide is cut to 800 − 10 = 790, and 790 / 2.3 = 343.5 gives
        // 343. The constrainer's maxima are reset from the display.
        e.setSize (1100, 478);

        EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (30, 20, 790, 343)) << "user-area width less 10, at 2.3";
        EXPECT_EQ (e.constrainer.getMaximumWidth(), 800);
        EXPECT_EQ (e.constrainer.getMaximumHeight(), 510);
        EXPECT_EQ (processor.editorWidth, 790);
    }

    {
        FakeDisplays flat ({ { 0, 0, 2000, 600 } });
        // On a 2000 x 600 display, 650 is too tall. The height is cut to 600 − 100 = 500, and 500
        // × 2.3 = 1150 wide.
        e.setSize (1400, 650);
        EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (30, 20, 1150, 500)) << "user-area height less 100, at 2.3";
    }
}

TEST_F (EditorFixture, TheDisplayIsTheOneTheEditorIsOnScreen)
{
    using namespace vorn::test;

    // The host's window sits on the second display; the editor is at the origin of that window.
    ForeignWindow host ({ 2000, 100, 1700, 800 });
    auto& e = open();
    // Embedded at the origin of the foreign window, the editor sits at x = 2000. That lies inside
    // the second fake display, which spans 1920 to 3200.
    e.addToDesktop (0, (void*) host.window);
    e.setVisible (true);
    // The window must be mapped before the displays are swapped and the size is set, so its screen
    // position is settled when the display is looked up.
    waitUntilViewable (e);

    FakeDisplays twoDisplays ({ { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 720 } });
    // 1500 x 652 would fit the first display unchanged. On the 1280-wide second display, the width
    // becomes 1280 − 10 = 1270 and the height 1270 / 2.3 = 552.2, giving 552.
    e.setSize (1500, 652);

    EXPECT_EQ (e.getWidth(), 1270) << "clamped to the second display, not the first";
    EXPECT_EQ (e.getHeight(), 552);
    e.removeFromDesktop();
}

TEST_F (EditorFixture, WithoutAnyDisplayTheSizeStays)
{
    auto& e = open();
    FakeDisplays none ({});

    // With no display to clamp against, the requested size is kept as it is, and the processor
    // records it.
    e.setSize (1500, 652);
    EXPECT_EQ (e.getWidth(), 1500);
    EXPECT_EQ (e.getHeight(), 652);
    EXPECT_EQ (processor.editorWidth, 1500);
}

TEST_F (EditorFixture, SettingsNumbersAreReadWithBounds)
{
    struct Case
    {
        const char* lastVersionCheck;
        const char* checkForUpdates;
        juce::int64 read;
        bool checking;
    };

    // A plausible time in milliseconds is read as it stands. The largest int64 reads as 0 because
    // adding a day to it would overflow, and negatives and non-numbers also read as 0. Checking is
    // on only for the exact text "1".
    const Case cases[] = {
        { "1680000000000", "1", 1680000000000, true },
        { "9223372036854775807", "1", 0, true },   // a day on top would overflow
        { "-5", "1", 0, true },
        { "soon", "0", 0, false },
        { "", "yes", 0, false },                    // anything but "1" switches checking off
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lastVersionCheck);
        settings().setProperty ("lastVersionCheck", c.lastVersionCheck, nullptr);
        // Both keys get the same text, so one table covers the reading of both numbers.
        settings().setProperty ("lastChangeLogTime", c.lastVersionCheck, nullptr);
        settings().setProperty ("checkForUpdates", c.checkForUpdates, nullptr);

        auto& e = open();
        EXPECT_EQ (e.lastVersionCheck, c.read);
        EXPECT_EQ (e.lastChangeLogTime, c.read);
        EXPECT_EQ (e.checkForUpdates, c.checking);
    }

    // Removing the key covers the one case the table cannot express, since every row sets it.
    settings().removeProperty ("checkForUpdates", nullptr);
    EXPECT_TRUE (open().checkForUpdates) << "absent counts as on";
}

TEST_F (EditorFixture, ControlParameterIndexForTheHost)
{
    using bv::pluginCore::PluginSliderControl;
    using bv::pluginCore::PluginToggleControl;

    auto& e = open();

    // Maps a parameter id to the index the host uses for that parameter.
    const auto indexOf = [this] (const char* id)
    {
        return processor.parameters.getParameter (id)->getParameterIndex();
    };

    PluginSliderControl knob (processor, "drive", juce::Slider::RotaryVerticalDrag, "Drive");
    // The two-value control stands for two parameters at once; the first one listed is the one it
    // reports.
    PluginSliderControl range (processor, { "noiseLowCut", "noiseHiCut" }, juce::Slider::TwoValueHorizontal, "Cuts");
    PluginToggleControl toggle (processor, "modEnabled", new juce::ToggleButton ("Mod"), "off", "on");

    // tab and plain carry ids that name parameters, and unknown carries an id that names none.
    // noId has no id, and insidePlain is a child of plain.
    juce::Component tab, noId, unknown, plain, insidePlain;
    tab.setComponentID ("noiseModeParamID");
    unknown.setComponentID ("notAParameter");
    plain.setComponentID ("drive");
    plain.addChildComponent (insidePlain);

    // Knob "drive" holds a slider whose id is another parameter's: the control counts, not the id.
    knob.slider->setComponentID ("wet");

    struct Case
    {
        const char* name;
        juce::Component* component;
        int index;
    };

    // Any part of a control maps to the control's parameter. A bare component maps by its own id.
    // A child of a component that is no control gets -1, as do components with a missing or
    // unknown id.
    const Case cases[] = {
        { "the slider of a knob", knob.slider.get(), indexOf ("drive") },
        { "the caption of a knob", &knob.label, indexOf ("drive") },
        { "the slider of a two-value control: its first parameter", range.slider.get(), indexOf ("noiseLowCut") },
        { "the button of a toggle", toggle.button.get(), indexOf ("modEnabled") },
        { "a tab button by its identifier", &tab, indexOf ("noiseModeParamID") },
        { "a component named after a parameter", &plain, indexOf ("drive") },
        { "inside a component that is no control", &insidePlain, -1 },
        { "no identifier", &noId, -1 },
        { "no such parameter", &unknown, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (e.getControlParameterIndex (*c.component), c.index) << c.name;
}

//==============================================================================
TEST_F (EditorFixture, MenusCloseWhenTheHostWindowMovesOrTheHostLeaves)
{
    using namespace vorn::test;

    ForeignWindow host ({ 100, 100, 1100, 500 });
    auto& e = open();
    // Embedding the editor in the foreign window means that moving that window moves the editor on
    // screen.
    e.addToDesktop (0, (void*) host.window);
    e.setVisible (true);
    waitUntilViewable (e);

    // While inFront lives, the host is answered as being in the foreground, so the background
    // branch stays out of the first checks.
    bv::platform::HostForeground::ScopedAnswer inFront (true);
    // The detector's timer callback is called by hand, so each check happens at a known point.
    // This first call comes before any menu exists.
    e.moveDetector->timerCallback();

    openAMenu (e);
    ASSERT_TRUE (aMenuIsOpen());
    e.moveDetector->timerCallback();
    EXPECT_TRUE (aMenuIsOpen()) << "nothing moved";

    // After the host window moves, the next tick sees the editor elsewhere on screen and closes
    // the open menu.
    host.moveTo (160, 140);
    e.moveDetector->timerCallback();
    EXPECT_FALSE (aMenuIsOpen()) << "the window moved";

    openAMenu (e);
    ASSERT_TRUE (aMenuIsOpen());
    {
        // The background answer holds only inside this block; the outer foreground answer applies
        // again after it.
        bv::platform::HostForeground::ScopedAnswer background (false);
        e.moveDetector->timerCallback();
        EXPECT_FALSE (aMenuIsOpen()) << "the host went to the background";
    }

    closeLeftoverMenus();
    e.removeFromDesktop();
}

TEST_F (EditorFixture, MenusCloseOnResizeFocusLossAndClosing)
{
    auto& e = open();

    openAMenu (e);
    ASSERT_TRUE (aMenuIsOpen());
    // 1200 / 2.3 = 521.7, so 1200 x 522 passes the constrainer and the size really changes.
    e.setSize (1200, 522);
    EXPECT_FALSE (aMenuIsOpen()) << "resized";

    openAMenu (e);
    ASSERT_TRUE (aMenuIsOpen());
    // focusLost is called directly with a mouse-click cause, with no real change of focus needed.
    e.focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_FALSE (aMenuIsOpen()) << "focus lost";

    openAMenu (e);
    ASSERT_TRUE (aMenuIsOpen());
    // Destroying the editor must take any menu it opened with it.
    editor.reset();
    EXPECT_FALSE (aMenuIsOpen()) << "editor closed";
    closeLeftoverMenus();
}

TEST_F (EditorFixture, TheLibraryLookIsTheDefaultWhileAnEditorIsOpen)
{
    // Before any editor exists, the process-wide default look-and-feel is not the library's type.
    EXPECT_EQ (dynamic_cast<bv::pluginCore::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    auto first = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    // The address is kept so that later editors can be compared against the same object.
    auto* shared = &juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (dynamic_cast<bv::pluginCore::LookAndFeel*> (shared), nullptr);

    VornAudioProcessor other;
    // An editor of a different processor uses the same default object; it is not replaced.
    auto second = std::unique_ptr<juce::AudioProcessorEditor> (other.createEditor());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared) << "one for the process";

    // The expectations follow a count of open editors: the default survives while any editor
    // exists and is reset when the last one closes.
    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared) << "still in use by the second";

    second.reset();
    EXPECT_EQ (dynamic_cast<bv::pluginCore::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "the last editor resets the default";
}

//==============================================================================
namespace
{
/** The editor talking to the loopback server instead of the maker's. */
struct UpdateFlow : EditorFixture
{
    VornAudioProcessorEditor& openAgainstServer()
    {
        // Checked a moment ago: the processor does not start the check, the test does, once the
        // checker points at the loopback server.
        settings().setProperty ("checkForUpdates", "1", nullptr);
        // Recording the current time as the last check keeps open() from starting the check
        // itself. The test starts it once the address points at the loopback server.
        settings().setProperty ("lastVersionCheck", juce::String (juce::Time::currentTimeMillis()), nullptr);

        auto& e = open();
        EXPECT_FALSE (e.updateChecker->isThreadRunning());
        // The address is replaced before the thread starts, so every request reaches the loopback
        // server.
        e.updateChecker->baseUrl = server.getReleaseNotesUrl();
        // The key is removed again, so that the tests can see the check write it anew and
        // recordedNow measures that write.
        settings().removeProperty ("lastVersionCheck", nullptr);
        return e;
    }

    // Starts the checker thread directly, without waiting for the processor to decide the check is
    // due.
    void check (VornAudioProcessorEditor& e) { e.updateChecker->startThread(); }

    /** Whether the check has come to rest: no request under way, and the last reply, if any,
        handed to the editor, which has acted on it (it may have started the next request). */
    bool checkerAtRest()
    {
        // Reads the member editor, that is, the one opened last.
        auto& checker = *editor->updateChecker;
        return ! checker.isThreadRunning() && ! checker.isUpdatePending();
    }

    /** Runs the message loop until the server has had the given number of requests and the
        editor has acted on the last reply. */
    void waitForRequests (size_t count)
    {
        // Waiting on the request count alone could stop between the version reply and the
        // change-log request the editor starts from it. The rest condition makes the wait cover
        // the editor's answer too.
        vorn::test::pumpMessageLoopUntil ([this, count] { return server.getRequests().size() >= count && checkerAtRest(); },
                                          "the update check's requests and the editor's answer to them");
    }

    static std::string versionReply (const char* version, juce::int64 releaseDate)
    {
        // For example, versionReply ("1.0.4", 1680000000000) gives
        // "macVersion:1.0.4;macReleaseDate:1680000000000".
        return std::string ("macVersion:") + version + ";macReleaseDate:" + std::to_string (releaseDate);
    }

    bool recordedNow (const char* key)
    {
        // getLargeIntValue reads a missing or non-numeric value as 0, which lies far from now, so
        // an unset key yields false.
        const auto value = settings()[key].toString().getLargeIntValue();
        // The value counts as recorded now if it is within one minute of the clock.
        return std::abs (juce::Time::currentTimeMillis() - value) < 60000;
    }

    // The server keeps its request log across all rows of a test, which is why several tests count
    // from a "before" value.
    LoopbackHttpServer server;
};

// The full paths the server logs for the version request and the change-log request.
const std::string lastVersion = std::string (LoopbackHttpServer::releaseNotesPath) + "/lastVersion.php";
const std::string changeLog = std::string (LoopbackHttpServer::releaseNotesPath) + "/changeLogMac.php";
} // namespace

TEST_F (UpdateFlow, NewerVersionShowsItsChangeLogAndRecordsBothTimes)
{
    server.setReply ("lastVersion.php", LoopbackHttpServer::answer (versionReply ("1.0.4", juce::Time::currentTimeMillis() - 2 * day)));
    server.setReply ("changeLogMac.php", LoopbackHttpServer::answer ("Vorn 1.0.4\n- steadier tape noise\n"));

    auto& e = openAgainstServer();
    // This child is disabled before the check. It shows that closing the window enables every
    // child, not only those the window disabled.
    juce::Component disabledBefore;
    e.addAndMakeVisible (disabledBefore);
    disabledBefore.setEnabled (false);

    check (e);
    // Two requests: the version reply names a newer release, so the change log is fetched after
    // it.
    waitForRequests (2);

    // The version request comes first and the change-log request second.
    EXPECT_EQ (server.getRequests(), (std::vector<std::string> { lastVersion, changeLog }));
    ASSERT_TRUE (e.changeLogComponent.isVisible());
    EXPECT_EQ (e.changeLogComponent.displayText.getText(), "Vorn 1.0.4\n- steadier tape noise\n");
    EXPECT_TRUE (recordedNow ("lastVersionCheck"));
    EXPECT_TRUE (recordedNow ("lastChangeLogTime"));

    // Only the window takes input, and it lies in front of everything but the corner resizer.
    for (auto* child : e.getChildren())
        EXPECT_EQ (child->isEnabled(), child == &e.changeLogComponent);

    // The window sits above mainComponent in the child order, so it is drawn in front of it.
    EXPECT_GT (e.getIndexOfChildComponent (&e.changeLogComponent), e.getIndexOfChildComponent (&e.mainComponent));

    // Closing gives input back to every child, also to one disabled before.
    vorn::test::TestWindow onScreen (e);
    vorn::test::MouseDriver mouse;
    mouse.click (e.changeLogComponent.closeButton, e.changeLogComponent.closeButton.getLocalBounds().getCentre().toFloat());

    EXPECT_FALSE (e.changeLogComponent.isVisible());

    for (auto* child : e.getChildren())
        EXPECT_TRUE (child->isEnabled());

    // disabledBefore is a local that dies before the editor, so it is taken out while both still
    // exist.
    e.removeChildComponent (&disabledBefore);
}

TEST_F (UpdateFlow, AFailedChangeLogDoesNotHideTheNextOne)
{
    server.setReply ("lastVersion.php", LoopbackHttpServer::answer (versionReply ("1.0.4", juce::Time::currentTimeMillis() - 2 * day)));
    // The change-log request is answered with status 503.
    server.setReply ("changeLogMac.php", LoopbackHttpServer::answer ("down for maintenance", 503));

    auto& e = openAgainstServer();
    check (e);
    waitForRequests (2);

    EXPECT_EQ (server.getRequests().size(), 2u);
    EXPECT_FALSE (e.changeLogComponent.isVisible());
    EXPECT_TRUE (recordedNow ("lastVersionCheck"));
    // lastChangeLogTime is written only when a change log was actually shown.
    EXPECT_FALSE (settings().hasProperty ("lastChangeLogTime")) << "no change log was shown";

    // A failed change log leaves no child disabled.
    for (auto* child : e.getChildren())
        EXPECT_TRUE (child->isEnabled());
}

TEST_F (UpdateFlow, EqualOrOlderVersionMakesOneRequest)
{
    // Equal and older versions count as not newer, and so does a beta of the same version.
    for (const auto* version : { "1.0.3", "1.0.2", "1.0.3 beta 7" })
    {
        SCOPED_TRACE (version);
        const auto before = server.getRequests().size();
        // The release date is now, so only the version number can decide the outcome.
        server.setReply ("lastVersion.php", LoopbackHttpServer::answer (versionReply (version, juce::Time::currentTimeMillis())));

        auto& e = openAgainstServer();
        check (e);
        waitForRequests (before + 1);

        EXPECT_EQ (server.getRequests().size(), before + 1);
        EXPECT_TRUE (recordedNow ("lastVersionCheck"));
        EXPECT_FALSE (e.changeLogComponent.isVisible());
    }
}

TEST_F (UpdateFlow, FailuresShowNothing)
{
    struct Case
    {
        const char* name;
        bool refusePort;
        LoopbackHttpServer::Reply version, log;
    };

    // The failures are a refused connection, a 500 on the version request, an empty change log,
    // and a change log whose body is an error page. None of them may show the window.
    const Case cases[] = {
        { "refused port", true, {}, {} },
        { "error status", false, LoopbackHttpServer::answer (versionReply ("9.0.0", 0), 500), {} },
        { "empty change log", false, LoopbackHttpServer::answer (versionReply ("9.0.0", 0)), LoopbackHttpServer::answer ("") },
        { "page not available", false, LoopbackHttpServer::answer (versionReply ("9.0.0", 0)),
          LoopbackHttpServer::answer ("Error: the page you're looking for is not available.") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.setReply ("lastVersion.php", c.version);
        server.setReply ("changeLogMac.php", c.log);

        auto& e = openAgainstServer();

        // findClosedPort gives a port with no listener, so the connection is refused and the
        // server logs nothing.
        if (c.refusePort)
            e.updateChecker->baseUrl = juce::URL ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()) + "/releaseNotes/vorn");

        check (e);

        // The request count cannot be predicted here, since a refused port gives none, so the wait
        // is on the recorded check instead.
        vorn::test::pumpMessageLoopUntil ([this] { return settings().hasProperty ("lastVersionCheck") && checkerAtRest(); },
                                          "the check to be recorded and to come to rest");
        EXPECT_TRUE (recordedNow ("lastVersionCheck")) << "a failed check still counts as made";
        EXPECT_FALSE (e.changeLogComponent.isVisible());
        EXPECT_FALSE (settings().hasProperty ("lastChangeLogTime"));
    }
}

TEST_F (UpdateFlow, ChangeLogAtMostWeeklyUnlessTheReleaseIsNew)
{
    struct Case
    {
        const char* name;
        juce::int64 releaseAge, changeLogAge; // -1: never shown
        bool fetched;
    };

    // With the release 2 days old and the log seen 3 days ago, the last viewing is within the week
    // and later than the release, so nothing is fetched. At 8 days the week is over. A release an
    // hour old is fetched despite a viewing an hour ago, and a log never seen is always fetched.
    const Case cases[] = {
        { "release two days old, change log seen three days ago", 2 * day, 3 * day, false },
        { "release two days old, change log seen eight days ago", 2 * day, 8 * day, true },
        { "release an hour old, change log seen an hour ago", day / 24, day / 24, true },
        { "never seen", 30 * day, -1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto now = juce::Time::currentTimeMillis();
        const auto before = server.getRequests().size();
        server.setReply ("lastVersion.php", LoopbackHttpServer::answer (versionReply ("1.0.4", now - c.releaseAge)));
        server.setReply ("changeLogMac.php", LoopbackHttpServer::answer ("news"));

        // Cleared each round, so the "never seen" row really has no last viewing.
        settings().removeProperty ("lastChangeLogTime", nullptr);

        if (c.changeLogAge >= 0)
            settings().setProperty ("lastChangeLogTime", juce::String (now - c.changeLogAge), nullptr);

        auto& e = openAgainstServer();
        check (e);
        // One request (the version) when no change log is due, two when it is fetched.
        waitForRequests (before + (c.fetched ? 2 : 1));

        EXPECT_EQ (server.getRequests().size(), before + (c.fetched ? 2 : 1));
        EXPECT_EQ (e.changeLogComponent.isVisible(), c.fetched);
    }
}

TEST_F (UpdateFlow, ProcessorStartsTheCheckOnlyWhenItIsDue)
{
    struct BetaProcessor : VornAudioProcessor
    {
        // Reports itself as a beta, which must keep the processor from starting the check.
        bool isBetaVersion() const override { return true; }
    };

    struct Case
    {
        const char* name;
        const char* checkForUpdates;
        juce::int64 lastCheckAge; // -1: never
        bool beta;
        bool starts;
    };

    // Rows check the boundary: exactly a day since the last check starts one, and a second short
    // of a day does not. Checking off or a beta never starts it.
    const Case cases[] = {
        { "never checked", "1", -1, false, true },
        { "checked a day ago", "1", day, false, true },
        { "checked a day less a millisecond ago", "1", day - 1000, false, false },
        { "checking off", "0", -1, false, false },
        { "a beta", "1", -1, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settings().setProperty ("checkForUpdates", c.checkForUpdates, nullptr);
        settings().removeProperty ("lastVersionCheck", nullptr);

        if (c.lastCheckAge >= 0)
            settings().setProperty ("lastVersionCheck", juce::String (juce::Time::currentTimeMillis() - c.lastCheckAge), nullptr);

        // A beta processor is built every round even when the row does not use it, so its editor
        // can be created alongside the fixture's processor.
        BetaProcessor beta;
        auto& chosen = c.beta ? static_cast<VornAudioProcessor&> (beta) : processor;
        // The editor is created by the processor as a host would create it. Whether the checker
        // thread is already running shows whether the processor started the check.
        std::unique_ptr<juce::AudioProcessorEditor> e (chosen.createEditor());

        // Closed long before its first request would leave (a quarter of a second after the start).
        EXPECT_EQ (dynamic_cast<PluginEditor&> (*e).updateChecker->isThreadRunning(), c.starts);
    }
}

TEST_F (UpdateFlow, ClosingTheEditorDuringASlowReplyTakesUnderTwoSeconds)
{
    using Kind = LoopbackHttpServer::Reply::Kind;

    // Three slow servers: no answer at all, a body sent a little at a time, and headers sent a
    // little at a time.
    for (const auto kind : { Kind::neverAnswer, Kind::trickleBody, Kind::trickleHeaders })
    {
        SCOPED_TRACE ((int) kind);
        const auto before = server.getRequests().size();
        server.setReply ("lastVersion.php", LoopbackHttpServer::misbehave (kind));

        auto& e = openAgainstServer();
        check (e);
        // Waiting until the server has seen the request makes the editor close during the reply,
        // not before the request leaves.
        ASSERT_TRUE (server.waitForRequests (before + 1));
        // The 300 ms give the slow reply time to get under way.
        juce::Thread::sleep (300);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Destroying the editor has to stop the checker thread, and the whole reset must take
        // under two seconds.
        editor.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000.0);
    }
}

TEST_F (UpdateFlow, ProceedOpensTheProductPageAndClosesTheWindow)
{
    server.setReply ("lastVersion.php", LoopbackHttpServer::answer (versionReply ("2.0.0", juce::Time::currentTimeMillis())));
    server.setReply ("changeLogMac.php", LoopbackHttpServer::answer ("Vorn 2"));

    auto& e = openAgainstServer();
    check (e);
    waitForRequests (2);
    ASSERT_TRUE (e.changeLogComponent.isVisible());

    // The editor behind the window is dimmed.
    const auto dimmed = e.createComponentSnapshot (e.getLocalBounds());
    // Hiding the window, taking a second snapshot and showing the window again gives two images
    // that differ only by the window.
    e.changeLogComponent.setVisible (false);
    const auto plain = e.createComponentSnapshot (e.getLocalBounds());
    e.changeLogComponent.setVisible (true);
    vorn::test::savePngIfAsked (dimmed, "editor-with-change-log");

    // One point near the top-left and one near the bottom-right of the 1050 x 457 editor. Each
    // must be under 70 % of its plain brightness; the added 0.01 lets a point that is black in
    // both still pass.
    for (const auto point : { juce::Point<int> (40, 20), juce::Point<int> (1000, 440) })
        EXPECT_LT (dimmed.getPixelAt (point.x, point.y).getBrightness(), plain.getPixelAt (point.x, point.y).getBrightness() * 0.7f + 0.01f)
            << point.toString();

    juce::StringArray opened;
    // While the override lives, opened addresses are collected instead of launched, and each
    // launch reports success.
    bv::platform::DesktopLauncher::ScopedOverride launcher ([&] (const juce::String& a) { opened.add (a); return true; });
    vorn::test::TestWindow onScreen (e);
    vorn::test::MouseDriver mouse;
    auto& proceed = e.changeLogComponent.proceedButton;
    mouse.click (proceed, proceed.getLocalBounds().getCentre().toFloat());

    // Exactly one address is opened: the product page, not the release notes.
    EXPECT_EQ (opened, juce::StringArray (VornAudioProcessor::getMakerUrl() + "/product/vorn"));
    EXPECT_FALSE (e.changeLogComponent.isVisible());
    EXPECT_TRUE (e.mainComponent.isEnabled());
}
