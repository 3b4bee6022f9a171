// The shipped LV2 plug-in's editor in a host window that does not take the editor's size: a host
// that keeps its window at least at the size it opened with (Qtractor), and one whose user makes
// the window larger at another ratio. The editor keeps its 2.3 ratio and the rest of the host's
// window shows the editor's own background colour, to the window's edges; none of the host's own
// background may show. The screen is read back; the pointer moves through the X server. And the
// editor in a host window that takes the keyboard at every click, with values typed into it.
#include "Lv2SavedState.h"
#include "Lv2TestHost.h"
#include "Lv2UiTestHost.h"
#include "XScreen.h"

#include "../editor/LookImages.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <optional>

namespace
{
using vorn::test::Lv2TestHost;
using vorn::test::Lv2UiTestHost;

// The host's own background, a colour the editor never shows.
constexpr uint32_t hostBackground = 0xff00ff;
const juce::Colour hostColour { 0xffff00ff };

// The editor's own background: the main panel's grey, which also fills the rest of the window.
const juce::Colour editorBackground { 0xff3a3a3a };
const juce::Colour headerGrey { 0xff373737 };

int countOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++count;

    return count;
}

class Lv2EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (screen.isAvailable()) << "no X display with the test extension";

        instance = host.instantiate();
        ASSERT_NE (instance, nullptr);

        ui = std::make_unique<Lv2UiTestHost> (host, *instance, 60, 60, hostBackground);
        ASSERT_TRUE (ui->isOpen()) << "the plug-in's UI did not open";

        // The editor asks for its size as it opens, and the window takes it.
        waitUntil ([&] { return ! ui->requests().empty() && grabWindow().getPixelAt (250, 10) == headerGrey; });
        ASSERT_FALSE (ui->requests().empty());
        opening = ui->requests().front();
        ASSERT_EQ (ui->windowSize(), opening);
    }

    void TearDown() override
    {
        // The pointer leaves the window before it closes.
        screen.moveMouseTo ({ 1900, 1060 });

        if (ui != nullptr)
            ui->idleFor (50);

        ui.reset();
        instance.reset();
    }

    juce::Image grabWindow()
    {
        const auto size = ui->windowSize();
        return screen.grab ({ ui->x(), ui->y(), size.width, size.height });
    }

    /** Lets the UI run until the condition holds, for at most a minute (a slow machine under the
        sanitizers). */
    template <typename Condition>
    void waitUntil (Condition&& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);

        while (! condition() && std::chrono::steady_clock::now() < deadline)
            ui->idleFor (30);
    }

    /** The editor's size as the plug-in remembers it, in the state it hands the host. */
    juce::Point<int> editorSizeInState()
    {
        if (const auto xml = vorn::test::savedStateXml (*instance))
            return { xml->getIntAttribute ("pluginEditorWidth"), xml->getIntAttribute ("pluginEditorHeight") };

        return {};
    }

    /** Pixels of the window outside the editor (at the top left) that are not the editor's
        background, and pixels anywhere that show the host's own. */
    struct Unpainted
    {
        int outsideTheEditor = 0, hostBackground = 0;
    };

    Unpainted unpaintedIn (const juce::Image& window, juce::Point<int> editor)
    {
        const auto bounds = window.getBounds();
        const auto right = bounds.withLeft (editor.x);
        const auto below = bounds.withTop (editor.y).withRight (editor.x);

        return { right.getWidth() * right.getHeight() + below.getWidth() * below.getHeight()
                     - countOf (window, right, editorBackground) - countOf (window, below, editorBackground),
                 countOf (window, bounds, hostColour) };
    }

    Lv2TestHost host { VORN_LV2_BUNDLE, VORN_LV2_URI };
    vorn::test::XScreen screen;
    std::unique_ptr<Lv2TestHost::Instance> instance;
    std::unique_ptr<Lv2UiTestHost> ui;
    Lv2UiTestHost::Size opening;
};

