// The test's framework shows its X connection only to sources that ask for its X declarations
// before its first header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "HostXErrorHandler.h"

#include <cstdio>
#include <cstdlib>

namespace vorn::test
{
namespace
{
    ::Display* ownConnection = nullptr;
    // Set only around the deliberate bad request in ownErrorReachesTheHandler; expectedErrors
    // counts the errors that arrive while it is set.
    bool expectingAnError = false;
    int expectedErrors = 0;

    int handleError (::Display* display, XErrorEvent* event)
    {
        if (display == ownConnection && expectingAnError)
        {
            ++expectedErrors;
            return 0;
        }

        // Errors on the test framework's connection are let pass. Taking the instance without
        // creating it avoids opening a window system just for this comparison.
        if (auto* toolkit = juce::XWindowSystem::getInstanceWithoutCreating(); toolkit != nullptr && display == toolkit->getDisplay())
            return 0;

        std::fprintf (stderr, "the host's X error handler got error %d on request %d over %s: the host ends\n",
                      (int) event->error_code, (int) event->request_code,
                      display == ownConnection ? "its own connection" : "a connection that is not the host's");
        std::fflush (stderr);
        // Aborting instead of returning ends the process at once, as the host's handler described
        // in the header does.
        std::abort();
    }

    XErrorHandler replacedByAnotherPlugIn = nullptr;

    int passErrorOn (::Display* display, XErrorEvent* event)
    {
        // Every error goes to the handler that was installed before, so handleError still decides
        // what happens.
        return replacedByAnotherPlugIn (display, event);
    }
} // namespace

HostXErrorHandler::HostXErrorHandler()
{
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return;

    display = d;
    ownConnection = d;
    XSetErrorHandler (handleError);
}

HostXErrorHandler::~HostXErrorHandler()
{
    if (display == nullptr)
        return;

    ownConnection = nullptr;
    XCloseDisplay (static_cast<::Display*> (display));
}

void HostXErrorHandler::destroyWindow (juce::uint64 window)
{
    auto* d = static_cast<::Display*> (display);
    XDestroyWindow (d, (::Window) window);
    // XSync waits until the server has handled the request, so any error it raises has reached the
    // handler before this returns.
    XSync (d, False);
}

bool HostXErrorHandler::ownErrorReachesTheHandler()
{
    auto* d = static_cast<::Display*> (display);
    const auto before = expectedErrors;

    // No window has this id: resource ids leave their top three bits clear.
    expectingAnError = true;
    XWindowAttributes attributes {};
    XGetWindowAttributes (d, (::Window) 0x7fffffff, &attributes);
    // The sync makes the error arrive and be counted before expectingAnError is cleared again.
    XSync (d, False);
    expectingAnError = false;

    return expectedErrors == before + 1;
}

void HostXErrorHandler::installAnotherPlugInsHandler()
{
    replacedByAnotherPlugIn = XSetErrorHandler (passErrorOn);
}

bool HostXErrorHandler::isInstalled()
{
    // Xlib only reports the current handler when a new one is set, so handleError goes in briefly
    // and the previous handler is put straight back.
    const auto current = XSetErrorHandler (handleError);
    XSetErrorHandler (current);
    return current == handleError;
}
} // namespace vorn::test
