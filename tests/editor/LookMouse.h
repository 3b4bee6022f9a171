#pragma once

// Mouse input for the look-and-feel tests, delivered through the window's peer as the window system
// delivers it, so the framework's main mouse source hovers, presses, drags and releases exactly as
// with a real pointer (hover checks ask that source, not the event). WindowManagerAtoms.cpp makes
// windows possible on the bare virtual display.
#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn::test::look
{
/** Shows a component in a window of its own for the scope of a test. */
struct ScopedDesktopWindow
{
    explicit ScopedDesktopWindow (juce::Component& c, juce::Point<int> topLeft = { 40, 40 }) : component (c)
    {
        component.setTopLeftPosition (topLeft);
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
    }

    ~ScopedDesktopWindow()
    {
        if (component.isOnDesktop())
            component.removeFromDesktop();
    }

    juce::Component& component;
};

inline juce::int64 nextEventTime()
{
    // Strictly increasing, so wheel events and double-click timing never see duplicates.
    static juce::int64 last = 0;
    last = juce::jmax (last + 1, juce::Time::currentTimeMillis());
    return last;
}

/** One mouse event at a point in the component's own coordinates. The real pointer goes there
    too: components ask it, not the event, whether the mouse is over them. */
inline void sendMouse (juce::Component& c, juce::Point<float> local, juce::ModifierKeys mods)
{
    auto* peer = c.getPeer();

    if (peer == nullptr)
        return;

    const auto screen = c.localPointToGlobal (local);
    juce::Desktop::setMousePosition (screen.roundToInt());
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            nextEventTime());
}

inline void moveTo (juce::Component& c, juce::Point<float> local) { sendMouse (c, local, {}); }

inline void press (juce::Component& c, juce::Point<float> local,
                   juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
{
    sendMouse (c, local, {});
    sendMouse (c, local, button);
}

inline void dragTo (juce::Component& c, juce::Point<float> local,
                    juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
{
    sendMouse (c, local, button);
}

inline void release (juce::Component& c, juce::Point<float> local) { sendMouse (c, local, {}); }

inline void click (juce::Component& c, juce::Point<float> local)
{
    press (c, local);
    release (c, local);
}

inline void wheel (juce::Component& c, juce::Point<float> local, float deltaY)
{
    if (auto* peer = c.getPeer())
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        const auto screen = c.localPointToGlobal (local);
        juce::Desktop::setMousePosition (screen.roundToInt());
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen),
                                nextEventTime(), details);
    }
}

/** Moves the pointer to the far corner of the 1920 x 1080 test display, away from every test window. */
inline void moveAway (juce::Component& c)
{
    moveTo (c, c.getLocalPoint (nullptr, juce::Point<float> (1900.0f, 1060.0f)));
}
} // namespace vorn::test::look
