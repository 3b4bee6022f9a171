#pragma once

// The look-and-feel tests' short names for mouse input: one pointer for all of them, driven
// through the window's peer as the window system drives it (see MouseDriver.h).
#include "MouseDriver.h"

namespace vorn::test::look
{
using ScopedDesktopWindow = TestWindow;

inline MouseDriver& mouse()
{
    static MouseDriver driver;
    return driver;
}

inline void moveTo (juce::Component& c, juce::Point<float> local) { mouse().move (c, local); }

inline void press (juce::Component& c, juce::Point<float> local, int button = MouseDriver::left)
{
    mouse().move (c, local);
    mouse().down (c, local, button);
}

inline void dragTo (juce::Component& c, juce::Point<float> local) { mouse().drag (c, local); }
inline void release (juce::Component& c, juce::Point<float> local) { mouse().up (c, local); }

inline void click (juce::Component& c, juce::Point<float> local)
{
    press (c, local);
    release (c, local);
}

inline void wheel (juce::Component& c, juce::Point<float> local, float deltaY) { mouse().wheel (c, local, deltaY); }
inline void moveAway (juce::Component& c) { mouse().moveAway (c); }
inline void type (juce::Component& c, const juce::String& text) { mouse().type (c, text); }
inline void pressKey (juce::Component& c, int keyCode) { mouse().pressKey (c, juce::KeyPress (keyCode)); }

/** A panel shown in a window of the display for as long as this lives, with the pointer away from
    it when it opens and again before it closes, so no hover lingers into the next test. Declared
    after what the panel holds, it goes first. */
class ShownPanel
{
public:
    explicit ShownPanel (juce::Component& panel) : window (panel) { moveAway (panel); }
    ~ShownPanel() { moveAway (window.content); }

private:
    ScopedDesktopWindow window;
};
} // namespace vorn::test::look