// Qtractor keeps its window at least at the size it opened with. The user drags the editor's
// corner smaller: the editor takes the dragged size, and the rest of the window, an L-shaped strip
// along its right and bottom edges, shows the editor's background.
TEST_F (Lv2EditorWindow, AHostWindowLargerThanTheEditorAfterACornerDragIsPaintedToItsEdges)
{
    const auto corner = juce::Point<int> (ui->x() + opening.width, ui->y() + opening.height) - juce::Point<int> (6, 6);
    const juce::Point<int> drag { -150, -65 };

    screen.moveMouseTo (corner);
    ui->idleFor (50);
    screen.pressLeftButton();
    ui->idleFor (50);

    for (int step = 1; step <= 6; ++step)
    {
        screen.moveMouseTo (corner + drag * step / 6);
        ui->idleFor (30);
    }

    screen.releaseLeftButton();
    waitUntil ([&] { return ui->requests().back().width <= opening.width + drag.x + 3; });

    // The host was asked for the smaller size and kept its own.
    const auto dragged = ui->requests().back();
    EXPECT_NEAR (dragged.width, opening.width + drag.x, 3);
    EXPECT_NEAR ((double) dragged.width / dragged.height, 2.3, 0.01);
    ASSERT_EQ (ui->windowSize(), opening);

    juce::Image shot;
    waitUntil ([&]
    {
        shot = grabWindow();
        const auto unpainted = unpaintedIn (shot, { dragged.width, dragged.height });
        return unpainted.outsideTheEditor == 0 && unpainted.hostBackground == 0;
    });
    vorn::test::savePngIfAsked (shot, "lv2-editor-after-a-smaller-corner-drag");

    const auto unpainted = unpaintedIn (shot, { dragged.width, dragged.height });
    EXPECT_EQ (unpainted.hostBackground, 0) << "the host's window shows through";
    EXPECT_EQ (unpainted.outsideTheEditor, 0) << "the window outside the editor is not the editor's background";

    // The editor itself, at its new size: the header's grey, and the panel's up to its right edge.
    EXPECT_EQ (shot.getPixelAt (250, 10), headerGrey);
    EXPECT_EQ (editorSizeInState(), juce::Point<int> (dragged.width, dragged.height));
}

struct HostWindow
{
    int width, height;                 // the user makes the host's window this size
    int expectedWidth, expectedHeight; // the editor in it: the largest at its ratio, give or take a pixel
};

// The user makes the host's window larger at another ratio, and the host gives the UI's window
// the same size without telling the UI (suil's X11 embedding does so): the editor takes the largest
// size that fits, and the band beside or below it shows the editor's background.
TEST_F (Lv2EditorWindow, TheRestOfAHostWindowAtAnotherRatioShowsTheEditorsBackground)
{
    constexpr HostWindow sizes[] {
        { 1500, 520, 1196, 520 }, // wider: a band on the right
        { 1100, 700, 1100, 478 }, // taller: a band below
    };

    for (const auto& tested : sizes)
    {
        SCOPED_TRACE (juce::String (tested.width) + " x " + juce::String (tested.height));

        ui->resizeWindow ({ tested.width, tested.height });
        waitUntil ([&] { return editorSizeInState().x == tested.expectedWidth || editorSizeInState().y == tested.expectedHeight; });

        const auto editor = editorSizeInState();
        EXPECT_NEAR (editor.x, tested.expectedWidth, 1) << editor.toString();
        EXPECT_NEAR (editor.y, tested.expectedHeight, 1) << editor.toString();

        juce::Image shot;
        waitUntil ([&]
        {
            shot = grabWindow();
            const auto unpainted = unpaintedIn (shot, editor);
            return unpainted.outsideTheEditor == 0 && unpainted.hostBackground == 0;
        });
        vorn::test::savePngIfAsked (shot, "lv2-editor-in-a-window-of-" + juce::String (tested.width) + "x" + juce::String (tested.height));

        const auto unpainted = unpaintedIn (shot, editor);
        EXPECT_EQ (unpainted.hostBackground, 0) << "the host's window shows through";
        EXPECT_EQ (unpainted.outsideTheEditor, 0) << "the band is not the editor's background";
        EXPECT_EQ (shot.getPixelAt (250, 10), headerGrey);
    }
}

