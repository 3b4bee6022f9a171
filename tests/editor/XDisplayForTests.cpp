// Prepares the virtual display of the test run for the framework's windows, before the framework
// connects to it.
//
// - A run that hands out several displays (build.sh starts them and lists them as CTest's resource
//   "displays") gives this test one of its own: it takes the place of DISPLAY.
// - The display has no window manager, so the window-manager atoms that the framework looks up
//   (without creating them) do not exist, and it would set a window property with the atom 0. This
//   binary creates them over a connection of its own, kept open so that the server keeps them.
// - The framework installs its X error handler only in a standalone application; in a test binary
//   the X library's default handler would end the process at the first error the virtual display
//   reports (its shared-memory images are refused now and then). Errors are ignored here as the
//   framework's own handler ignores them in an application.
#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace
{
extern "C" int ignoreXError (void*, void*) { return 0; }

/** CTest names the display it gave the test as "id:d101,slots:1" for display :101. */
void useTheDisplayThisTestWasGiven()
{
    const auto* given = std::getenv ("CTEST_RESOURCE_GROUP_0_DISPLAYS");

    if (given == nullptr)
        return;

    const std::string text (given);
    const auto start = text.find ("id:d");

    if (start == std::string::npos)
        return;

    const auto number = text.substr (start + 4, text.find (',', start) - (start + 4));
    setenv ("DISPLAY", (":" + number).c_str(), 1);
}

struct XDisplayForTests
{
    XDisplayForTests()
    {
        useTheDisplayThisTestWasGiven();

        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            setErrorHandler (ignoreXError);

        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

        if (openDisplay == nullptr || internAtom == nullptr)
            return;

        display = openDisplay (nullptr);

        if (display == nullptr)
            return;

        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);
    }

    void* display = nullptr;
};

const XDisplayForTests xDisplayForTests;
} // namespace
