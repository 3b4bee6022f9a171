#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vorn::test
{
/** A window on the (virtual) display that holds a component under test, so that mouse events can
    reach it the way they do in a host: through the window's peer and the desktop's mouse source,
    with enter and exit events, mouse listeners and drags included. */
class TestWindow
{
public:
    explicit TestWindow (juce::Component& contentToShow, juce::Point<int> screenPosition = { 100, 100 })
        : content (contentToShow)
    {
        content.setTopLeftPosition (screenPosition);
        content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        content.setVisible (true);
    }

    ~TestWindow()
    {
        if (content.isOnDesktop())
            content.removeFromDesktop();
    }

    juce::Component& content;
};

/** Sends mouse events to the window that holds a component, as the window system would: the
    real pointer is moved there too (components ask it whether the mouse is over them) and the
    framework's current modifiers follow the buttons. */
class MouseDriver
{
public:
    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    static constexpr auto right = juce::ModifierKeys::rightButtonModifier;

    void move (juce::Component& target, juce::Point<float> local)
    {
        send (target, local, heldKeys);
    }

    void down (juce::Component& target, juce::Point<float> local, int buttonAndKeys = left)
    {
        // Presses far apart in time, so that no two of them make a double click by accident.
        time += 1000;
        buttons = buttonAndKeys;
        send (target, local, buttons);
    }

    void drag (juce::Component& target, juce::Point<float> local) { send (target, local, buttons); }

    void up (juce::Component& target, juce::Point<float> local)
    {
        buttons = 0;
        send (target, local, heldKeys);
    }

    void click (juce::Component& target, juce::Point<float> local, int buttonAndKeys = left)
    {
        down (target, local, buttonAndKeys);
        up (target, local);
    }

    void doubleClick (juce::Component& target, juce::Point<float> local, int buttonAndKeys = left)
    {
        click (target, local, buttonAndKeys);
        buttons = buttonAndKeys;
        time += 50;
        send (target, local, buttons);
        up (target, local);
    }

    /** A drag from one point to another in a few steps, pressed at the first and released at the
        last. */
    void dragAlong (juce::Component& target, juce::Point<float> from, juce::Point<float> to,
                    int buttonAndKeys = left, int steps = 8)
    {
        move (target, from);
        down (target, from, buttonAndKeys);

        for (int i = 1; i <= steps; ++i)
            drag (target, from + (to - from) * ((float) i / (float) steps));

        up (target, to);
    }

    /** Turns the mouse wheel over a point. */
    void wheel (juce::Component& target, juce::Point<float> local, float deltaY)
    {
        auto* peer = target.getPeer();
        jassert (peer != nullptr);

        if (peer == nullptr)
            return;

        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;

        const auto screen = target.localPointToGlobal (local);
        juce::Desktop::setMousePosition (screen.roundToInt());
        time += 10;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen), time,
                                details);
    }

    /** Moves the pointer to the far corner of the 1920 x 1080 test display, away from every test
        window. */
    void moveAway (juce::Component& target)
    {
        move (target, target.getLocalPoint (nullptr, juce::Point<float> (1900.0f, 1060.0f)));
    }

    /** Modifier keys (shift, ctrl, alt) held during the next events. */
    void holdKeys (int keys) { heldKeys = keys; }

    /** Types a text on the keyboard into the window that holds a component, one key per
        character, as the window system hands typed keys to the component with the focus. */
    void type (juce::Component& target, const juce::String& text)
    {
        for (auto character : text)
            pressKey (target, juce::KeyPress ((int) character, juce::ModifierKeys (heldKeys), character));
    }

    /** Presses one key (return, escape, ...) in the window that holds a component. */
    void pressKey (juce::Component& target, const juce::KeyPress& key)
    {
        auto* peer = target.getPeer();
        jassert (peer != nullptr);

        if (peer != nullptr)
            peer->handleKeyPress (key);
    }

private:
    void send (juce::Component& target, juce::Point<float> local, int flags)
    {
        auto* peer = target.getPeer();
        jassert (peer != nullptr);

        if (peer == nullptr)
            return;

        const auto screen = target.localPointToGlobal (local);
        juce::Desktop::setMousePosition (screen.roundToInt());

        const juce::ModifierKeys mods (flags | heldKeys);
        juce::ModifierKeys::currentModifiers = mods;
        time += 10;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (screen), mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
    int buttons = 0;
    int heldKeys = 0;
};
} // namespace vorn::test
