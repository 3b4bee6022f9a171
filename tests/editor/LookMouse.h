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
} // namespace vorn::test::look
