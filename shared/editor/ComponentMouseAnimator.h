#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace bv::pluginCore
{
/** Watches one component's mouse and visibility events and counts the time spent in the state it
    entered last, repainting the component on every tick while a transition runs. Drawing code
    turns the counters into a hover progress between 0 and 1 (getHoverProgress).

    Message thread only. The timer runs only while a transition is incomplete. */
class ComponentMouseAnimator : public juce::Timer,
                               public juce::MouseListener,
                               public juce::ComponentListener
{
public:
    /** Indices into elapsedMs and durationMs. */
    enum State
    {
        idle = 0,
        entered,
        exited,
        pressed,
        released,
        shown,
        numStates
    };

    /** Exists exactly while the mouse is over the component: creating it enters `entered`,
        destroying it enters `exited`, so every entry is matched by one exit. */
    class HoverToken
    {
    public:
        explicit HoverToken (ComponentMouseAnimator& owner);
        ~HoverToken();

    private:
        ComponentMouseAnimator& animator;
        JUCE_DECLARE_NON_COPYABLE (HoverToken)
    };

    ComponentMouseAnimator() = default;
    ~ComponentMouseAnimator() override;

    void timerCallback() override;

    /** Repaints the whole attached component, when it still exists. */
    virtual void repaintComponent();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void componentVisibilityChanged (juce::Component&) override;

    /** Watches another component (null only detaches). Every transition starts out complete. */
    void attachTo (juce::Component* componentToWatch);

    /** The hover progress of a control drawn with this animator: 0 when the control or one of its
        ancestors is disabled; else the running fade-in, then the running fade-out, else 1 while
        the mouse is over the component and 0 when it is not. */
    float getHoverProgress (const juce::Component& control) const;

    juce::WeakReference<juce::Component> component;
    int timerStepMs = 40;
    std::array<int, numStates> elapsedMs {};
    std::array<int, numStates> durationMs {};
    int state = idle;
    std::unique_ptr<HoverToken> hoverToken;

private:
    void enterState (int newState);
    void stopWatching();

    static constexpr int transitionMs = 160;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentMouseAnimator)
};
} // namespace bv::pluginCore
