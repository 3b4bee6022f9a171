// Typing values into the shipped LV2 plug-in's editor in a host window that takes the keyboard at
// every click into the editor, before the editor sees the click, as Qtractor's window does under
// openbox: the editor's window loses the keyboard focus to the host's, gets the press, and takes
// the focus back. The framework then hands its focus back to whatever part of the editor held it
// before the click. Clicks and keys go through the X server; the values are asked of the plug-in
// as a host asks for them.
#include "Lv2TestHost.h"
#include "Lv2UiTestHost.h"
#include "XScreen.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <optional>

namespace
{
using vorn::test::Lv2TestHost;
using vorn::test::Lv2UiTestHost;

const juce::Colour headerGrey { 0xff373737 };

// Where the product's layout puts things in an editor of the default size, 1050 x 457: the values
// of the Drive and Low Cut knobs in the middle of their dials, and the Size slider's caption.
const juce::Point<int> driveValue { 481, 318 }, lowCutValue { 605, 318 }, sizeCaption { 584, 104 };

class Lv2EditorKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (screen.isAvailable()) << "no X display with the test extension";

        instance = host.instantiate();
        ASSERT_NE (instance, nullptr);

        ui = std::make_unique<Lv2UiTestHost> (host, *instance, 60, 60, 0xff00ff);
        ASSERT_TRUE (ui->isOpen()) << "the plug-in's UI did not open";
        ASSERT_TRUE (waitUntil ([&] { return ! ui->requests().empty() && grabWindow().getPixelAt (250, 10) == headerGrey; }));
        ASSERT_EQ (ui->windowSize(), ui->requests().front());
        ASSERT_EQ (ui->windowSize(), (Lv2UiTestHost::Size { 1050, 457 }));

        ui->takeKeyboardAtEachClick();
    }

    void TearDown() override
    {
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

    /** Lets the UI run until the condition holds, for at most a minute. */
    template <typename Condition>
    bool waitUntil (Condition&& condition)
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

    /** A click at a point of the editor. The host's window takes the keyboard at the press; the
        click is over once the editor's window has taken it back (as any click into it does). */
    void clickAt (juce::Point<int> inEditor)
    {
        const auto clicksBefore = ui->clicksTaken();
        screen.moveMouseTo ({ ui->x() + inEditor.x, ui->y() + inEditor.y });
        ui->idleFor (20);
        screen.pressLeftButton();
        screen.releaseLeftButton();
        ASSERT_TRUE (waitUntil ([&] { return ui->clicksTaken() > clicksBefore && screen.focusedWindow() == ui->uiWindow(); }))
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

        if (waitUntil ([&] { reported = valueOf (id); return reported.has_value() && std::abs (*reported - expected) < 1.0e-3f; }))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "typed \"" << text << "\" into " << id << ", which stays at "
                                             << (reported.has_value() ? juce::String (*reported) : juce::String ("?"));
    }

    Lv2TestHost host { VORN_LV2_BUNDLE, VORN_LV2_URI };
    vorn::test::XScreen screen;
    std::unique_ptr<Lv2TestHost::Instance> instance;
    std::unique_ptr<Lv2UiTestHost> ui;
};
} // namespace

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
