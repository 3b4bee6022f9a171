/*
 * Drives timed transitions for one watched component: mouse and visibility events choose a state
 * through enterState, which zeroes that state's counter and starts the timer, and each tick
 * advances every counter by timerStepMs and repaints until all reach their durations, then returns
 * to idle and stops the timer. Hover is tracked by whether a HoverToken exists, so each entered
 * transition is paired with one exited. Durations stay 0 until attachTo sets them.
 */
#include "shared/editor/ComponentMouseAnimator.h"

namespace bv::pluginCore
{
ComponentMouseAnimator::HoverToken::HoverToken (ComponentMouseAnimator& owner) : animator (owner)
{
    animator.enterState (entered);
}

ComponentMouseAnimator::HoverToken::~HoverToken() { animator.enterState (exited); }

//==============================================================================
ComponentMouseAnimator::~ComponentMouseAnimator()
{
    // The token goes first so that its exit is recorded while the component is still referenced;
    // its destructor calls enterState, which starts the timer that is stopped below.
    hoverToken.reset();

    // Inside an animated control this object dies before the component part of the same object,
    // which would otherwise still call these listeners while it is destroyed.
    stopWatching();
    component = nullptr;
    stopTimer();
}

void ComponentMouseAnimator::stopWatching()
{
    if (auto* watched = component.get())
    {
        watched->removeMouseListener (this);
        watched->removeComponentListener (this);
    }
}

void ComponentMouseAnimator::attachTo (juce::Component* componentToWatch)
{
    stopTimer();
    stopWatching();
    component = componentToWatch;

    if (componentToWatch != nullptr)
    {
        // Events over the control's children count as over the control.
        componentToWatch->addMouseListener (this, true);
        componentToWatch->addComponentListener (this);
    }

    // Idle is skipped and keeps a duration of 0. Setting each counter equal to its duration marks
    // the transition finished, so a new attachment shows no leftover fade: 160 of 160 gives
    // progress 1.
    for (int i = entered; i < numStates; ++i)
    {
        elapsedMs[(size_t) i] = transitionMs;
        durationMs[(size_t) i] = transitionMs;
    }
}

void ComponentMouseAnimator::enterState (int newState)
{
    // Entering the state already current restarts neither its counter nor the timer.
    if (state == newState)
        return;

    elapsedMs[(size_t) newState] = 0;
    state = newState;
    startTimer (timerStepMs);
}

void ComponentMouseAnimator::timerCallback()
{
    bool allComplete = true;

    for (int i = 0; i < numStates; ++i)
    {
        // Finished counters keep growing too; idle's duration of 0 never holds back completion.
        elapsedMs[(size_t) i] += timerStepMs;
        allComplete = allComplete && elapsedMs[(size_t) i] >= durationMs[(size_t) i];
    }

    // From 0 at 40 ms steps, a 160 ms transition completes on the fourth tick; the repaint below
    // still runs once more so the end state is drawn.
    if (allComplete && state != idle)
    {
        state = idle;
        stopTimer();
    }

    repaintComponent();
}

void ComponentMouseAnimator::repaintComponent()
{
    if (auto* watched = component.get())
        watched->repaint();
}

void ComponentMouseAnimator::mouseEnter (const juce::MouseEvent&)
{
    if (hoverToken == nullptr)
        hoverToken = std::make_unique<HoverToken> (*this);
}

void ComponentMouseAnimator::mouseExit (const juce::MouseEvent&)
{
    auto* watched = component.get();

    // Moving from the control onto one of its own children is no exit.
    if (watched == nullptr || watched->isMouseOverOrDragging (true))
        return;

    hoverToken.reset();
}

void ComponentMouseAnimator::mouseDown (const juce::MouseEvent&) { enterState (pressed); }

void ComponentMouseAnimator::mouseUp (const juce::MouseEvent&) { enterState (released); }

void ComponentMouseAnimator::componentVisibilityChanged (juce::Component& changed)
{
    // Only becoming visible starts the shown transition; hiding starts nothing.
    if (changed.isVisible())
        enterState (shown);
}

float ComponentMouseAnimator::getHoverProgress (const juce::Component& control) const
{
    if (! control.isEnabled())
        return 0.0f;

    const auto progressOf = [this] (int s)
    {
        const auto duration = durationMs[(size_t) s];
        // A zero duration counts as finished, so an animator that was never attached falls through
        // to the token test.
        return duration > 0 ? (float) elapsedMs[(size_t) s] / (float) duration : 1.0f;
    };

    // The fade-in takes precedence: entered at 80 of 160 gives 0.5; once it is complete, exited at
    // 40 of 160 gives 0.75.
    if (state != idle)
    {
        if (const auto in = progressOf (entered); in < 1.0f)
            return in;

        if (const auto out = progressOf (exited); out < 1.0f)
            return 1.0f - out;
    }

    return hoverToken != nullptr ? 1.0f : 0.0f;
}
} // namespace bv::pluginCore
