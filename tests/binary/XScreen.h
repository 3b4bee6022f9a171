#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn::test
{
/** What a user sees of the X server's screen and does on it, from outside every window: a plug-in
    editor draws into a window of its own, with a framework copy of its own, so neither a
    component snapshot nor the host's mouse sources reach it. Pixels are read back from the
    screen; the pointer moves and presses through the server's test extension, so the events
    arrive where the window system sends them. One connection of its own; message thread. */
class XScreen
{
public:
    XScreen();
    ~XScreen();

    /** Whether the display and its test extension could be reached. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** The screen's pixels in an area, in screen coordinates. */
    juce::Image grab (juce::Rectangle<int> screenArea);

    void moveMouseTo (juce::Point<int> screenPosition);
    void pressLeftButton();
    void releaseLeftButton();

    /** Types a text on the keyboard, one key (with Shift where the character needs it) per
        character; the window with the keyboard focus gets it. Characters the keyboard map has no
        key for are left out. */
    void typeText (const juce::String& text);

    /** Presses and releases one key, named by its X key symbol (XK_Return, XK_Escape, ...). */
    void pressKey (unsigned long keySymbol);

    /** The window that has the keyboard focus (none: 0). */
    unsigned long focusedWindow();

    /** Whether the window that has the keyboard focus is this one or lies inside it. */
    bool isKeyboardFocusWithin (unsigned long window);

private:
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (XScreen)
};
} // namespace vorn::test
