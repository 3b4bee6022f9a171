// Toggles and tab rows bound to parameters: state both ways, tooltips, radio groups, the
// identifiers the editor reports to the host, and choice values, driven by real mouse events.
#include "ControlTestSupport.h"
#include "MouseDriver.h"

#include "shared/editor/AnimatedTextButton.h"
#include "shared/editor/ComponentIgnoringRightButton.h"
#include "shared/editor/PluginToggleControl.h"
#include "shared/editor/TabAttachment.h"

#include <gtest/gtest.h>

#include <thread>

using bv::pluginCore::AnimatedTextButton;
using bv::pluginCore::ComponentIgnoringRightButton;
using bv::pluginCore::PluginToggleControl;
using bv::pluginCore::TabAttachment;
using vorn::test::HostSpy;
using vorn::test::MouseDriver;
using vorn::test::SpiedProcessor;
using vorn::test::TestWindow;

namespace
{
// The spied processor is declared first, so the "modEnabled" parameter exists when the toggle
// binds to it and outlives the toggle; the window is built after the container it shows and goes
// before it.
struct ToggleFixture : ::testing::Test
{
    ToggleFixture()
    {
        // The toggle sits at (20, 20), 120 by 30, inside a 400 by 200 container, so the button's
        // centre lands well inside the window the mouse driver sends events to.
        container.setSize (400, 200);
        toggle.setBounds (20, 20, 120, 30);
        container.addAndMakeVisible (toggle);
    }

    // The centre is taken in the button's own coordinates, because the mouse driver aims at the
    // button inside the control, not at the control.
    juce::Point<float> centre() const { return toggle.button->getLocalBounds().getCentre().toFloat(); }

    SpiedProcessor p;
    // The first tip is shown while the switch is off and the second while it is on, as the tests
    // below read them back: "Switch off" while on, "Switch on" while off.
    PluginToggleControl toggle { p.processor, "modEnabled", new juce::ToggleButton ("Mod"), "Switch on", "Switch off" };
    juce::Component container;
    TestWindow window { container };
    MouseDriver mouse;
};
} // namespace

// The parameter starts on, so the button starts toggled and fills the whole control.
TEST_F (ToggleFixture, StateFollowsTheParameterAndTheTooltipTheState)
{
    EXPECT_TRUE (toggle.button->getToggleState());
    EXPECT_EQ (toggle.button->getTooltip(), "Switch off");
    EXPECT_EQ (toggle.button->getBounds(), toggle.getLocalBounds());

    // The host switches it off.
    p.setFromHost ("modEnabled", 0.0f);
    EXPECT_FALSE (toggle.button->getToggleState());
    EXPECT_EQ (toggle.button->getTooltip(), "Switch on");

    // A click switches it on.
    p.host.clear();
    mouse.move (*toggle.button, centre());
    mouse.click (*toggle.button, centre());
    EXPECT_TRUE (toggle.button->getToggleState());
    EXPECT_EQ (p.value ("modEnabled"), 1.0f);
    EXPECT_EQ (toggle.button->getTooltip(), "Switch off");

    const auto index = p.indexOf ("modEnabled");
    EXPECT_EQ (p.host.count (HostSpy::begin, index), 1);
    EXPECT_EQ (p.host.count (HostSpy::end, index), 1);
    EXPECT_TRUE (p.host.changesInsideGestures (index));
}

// The toggle starts on: the press alone turns it off and writes 0, and the release does not toggle
// it a second time.
TEST_F (ToggleFixture, SwitchesOnMouseDown)
{
    mouse.move (*toggle.button, centre());
    mouse.down (*toggle.button, centre());
    EXPECT_FALSE (toggle.button->getToggleState());
    EXPECT_EQ (p.value ("modEnabled"), 0.0f);
    mouse.up (*toggle.button, centre());
    EXPECT_FALSE (toggle.button->getToggleState());
}

// The value set on another thread stays pending: the button keeps its old state until the
// attachment's pending change is applied, which the test calls directly instead of running the
// message loop.
TEST_F (ToggleFixture, AChangeOnAnotherThreadReachesTheButtonOnTheMessageThread)
{
    std::thread automation ([this] { p.setFromHost ("modEnabled", 0.0f); });
    automation.join();

    EXPECT_TRUE (toggle.button->getToggleState());
    toggle.attachment->applyPendingChange();
    EXPECT_FALSE (toggle.button->getToggleState());
    EXPECT_EQ (toggle.button->getTooltip(), "Switch on");
}

// Code that holds only the inner button can climb to its control with findParentComponentOfClass
// and read the identifier there.
TEST_F (ToggleFixture, ParameterIdIsReadableForTheHost)
{
    EXPECT_EQ (toggle.parameterId, "modEnabled");
    EXPECT_EQ (toggle.button->findParentComponentOfClass<PluginToggleControl>(), &toggle);
}

// The same tip is given for both states, so the tooltip cannot change. A right click leaves the
// state and value alone and sends the host no event, and a left click afterwards still switches
// the signal off.
TEST (PluginToggleControl, RightClickOnADryWetSwitchNeitherTogglesNorReachesTheParameter)
{
    SpiedProcessor p;
    PluginToggleControl dry (p.processor, "dryEnabled", new ComponentIgnoringRightButton<juce::ToggleButton> ("Dry"),
                             "Enable or disable the dry signal", "Enable or disable the dry signal");
    juce::Component container;
    container.setSize (200, 100);
    dry.setBounds (10, 10, 100, 30);
    container.addAndMakeVisible (dry);
    TestWindow window (container);
    MouseDriver mouse;
    const auto centre = dry.button->getLocalBounds().getCentre().toFloat();

    mouse.move (*dry.button, centre);
    mouse.click (*dry.button, centre, MouseDriver::right);
    EXPECT_TRUE (dry.button->getToggleState());
    EXPECT_EQ (p.value ("dryEnabled"), 1.0f);
    EXPECT_TRUE (p.host.events.empty());
    EXPECT_EQ (dry.button->getTooltip(), "Enable or disable the dry signal");

    mouse.click (*dry.button, centre);
    EXPECT_EQ (p.value ("dryEnabled"), 0.0f);
}

