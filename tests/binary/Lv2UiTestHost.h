#pragma once

#include "Lv2TestHost.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <vector>

namespace vorn::test
{
/** A host window for the plug-in's X11 UI, as a host embeds it without suil (Qtractor does): a
    top-level window of the test's own, filled with a background of its own, that the UI's window
    is a child of. The host drives the UI through its idle interface, on the calling thread.

    Its window takes the first size the UI asks for through the resize feature and never gets
    smaller than that: a later, smaller request leaves it as it is, a larger one grows it. The
    host does not tell the UI about it, and sizes the UI's window only when the user resizes the
    host's (resizeWindow).

    Opens its own connection to the display; message thread only. */
class Lv2UiTestHost
{
public:
    struct Size
    {
        int width = 0, height = 0;
        bool operator== (const Size& other) const { return width == other.width && height == other.height; }
        bool operator!= (const Size& other) const { return ! operator== (other); }
    };

    /** Opens the plug-in's UI for the instance in a window at (x, y) on the screen, whose own
        background has the colour 0xRRGGBB. */
    Lv2UiTestHost (Lv2TestHost& host, Lv2TestHost::Instance& instance, int x, int y, uint32_t backgroundRgb);
    ~Lv2UiTestHost();

    Lv2UiTestHost (const Lv2UiTestHost&) = delete;
    Lv2UiTestHost& operator= (const Lv2UiTestHost&) = delete;

    /** Whether the display, the UI's binary and the UI itself could be reached. */
    bool isOpen() const noexcept { return uiHandle != nullptr; }

    /** Calls the UI's idle callback for a while, as a host's timer does: the plug-in handles its
        window's events and paints then. */
    void idleFor (int milliseconds);

    int x() const noexcept { return windowX; }
    int y() const noexcept { return windowY; }
    Size windowSize() const noexcept { return size; }

    /** The sizes the UI asked for through the host's resize feature, in order. */
    const std::vector<Size>& requests() const noexcept { return requested; }

    /** The user gives the host's window a new size; the host gives the UI's window the same one
        (as suil does), without telling the UI through its resize interface. */
    void resizeWindow (Size newSize);

    /** From now on the host's window takes the keyboard focus at every click into the UI, before
        the UI sees the click, as Qtractor's window does under a window manager that focuses the
        window clicked (openbox): the UI's window loses the focus to the host's, then gets the
        press, and may take the focus back. */
    void takeKeyboardAtEachClick();

    /** The clicks at which the host's window took the keyboard so far. */
    int clicksTaken() const noexcept { return numClicksTaken; }

    /** The X window of the UI, which the host's window holds. */
    unsigned long uiWindow() const noexcept { return (unsigned long) reinterpret_cast<uintptr_t> (uiWidget); }
    unsigned long hostWindow() const noexcept { return window; }

private:
    static int resizeRequested (LV2UI_Feature_Handle handle, int width, int height);
    void setWindowSize (Size newSize);
    void handleHostEvents();

    void* display = nullptr;
    unsigned long window = 0;
    int windowX = 0, windowY = 0;
    Size size { 1, 1 };
    std::vector<Size> requested;
    bool takesKeyboardAtClicks = false;
    int numClicksTaken = 0;

    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle uiHandle = nullptr;
    LV2UI_Widget uiWidget = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Resize resizeFeatureData { this, resizeRequested };
};
} // namespace vorn::test
