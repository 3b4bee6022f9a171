/*
 * Drives the X server from outside any window. It reads screen pixels back, and it moves the
 * pointer, clicks and types through the XTest extension. The constructor opens a display
 * connection and keeps it only when XTest is present. When it isn't, every other method returns
 * early or returns an empty value. Each injected event is followed by XSync so that it has reached
 * the server before the caller checks its effect, and keyboard-focus queries walk the X window
 * tree upwards from the focused window.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace vorn::test
{
namespace
{
    ::Display* asDisplay (void* d) { return static_cast<::Display*> (d); }
} // namespace

XScreen::XScreen()
{
    auto* d = XOpenDisplay (nullptr);

    // With no reachable server the object stays unavailable, with display still null.
    if (d == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // Without XTest no input can be faked, so the connection is closed rather than kept.
    if (! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (d);
        return;
    }

    display = d;
}

XScreen::~XScreen()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

juce::Image XScreen::grab (juce::Rectangle<int> area)
{
    if (display == nullptr || area.isEmpty())
        return {};

    auto* d = asDisplay (display);
    // Flushing first makes the capture reflect requests already sent on this connection.
    XSync (d, False);
    auto* xImage = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                              (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (xImage == nullptr)
        return {};

    // The alpha of every pixel is forced to 0xff below, so the image is fully opaque.
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // Each channel is masked out of the server pixel and shifted down to 8 bits. With
            // masks 0xff0000, 0xff00 and 0xff, the pixel 0x336699 gives red 0x33, green 0x66 and
            // blue 0x99.
            const auto pixel = XGetPixel (xImage, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & xImage->red_mask) >> 16),
                                                  (juce::uint8) ((pixel & xImage->green_mask) >> 8),
                                                  (juce::uint8) (pixel & xImage->blue_mask), (juce::uint8) 0xff));
        }

    XDestroyImage (xImage);
    return image;
}

void XScreen::moveMouseTo (juce::Point<int> position)
{
    if (display == nullptr)
        return;

    // Screen -1 tells XTest to use the screen the pointer is currently on.
    XTestFakeMotionEvent (asDisplay (display), -1, position.x, position.y, CurrentTime);
    XSync (asDisplay (display), False);
}

void XScreen::pressLeftButton()
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (asDisplay (display), 1, True, CurrentTime);
    XSync (asDisplay (display), False);
}

void XScreen::releaseLeftButton()
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (asDisplay (display), 1, False, CurrentTime);
    XSync (asDisplay (display), False);
}

namespace
{
    void fakeKey (::Display* d, KeyCode key, bool shifted)
    {
        // Left Shift's keycode is looked up from the current keyboard map on every call and
        // pressed around the key only when asked.
        const auto shift = XKeysymToKeycode (d, XK_Shift_L);

        if (shifted)
            XTestFakeKeyEvent (d, shift, True, CurrentTime);

        // Press and release together make each call one complete keystroke.
        XTestFakeKeyEvent (d, key, True, CurrentTime);
        XTestFakeKeyEvent (d, key, False, CurrentTime);

        if (shifted)
            XTestFakeKeyEvent (d, shift, False, CurrentTime);

        XSync (d, False);
    }
} // namespace

void XScreen::typeText (const juce::String& text)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);

    for (const auto character : text)
    {
        // Latin-1 characters are their own key symbols.
        const auto symbol = (KeySym) character;
        const auto key = XKeysymToKeycode (d, symbol);

        // Keycode 0 means the keyboard map has no key for that symbol, so the character is
        // dropped.
        if (key == 0)
            continue;

        // Shift is held when the key's unshifted symbol (group 0, level 0) differs from the wanted
        // one. On a usual map, 'A' shares its key with 'a', so it gets Shift.
        fakeKey (d, key, XkbKeycodeToKeysym (d, key, 0, 0) != symbol);
    }
}

void XScreen::pressKey (unsigned long keySymbol)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);

    // A symbol the map has no key for is ignored without any event.
    if (const auto key = XKeysymToKeycode (d, (KeySym) keySymbol); key != 0)
        fakeKey (d, key, false);
}

unsigned long XScreen::focusedWindow()
{
    if (display == nullptr)
        return 0;

    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus (asDisplay (display), &focus, &revertTo);
    // PointerRoot focus follows the pointer rather than naming a window, so it is reported as 0,
    // the same as no focus.
    return focus == PointerRoot ? 0 : (unsigned long) focus;
}

bool XScreen::isKeyboardFocusWithin (unsigned long window)
{
    auto* d = asDisplay (display);

    // A null display ends the loop at once, so the result is then false.
    for (auto w = (Window) focusedWindow(); w != 0 && d != nullptr;)
    {
        if (w == (Window) window)
            return true;

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;

        // A failed query, such as one for a window destroyed meanwhile, ends the search with
        // false.
        if (XQueryTree (d, w, &root, &parent, &children, &numChildren) == 0)
            return false;

        // XQueryTree allocates the child list, which is not needed, so it is freed straight away.
        if (children != nullptr)
            XFree (children);

        // The walk stops above a top-level window, since reaching the root means the focus lies
        // outside the target.
        w = parent == root ? 0 : parent;
    }

    return false;
}
} // namespace vorn::test