// Typing values into the editor in a host window that takes the keyboard at every click into the
// editor, before the editor sees the click, as Qtractor's window does under openbox: the editor's
// window loses the keyboard focus to the host's, gets the press, and takes the focus back. The
// framework then hands its focus back to whatever part of the editor held it before the click.
// Clicks and keys go through the X server; the values are asked of the plug-in as a host asks.
class Lv2EditorKeys : public Lv2EditorWindow
{
protected:
    void SetUp() override
    {
        Lv2EditorWindow::SetUp();

        if (! HasFatalFailure())
            ui->takeKeyboardAtEachClick();
    }

    /** Lets the UI run until the condition holds, for at most a minute; whether it did. */
    template <typename Condition>
    bool runUntil (Condition&& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            ui->idleFor (20);
        }

        return true;
    }

    /** A click at a point of the editor, given where it lies at the editor's default size; an
        earlier corner drag in this process may have left the editor at another size, and the
        layout follows the size. The host's window takes the keyboard at the press; the click is
        over once the editor's window has taken it back (as any click into it does). */
    void clickAt (juce::Point<int> atDefaultSize)
    {
        const auto clicksBefore = ui->clicksTaken();
        const auto inEditor = juce::Point<int> (atDefaultSize.x * opening.width / 1050, atDefaultSize.y * opening.height / 457);
        screen.moveMouseTo ({ ui->x() + inEditor.x, ui->y() + inEditor.y });
        ui->idleFor (20);
        screen.pressLeftButton();
        screen.releaseLeftButton();
        ASSERT_TRUE (runUntil ([&] { return ui->clicksTaken() > clicksBefore && screen.focusedWindow() == ui->uiWindow(); }))
            << "the editor's window never took the keyboard back";
    }

    /** A value the plug-in reports to a host that asks for it, in the parameter's own units. */
    std::optional<float> valueOf (const char* id)
    {
        const auto property = host.pluginUri() + ":" + id;
        const auto reports = instance->run ({}, { Lv2TestHost::PatchGet { property, {} } });
        const auto found = reports.values.find (property);
        return found != reports.values.end() ? std::optional<float> (found->second) : std::nullopt;
    }

    /** Clicks a value, types a text and Return, and waits until the plug-in has the value. */
    ::testing::AssertionResult typeInto (juce::Point<int> value, const char* text, const char* id, float expected)
    {
        clickAt (value);
        screen.typeText (text);
        screen.pressKey (XK_Return);

        std::optional<float> reported;

        if (runUntil ([&] { reported = valueOf (id); return reported.has_value() && std::abs (*reported - expected) < 1.0e-3f; }))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "typed \"" << text << "\" into " << id << ", which stays at "
                                             << (reported.has_value() ? juce::String (*reported) : juce::String ("?"));
    }
};

// Where the product's layout puts things in an editor of the default size, 1050 x 457: the values
// of the Drive and Low Cut knobs in the middle of their dials, and the Size slider's caption.
const juce::Point<int> driveValue { 481, 318 }, lowCutValue { 605, 318 }, sizeCaption { 584, 104 };

// The first value typed gets its keys; so does every one after a click elsewhere in the editor (a
// slider's caption), and after a click on another value.
TEST_F (Lv2EditorKeys, EveryValueBoxGetsItsKeysAfterClicksElsewhere)
{
    EXPECT_TRUE (typeInto (driveValue, "55", "drive", 55.0f));

    clickAt (sizeCaption);
    EXPECT_TRUE (typeInto (driveValue, "30", "drive", 30.0f));

    clickAt (sizeCaption);
    EXPECT_TRUE (typeInto (lowCutValue, "250", "lowCut", 250.0f));
    EXPECT_TRUE (typeInto (driveValue, "70", "drive", 70.0f));
}
} // namespace