//==============================================================================
namespace
{
// The three buttons are members declared before the attachment, so they exist when it takes their
// addresses. Their bounds are set in the constructor body, after the attachment is built.
struct TabFixture : ::testing::Test
{
    TabFixture()
    {
        container.setSize (400, 100);
        int x = 10;

        // With x starting at 10 and a 100 step, the 80-wide buttons sit at 10, 110 and 210 with 20
        // pixels between them.
        for (auto* b : { &vinyl, &tape, &crackling })
        {
            b->setBounds (x, 10, 80, 30);
            container.addAndMakeVisible (*b);
            x += 100;
        }
    }

    void click (juce::Button& b) { mouse.click (b, b.getLocalBounds().getCentre().toFloat()); }

    // Gives the index of the first button that is on, or -1 when none is.
    int selected() const
    {
        const juce::Button* all[] = { &vinyl, &tape, &crackling };

        for (int i = 0; i < 3; ++i)
            if (all[i]->getToggleState())
                return i;

        return -1;
    }

    SpiedProcessor p;
    AnimatedTextButton vinyl { "Vinyl" }, tape { "Tape" }, crackling { "Crackling" };
    juce::Component container;
    TestWindow window { container };
    MouseDriver mouse;
    TabAttachment tabs { p.parameter ("noiseModeParamID"), { &vinyl, &tape, &crackling } };
};
} // namespace

TEST (TabAttachment, RadioGroupsComeFromTheIdentifierHash)
{
    EXPECT_EQ (TabAttachment::radioGroupFor ("noiseModeParamID"), 29606);
    EXPECT_EQ (TabAttachment::radioGroupFor ("vinylTypeParamID"), 48220);
    EXPECT_EQ (TabAttachment::radioGroupFor ("tapeTypeParamID"), 56735);
}

// Every button of a row gets the same group and carries the parameter's identifier as its
// component ID. The parameter's starting value selects button 0.
TEST_F (TabFixture, ButtonsCarryTheGroupAndTheParameterId)
{
    for (auto* b : { &vinyl, &tape, &crackling })
    {
        EXPECT_EQ (b->getRadioGroupId(), 29606);
        EXPECT_EQ (b->getComponentID(), "noiseModeParamID");
        EXPECT_TRUE (b->getClickingTogglesState());
    }

    EXPECT_EQ (selected(), 0);
}

// A button's index becomes the choice value: the third button writes 2, inside a single begin and
// end pair.
TEST_F (TabFixture, ClickingAButtonSelectsItsIndexInOneGesture)
{
    click (crackling);
    EXPECT_EQ (selected(), 2);
    EXPECT_EQ (p.value ("noiseModeParamID"), 2.0f);

    const auto index = p.indexOf ("noiseModeParamID");
    EXPECT_EQ (p.host.count (HostSpy::begin, index), 1);
    EXPECT_EQ (p.host.count (HostSpy::end, index), 1);
    EXPECT_TRUE (p.host.changesInsideGestures (index));

    // The button already on stays on, and the host hears nothing.
    p.host.clear();
    click (crackling);
    EXPECT_EQ (selected(), 2);
    EXPECT_TRUE (p.host.events.empty());

    // A right-click selects nothing.
    mouse.click (tape, tape.getLocalBounds().getCentre().toFloat(), MouseDriver::right);
    EXPECT_EQ (selected(), 2);
    EXPECT_TRUE (p.host.events.empty());
}

// A value set on the message thread selects its button at once, while one set on another thread
// waits for applyPendingChange.
TEST_F (TabFixture, ParameterValueSelectsTheButton)
{
    p.setFromHost ("noiseModeParamID", 1.0f);
    EXPECT_EQ (selected(), 1);

    std::thread automation ([this] { p.setFromHost ("noiseModeParamID", 2.0f); });
    automation.join();
    EXPECT_EQ (selected(), 1);
    tabs.applyPendingChange();
    EXPECT_EQ (selected(), 2);
}

// The row has three buttons: 1.5 and 2.5 both go to 2 and 0.5 to 0, because halves round to the
// even index. 3.0 and -1.0 fall outside indices 0 to 2 and leave button 0 on.
TEST_F (TabFixture, ChoiceValuesRoundHalvesToEvenAndIgnoreValuesOutsideTheRow)
{
    struct Case
    {
        float value;
        int selected;
    };

    // Starting from button 0 each time.
    for (const auto& c : { Case { 1.5f, 2 }, Case { 2.5f, 2 }, Case { 0.5f, 0 }, Case { 1.4f, 1 }, Case { 3.0f, 0 },
                           Case { -1.0f, 0 } })
    {
        // Button 0 is switched on without notification before each case, so a value that is
        // ignored shows as 0 and not as the previous case's result.
        vinyl.setToggleState (true, juce::dontSendNotification);
        tabs.parameterChangedCallback (c.value);
        EXPECT_EQ (selected(), c.selected) << c.value;
    }
}
