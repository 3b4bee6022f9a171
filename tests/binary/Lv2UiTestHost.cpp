/*
 * Hosts an LV2 plug-in's X11 UI in a window of its own. The constructor opens a display connection
 * and maps an override-redirect window. It then loads the UI binary, picks the descriptor whose
 * URI matches the plug-in's first UI and instantiates it with that window as parent. The UI
 * reports its sizes through resizeRequested, which records each request and grows the host window.
 * idleFor pumps the host's events, the UI's idle callback and the X connection on the calling
 * thread. The destructor idles once more, cleans up the UI, then destroys the window, closes the
 * display and unloads the library, in that order.
 */
#include "Lv2UiTestHost.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <dlfcn.h>

namespace vorn::test
{
namespace
{
    ::Display* asDisplay (void* d) { return static_cast<::Display*> (d); }

    // Turns a file URI into a local path. It returns an empty string when lilv cannot parse the
    // URI, and frees lilv's copy so that only the std::string remains.
    std::string pathOf (const LilvNode* fileUri)
    {
        char* parsed = lilv_file_uri_parse (lilv_node_as_uri (fileUri), nullptr);

        if (parsed == nullptr)
            return {};

        std::string path (parsed);
        lilv_free (parsed);
        return path;
    }

    // A write callback that drops every port write: the UI's changes reach nothing through this
    // host.
    void writeNothing (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}
} // namespace

Lv2UiTestHost::Lv2UiTestHost (Lv2TestHost& host, Lv2TestHost::Instance& instance, int x, int y, uint32_t backgroundRgb)
    : windowX (x), windowY (y)
{
    // A null name means the DISPLAY environment variable. Without a display, uiHandle stays null,
    // so isOpen is false, and every other member skips its X calls.
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return;

    display = d;
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), x, y, (unsigned int) size.width, (unsigned int) size.height, 0,
                                  BlackPixel (d, DefaultScreen (d)), backgroundRgb);

    // The display has no window manager: the window stays where it is put.
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    XChangeWindowAttributes (d, window, CWOverrideRedirect, &attributes);
    XMapWindow (d, window);
    // XSync waits until the server has mapped the window, so the UI instantiated below gets a
    // parent that already exists.
    XSync (d, False);

    // The plug-in's one X11 UI, from the binary the description names.
    auto* uis = lilv_plugin_get_uis (host.plugin());
    const LilvUI* ui = nullptr;

    // Only the first UI the plug-in lists is taken: the loop breaks after one pass.
    LILV_FOREACH (uis, i, uis)
    {
        ui = lilv_uis_get (uis, i);
        break;
    }

    if (ui != nullptr)
    {
        const auto uiUri = std::string (lilv_node_as_uri (lilv_ui_get_uri (ui)));
        const auto binary = pathOf (lilv_ui_get_binary_uri (ui));
        const auto bundle = pathOf (lilv_ui_get_bundle_uri (ui));

        // RTLD_LOCAL keeps the UI binary's symbols to itself. A failed load leaves library null,
        // which skips everything below.
        library = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);

        using DescriptorFunction = const LV2UI_Descriptor* (*) (uint32_t);
        const auto descriptorAt = library != nullptr ? reinterpret_cast<DescriptorFunction> (dlsym (library, "lv2ui_descriptor")) : nullptr;

        // Walks the binary's descriptors from index 0 until one returns null or matches the UI's
        // URI. For example, with descriptors A and B and a UI named B, index 0 is skipped, index 1
        // matches and the loop ends.
        for (uint32_t index = 0; descriptorAt != nullptr && descriptor == nullptr; ++index)
        {
            const auto* candidate = descriptorAt (index);

            if (candidate == nullptr)
                break;

            if (uiUri == candidate->URI)
                descriptor = candidate;
        }

        if (descriptor != nullptr)
        {
            const LV2_Feature mapFeature { LV2_URID__map, host.mapFeature() };
            const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, instance.handle() };
            const LV2_Feature parent { LV2_UI__parent, reinterpret_cast<void*> (window) };
            const LV2_Feature resize { LV2_UI__resize, &resizeFeatureData };
            // Offered with null data; the idle interface itself is fetched from extension_data
            // after instantiation.
            const LV2_Feature idle { LV2_UI__idleInterface, nullptr };
            const LV2_Feature* features[] { &mapFeature, &instanceAccess, &parent, &resize, &idle, nullptr };

            // this is the controller handle passed to writeNothing. uiWidget receives the UI's X
            // window id, which resizeWindow and uiWindow read back as a Window.
            uiHandle = descriptor->instantiate (descriptor, host.pluginUri().c_str(), bundle.c_str(), writeNothing, this,
                                                &uiWidget, features);

            if (uiHandle != nullptr && descriptor->extension_data != nullptr)
                idleInterface = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
        }
    }

    lilv_uis_free (uis);
}

