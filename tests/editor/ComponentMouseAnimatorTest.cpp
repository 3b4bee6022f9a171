// Hover animators: the progress that drawing code reads, driven by real mouse events through a
// window and by calling the animator's timer step directly.
#include "MouseDriver.h"

#include "shared/editor/AnimatedComponent.h"
#include "shared/editor/AnimatedTextButton.h"
#include "shared/editor/ComponentIgnoringRightButton.h"
#include "shared/editor/ComponentMouseAnimator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

using bv::pluginCore::AnimatedComponent;
using bv::pluginCore::AnimatedTextButton;
using bv::pluginCore::ComponentIgnoringRightButton;
using bv::pluginCore::ComponentMouseAnimator;
using bv::pluginCore::GenericComponentAnimator;
using vorn::test::MouseDriver;
using vorn::test::TestWindow;

namespace
{
// Counts each repaintComponent call while still passing it on to the base, so tests can check how
// many repaints a transition asked for, for example four for a full fade-in.
struct CountingAnimator : ComponentMouseAnimator
{
    void repaintComponent() override
    {
        ++repaints;
        ComponentMouseAnimator::repaintComponent();
    }

    // Calls since construction; tests compare either the total or the difference across one step.
    int repaints = 0;
};

// A window with room around the control, so that the mouse can leave it.
struct AnimatorFixture : ::testing::Test
{
    // The control sits at (50, 50) with size 100 x 40 inside a 300 x 200 container, so the whole
    // window has room around it. The control is added to the container before the animator
    // attaches to it.
    AnimatorFixture()
    {
        container.setSize (300, 200);
        control.setBounds (50, 50, 100, 40);
        container.addAndMakeVisible (control);
        animator.attachTo (&control);
    }

    // Both points are in the control's coordinates: (30, 20) lies within its 100 x 40 area, and
    // (-30, -30) maps to (20, 20) in the container, which is off the control but still inside the
    // window, so leaving it produces a real exit event.
    juce::Point<float> inside { 30.0f, 20.0f };
    juce::Point<float> outside { -30.0f, -30.0f };

    // Members are destroyed in reverse order: the window goes first, then the animator, and only
    // after that the control it watches.
    juce::Component container;
    juce::Component control;
    CountingAnimator animator;
    TestWindow window { container };
    MouseDriver mouse;
};
} // namespace

// With no mouse event yet, the progress reads 0 and no timer runs.
TEST_F (AnimatorFixture, UntouchedControlHasNoProgressAndRunsNoTimer)
{
    EXPECT_EQ (animator.getHoverProgress (control), 0.0f);
    EXPECT_FALSE (animator.isTimerRunning());
    EXPECT_EQ (animator.state, ComponentMouseAnimator::idle);
}

// Entering only starts the timer, so the progress stays at 0 until the first tick. Each tick then
// adds 0.25, and the fourth tick reaches 1.0, stops the timer and returns the state to idle, with
// one repaint per tick. Moving again inside the control starts nothing new.
TEST_F (AnimatorFixture, EnteringFadesInOverFourTicksAndStays)
{
    mouse.move (control, inside);
    EXPECT_EQ (animator.state, ComponentMouseAnimator::entered);
    EXPECT_TRUE (animator.isTimerRunning());
    EXPECT_EQ (animator.getHoverProgress (control), 0.0f);

    for (const float expected : { 0.25f, 0.5f, 0.75f, 1.0f })
    {
        animator.timerCallback();
        EXPECT_FLOAT_EQ (animator.getHoverProgress (control), expected);
    }

    EXPECT_FALSE (animator.isTimerRunning());
    EXPECT_EQ (animator.state, ComponentMouseAnimator::idle);
    EXPECT_EQ (animator.repaints, 4);

    mouse.move (control, inside + juce::Point<float> (5.0f, 2.0f));
    EXPECT_EQ (animator.getHoverProgress (control), 1.0f);
    EXPECT_FALSE (animator.isTimerRunning());
}