Lv2UiTestHost::~Lv2UiTestHost()
{
    if (uiHandle != nullptr)
    {
        // A last 50 ms of idling lets the UI handle its pending events. cleanup must come before
        // the window, the display and the library go, since the UI's window sits inside the host's
        // and its code lives in the library.
        idleFor (50);
        descriptor->cleanup (uiHandle);
    }

    if (display != nullptr)
    {
        XDestroyWindow (asDisplay (display), window);
        XCloseDisplay (asDisplay (display));
    }

    if (library != nullptr)
        dlclose (library);
}

void Lv2UiTestHost::idleFor (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    // The do-while runs at least once, so idleFor (0) still idles a single time. Each pass sleeps
    // 5 ms, so 50 ms gives about ten passes.
    do
    {
        handleHostEvents();

        if (idleInterface != nullptr)
            idleInterface->idle (uiHandle);

        if (display != nullptr)
            XSync (asDisplay (display), False);

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    } while (std::chrono::steady_clock::now() < end);
}

void Lv2UiTestHost::resizeWindow (Size newSize)
{
    setWindowSize (newSize);

    if (display != nullptr && uiWidget != nullptr)
    {
        // uiWidget holds an X window id inside a pointer, so it goes back to a Window through
        // uintptr_t.
        XResizeWindow (asDisplay (display), (Window) reinterpret_cast<uintptr_t> (uiWidget), (unsigned int) newSize.width,
                       (unsigned int) newSize.height);
        XSync (asDisplay (display), False);
    }
}

void Lv2UiTestHost::takeKeyboardAtEachClick()
{
    if (display == nullptr || takesKeyboardAtClicks)
        return;

    // A press anywhere in the window reaches the host first and holds the pointer until the host
    // lets it go on to the window below the pointer, as a window manager's click-to-focus grab does.
    takesKeyboardAtClicks = true;
    // GrabModeSync freezes the pointer after each press until handleHostEvents lets it go. The
    // flag set above keeps a second call from grabbing twice.
    XGrabButton (asDisplay (display), AnyButton, AnyModifier, window, False, ButtonPressMask, GrabModeSync, GrabModeAsync,
                 None, None);
    XSync (asDisplay (display), False);
}

void Lv2UiTestHost::handleHostEvents()
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);

    while (XPending (d) > 0)
    {
        XEvent event {};
        XNextEvent (d, &event);

        // Every other event is read and dropped, so the queue is empty after each call.
        if (event.type == ButtonPress && takesKeyboardAtClicks)
        {
            // The host's window takes the keyboard, and the press goes on to the UI.
            XSetInputFocus (d, window, RevertToParent, event.xbutton.time);
            // ReplayPointer thaws the pointer and sends the same press on to the window under it,
            // here the UI's; without this call the pointer would stay frozen.
            XAllowEvents (d, ReplayPointer, event.xbutton.time);
            XSync (d, False);
            ++numClicksTaken;
        }
    }
}

// A static entry point for the LV2 resize feature; handle is the this that resizeFeatureData
// carries. For example, requests of 800x400 and then 600x500 leave the window at 800x400 and then
// at 800x500. It returns 0, so the UI sees success.
int Lv2UiTestHost::resizeRequested (LV2UI_Feature_Handle handle, int width, int height)
{
    auto& self = *static_cast<Lv2UiTestHost*> (handle);
    const Size asked { width, height };

    // The window opens at the first size asked for, and never gets smaller than that.
    const auto opening = self.requested.empty() ? asked : self.requested.front();
    self.requested.push_back (asked);
    self.setWindowSize ({ std::max (opening.width, asked.width), std::max (opening.height, asked.height) });
    return 0;
}

void Lv2UiTestHost::setWindowSize (Size newSize)
{
    // The size is stored even without a display, so windowSize reports what was asked for.
    size = newSize;

    if (display != nullptr)
    {
        XResizeWindow (asDisplay (display), window, (unsigned int) size.width, (unsigned int) size.height);
        XSync (asDisplay (display), False);
    }
}
} // namespace vorn::test