TEST_F (AnimatorFixture, ExitDuringTheFadeInFinishesItThenFadesOut)
{
    // Enter at 0 ms, tick at 40, leave at 60 (the exit restarts the timer's interval), then ticks
    // at 100, 140, 180 and 220 ms.
    mouse.move (control, inside);
    animator.timerCallback();
    EXPECT_FLOAT_EQ (animator.getHoverProgress (control), 0.25f);

    // The exit clears the hover token at once. The progress, however, keeps changing over the
    // following ticks.
    mouse.move (control, outside);
    EXPECT_EQ (animator.state, ComponentMouseAnimator::exited);
    EXPECT_EQ (animator.hoverToken, nullptr);

    // After the exit at 0.25, four ticks are expected to give 0.5, 0.75, 0.25 and then 0, at which
    // point the state is idle and the timer has stopped.
    for (const float expected : { 0.5f, 0.75f, 0.25f, 0.0f })
    {
        animator.timerCallback();
        EXPECT_FLOAT_EQ (animator.getHoverProgress (control), expected);
    }

    EXPECT_EQ (animator.state, ComponentMouseAnimator::idle);
    EXPECT_FALSE (animator.isTimerRunning());
}

// Six ticks are more than the four a fade-in needs, so the progress is already at 1.0 and the
// timer is idle when the press arrives.
TEST_F (AnimatorFixture, PressAfterALongHoverKeepsFullProgressAndRepaintsForATransition)
{
    mouse.move (control, inside);

    for (int i = 0; i < 6; ++i)
        animator.timerCallback();

    const auto repaintsBefore = animator.repaints;
    mouse.down (control, inside);
    EXPECT_EQ (animator.state, ComponentMouseAnimator::pressed);
    EXPECT_TRUE (animator.isTimerRunning());

    // During the press transition the progress stays at 1.0. Each of the four ticks still
    // repaints, and the timer stops after the fourth.
    for (int i = 0; i < 4; ++i)
    {
        animator.timerCallback();
        EXPECT_EQ (animator.getHoverProgress (control), 1.0f);
    }

    EXPECT_FALSE (animator.isTimerRunning());
    EXPECT_EQ (animator.repaints - repaintsBefore, 4);
    mouse.up (control, inside);
}

// A control whose fade has reached 1.0 reads 0 as soon as it or any ancestor is disabled; this
// holds in both cases tested.
TEST_F (AnimatorFixture, DisabledControlOrAncestorShowsNoHover)
{
    mouse.move (control, inside);

    for (int i = 0; i < 4; ++i)
        animator.timerCallback();

    ASSERT_EQ (animator.getHoverProgress (control), 1.0f);
    container.setEnabled (false);
    EXPECT_EQ (animator.getHoverProgress (control), 0.0f);
    container.setEnabled (true);
    control.setEnabled (false);
    EXPECT_EQ (animator.getHoverProgress (control), 0.0f);
}

// Hiding the control starts no timer. Showing it sets the state to shown and runs a transition
// that repaints on each tick, while the progress stays at 0 because the mouse never entered.
TEST_F (AnimatorFixture, ShowingAHiddenControlRunsOneTransitionWithRepaints)
{
    control.setVisible (false);
    EXPECT_FALSE (animator.isTimerRunning());

    control.setVisible (true);
    EXPECT_EQ (animator.state, ComponentMouseAnimator::shown);

    int ticks = 0;

    // The cap of 10 ticks makes a timer that never stops fail the count instead of looping
    // forever.
    while (animator.isTimerRunning() && ticks < 10)
    {
        animator.timerCallback();
        ++ticks;
    }

    EXPECT_EQ (ticks, 4);
    EXPECT_EQ (animator.repaints, 4);
    EXPECT_EQ (animator.getHoverProgress (control), 0.0f);
}

// attachTo (nullptr) detaches the animator, so a later move over the control sets no token and
// starts no timer.
TEST_F (AnimatorFixture, DetachingStopsWatching)
{
    animator.attachTo (nullptr);
    mouse.move (control, inside);
    EXPECT_EQ (animator.hoverToken, nullptr);
    EXPECT_FALSE (animator.isTimerRunning());
}

// The slider's text box is a child Label. Moving from the slider onto that child keeps both the
// token and the entered state. Moving to (5, 5) in the container, which is outside the slider at
// (20, 20), clears the token and sets the state to exited.
TEST (ComponentMouseAnimator, MovingOntoAChildOfTheControlIsNoExit)
{
    juce::Component container;
    container.setSize (300, 200);
    AnimatedComponent<juce::Slider> slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow);
    slider.setBounds (20, 20, 200, 100);
    container.addAndMakeVisible (slider);
    slider.animator.attachTo (&slider);
    TestWindow window (container);
    MouseDriver mouse;

    // Returns the first Label child of the slider, or null if there is none, which the assertion
    // below then reports.
    auto* textBox = [&]() -> juce::Component*
    {
        for (auto* child : slider.getChildren())
            if (dynamic_cast<juce::Label*> (child) != nullptr)
                return child;
        return nullptr;
    }();
    ASSERT_NE (textBox, nullptr);

    mouse.move (slider, { 100.0f, 10.0f });
    ASSERT_NE (slider.animator.hoverToken, nullptr);

    mouse.move (*textBox, textBox->getLocalBounds().getCentre().toFloat());
    EXPECT_NE (slider.animator.hoverToken, nullptr);
    EXPECT_EQ (slider.animator.state, ComponentMouseAnimator::entered);

    mouse.move (container, { 5.0f, 5.0f });
    EXPECT_EQ (slider.animator.hoverToken, nullptr);
    EXPECT_EQ (slider.animator.state, ComponentMouseAnimator::exited);
}

// Drawing code holding only a Component reaches the animator through a dynamic_cast to
// GenericComponentAnimator; for a plain TextButton the cast yields null. A newly built button is
// attached to nothing and steps every 40 ms.
TEST (ComponentMouseAnimator, DrawingCodeFindsTheAnimatorOfAnAnimatedControl)
{
    AnimatedTextButton button ("Type A");
    juce::TextButton plain ("Type B");
    const juce::Component& asComponent = button;
    const juce::Component& plainAsComponent = plain;

    const auto* found = dynamic_cast<const GenericComponentAnimator*> (&asComponent);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (&found->animator, &button.animator);
    EXPECT_EQ (dynamic_cast<const GenericComponentAnimator*> (&plainAsComponent), nullptr);
    EXPECT_EQ (button.getButtonText(), "Type A");
    EXPECT_EQ (button.animator.timerStepMs, 40);
    EXPECT_EQ (button.animator.component.get(), nullptr);
}

// A right press still drives the animator into the pressed state, but it leaves the button up,
// untoggled and without an onClick call. A later left click both toggles the button and clicks it
// once.
TEST (ComponentMouseAnimator, RightClickOnATextButtonNeitherPressesNorTogglesButStillAnimates)
{
    juce::Component container;
    container.setSize (300, 200);
    AnimatedTextButton button ("Type A");
    button.setClickingTogglesState (true);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    button.setBounds (50, 50, 100, 30);
    container.addAndMakeVisible (button);
    button.animator.attachTo (&button);
    TestWindow window (container);
    MouseDriver mouse;

    mouse.move (button, { 10.0f, 10.0f });
    mouse.down (button, { 10.0f, 10.0f }, MouseDriver::right);
    EXPECT_EQ (button.animator.state, ComponentMouseAnimator::pressed);
    EXPECT_FALSE (button.isDown());
    mouse.up (button, { 10.0f, 10.0f });
    EXPECT_FALSE (button.isDown());
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (clicks, 0);

    mouse.click (button, { 10.0f, 10.0f });
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (clicks, 1);
}

// Which presses a control ignores on this platform, by the framework's named modifiers.
struct ModifierCase
{
    // Used in failure messages and, with spaces replaced, as the test's name.
    const char* name;
    // Key modifiers and mouse-button modifiers together in one mask; the test below splits them
    // apart.
    int flags;
    // Whether the filter is expected to drop the press, so that the toggle does not flip.
    bool ignored;
};

class ModifierHandling : public ::testing::TestWithParam<ModifierCase>
{
};

// The static filter is checked on its own first; then a real click is sent through a window to
// confirm that the press reaches the toggle only when the filter lets it pass.
TEST_P (ModifierHandling, PressReachesTheButtonOnlyWhenNotFiltered)
{
    const auto& c = GetParam();
    EXPECT_EQ (ComponentIgnoringRightButton<juce::TextButton>::isIgnoredClick (juce::ModifierKeys (c.flags)), c.ignored)
        << c.name;

    juce::Component container;
    container.setSize (200, 100);
    ComponentIgnoringRightButton<juce::ToggleButton> toggle ("Dry");
    toggle.setBounds (10, 10, 100, 30);
    container.addAndMakeVisible (toggle);
    TestWindow window (container);
    MouseDriver mouse;

    // The mask is split so that keys are held and buttons are clicked; for example, "ctrl right"
    // yields keys = ctrlModifier and buttons = rightButtonModifier.
    const auto keys = c.flags & ~juce::ModifierKeys::allMouseButtonModifiers;
    const auto buttons = c.flags & juce::ModifierKeys::allMouseButtonModifiers;
    mouse.holdKeys (keys);
    mouse.move (toggle, { 20.0f, 15.0f });
    mouse.click (toggle, { 20.0f, 15.0f }, buttons);
    // Releases the held keys after the click.
    mouse.holdKeys (0);

    // The toggle flips exactly when the press was not ignored.
    EXPECT_EQ (toggle.getToggleState(), ! c.ignored) << c.name;
}

INSTANTIATE_TEST_SUITE_P (
    Linux, ModifierHandling,
    ::testing::Values (
        ModifierCase { "left", juce::ModifierKeys::leftButtonModifier, false },
        ModifierCase { "right", juce::ModifierKeys::rightButtonModifier, true },
        ModifierCase { "middle", juce::ModifierKeys::middleButtonModifier, false },
        ModifierCase { "shift left", juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier, false },
        // On Linux a control-click is no popup-menu click, and command is the control key.
        ModifierCase { "ctrl left", juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier, false },
        ModifierCase { "command left", juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier, false },
        ModifierCase { "alt left", juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier, false },
        ModifierCase { "ctrl alt command left",
                       juce::ModifierKeys::ctrlAltCommandModifiers | juce::ModifierKeys::leftButtonModifier, true },
        ModifierCase { "ctrl right", juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier, true }),
    [] (const ::testing::TestParamInfo<ModifierCase>& row)
    {
        // Test names may contain only letters, digits and underscores, so "shift left" becomes
        // "shift_left".
        return juce::String (row.param.name).replaceCharacter (' ', '_').toStdString();
    });

TEST (ComponentMouseAnimator, RemovesItsListenersWhenDestroyed)
{
    juce::Component container;
    container.setSize (300, 200);
    auto control = std::make_unique<juce::Component>();
    control->setBounds (50, 50, 100, 40);
    container.addAndMakeVisible (*control);
    TestWindow window (container);
    MouseDriver mouse;

    // The animator lives in storage that is overwritten after its destructor: a listener left
    // behind on the control would be called through garbage and crash.
    alignas (ComponentMouseAnimator) unsigned char storage[sizeof (ComponentMouseAnimator)];
    // Constructing the animator in place lets the test call its destructor by hand and then
    // overwrite the very bytes it occupied.
    auto* animator = new (storage) ComponentMouseAnimator();
    animator->attachTo (control.get());
    mouse.move (*control, { 10.0f, 10.0f });
    ASSERT_NE (animator->hoverToken, nullptr);
    animator->~ComponentMouseAnimator();
    std::memset (storage, 0xa5, sizeof (storage));

    // Each step sends a different event to the control (move, click, exit, hide, show and
    // deletion), and any of them would reach a listener that had been left registered.
    mouse.move (*control, { 20.0f, 10.0f });
    mouse.click (*control, { 20.0f, 10.0f });
    mouse.move (container, { 5.0f, 5.0f });
    control->setVisible (false);
    control->setVisible (true);
    control.reset();
    SUCCEED();
}

// Here the animator watches the very control that owns it, so both are destroyed together when the
// block ends.
TEST (ComponentMouseAnimator, AnimatedControlAttachedToItselfIsDestroyedCleanly)
{
    juce::Component container;
    container.setSize (300, 200);
    TestWindow window (container);
    MouseDriver mouse;

    {
        AnimatedComponent<juce::Component> control;
        control.setBounds (50, 50, 100, 40);
        container.addAndMakeVisible (control);
        control.animator.attachTo (&control);
        mouse.move (control, { 10.0f, 10.0f });
        EXPECT_NE (control.animator.hoverToken, nullptr);
    }

    // This move passes over the place where the destroyed control was. Nothing of it may still
    // receive events.
    mouse.move (container, { 5.0f, 5.0f });
    SUCCEED();
}
