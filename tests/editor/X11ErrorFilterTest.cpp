// A host whose X error handler ends the process on any error it did not ask for (GTK's does, and
// Ardour leaves it installed) destroys the window that holds the editor. The editor's framework
// then makes requests about windows that are gone, on its own display connection: the errors must
// not reach the host's handler. Errors on the host's own connection still must.
//
// The scenario runs in a fresh process of its own (a death test that is expected to live): the
// host's handler has to be installed before the plug-in starts using its connection, as in a host,
// whatever other tests of this binary did before.
// Google Test first: Xlib's macros (None, True, False) would break its headers.
#include <gtest/gtest.h>

#include "shared/platform/X11Access.h"

#undef None

#include "MessageLoop.h"

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
/** The host's connection to the X server, and what its error handler has seen. */
struct HostSide
{
    ::Display* connection = nullptr;
    bool expectingAnError = false; // the host's own request that is meant to fail
    int expectedErrors = 0;
    unsigned char lastRequestCode = 0;
};

HostSide host;

constexpr unsigned char queryTreeRequest = 15; // X_QueryTree in the core protocol

// Like GTK's handler: an error that the host did not ask for ends the process.
int hostErrorHandler (::Display* display, XErrorEvent* event)
{
    if (display == host.connection && host.expectingAnError)
    {
        ++host.expectedErrors;
        host.lastRequestCode = event->request_code;
        return 0;
    }

    std::fprintf (stderr, "the host's X error handler got error %d on request %d over %s connection: the host ends\n",
                  (int) event->error_code, (int) event->request_code,
                  display == host.connection ? "its own" : "another");
    std::fflush (stderr);
    std::abort();
}

::Window createHostWindow (juce::Rectangle<int> area)
{
    auto* x = juce::X11Symbols::getInstance();
    const auto window = x->xCreateWindow (host.connection, bv::platform::X11Access::getRootWindow (host.connection),
                                          area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                          (unsigned int) area.getHeight(), 0, CopyFromParent, InputOutput,
                                          nullptr, 0, nullptr);
    x->xMapWindow (host.connection, window);
    x->xSync (host.connection, False);
    return window;
}

/** A round trip over the framework's connection: the errors of every request made on it by then
    have come back, to whichever handler takes them. */
void bringBackTheErrors()
{
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xSync (bv::platform::X11Access::getDisplay(), False);
}

/** The editor's timers get their turn (the slowest of them, the move detector's, which asks about
    the windows that hold the editor, ticks at least once), and the errors of what they asked come
    back. */
void letTheEditorGoOn()
{
    vorn::test::waitForTimerTicks (bv::pluginCore::PluginMoveDetector::intervalMilliseconds);
    bringBackTheErrors();
}

/** Whether the X server shows the editor's window, asked over the framework's connection. */
bool editorIsShown (const juce::Component& editor)
{
    const auto window = bv::platform::X11Access::getWindowOf (editor);
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    XWindowAttributes attributes {};
    return window != 0
           && juce::X11Symbols::getInstance()->xGetWindowAttributes (bv::platform::X11Access::getDisplay(), window, &attributes) != 0
           && attributes.map_state == IsViewable;
}

int fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::fflush (stderr);
    return 2;
}

/** The user's session with the host, to the end; returns the process's exit status. */
int hostDestroysTheEditorsParent()
{
    // As in a plug-in, the framework's connection is open before the plug-in's own code runs (its
    // message thread opens it), and the host installed its handler before that code ran.
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return fail ("no X display");

    auto* x = juce::X11Symbols::getInstance();
    host.connection = x->xOpenDisplay (nullptr);

    if (host.connection == nullptr)
        return fail ("no second connection to the X display");

    x->xSetErrorHandler (hostErrorHandler);

    bv::Vorn::VornAudioProcessor processor;
    processor.settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    const auto parent = createHostWindow ({ 40, 40, 1400, 700 });
    editor->addToDesktop (0, (void*) parent);
    editor->setVisible (true);
    vorn::test::pumpMessageLoopUntil ([&editor] { return editorIsShown (*editor); }, "the editor's window to show");
    letTheEditorGoOn();

    // The user enlarges the window; then the host destroys it before it lets go of the editor.
    editor->setSize (1380, 600);
    letTheEditorGoOn();
    x->xDestroyWindow (host.connection, parent);
    x->xSync (host.connection, False);

    // The editor goes on: its timers, a repaint, a new size, and at last it closes.
    letTheEditorGoOn();
    editor->repaint();
    editor->setSize (1150, 500);
    letTheEditorGoOn();
    editor.reset();
    vorn::test::handlePostedMessages();
    bringBackTheErrors();

    // The host asks about its destroyed window over its own connection: its handler hears of it.
    host.expectingAnError = true;
    ::Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    x->xQueryTree (host.connection, parent, &root, &parentOfParent, &children, &numChildren);
    x->xSync (host.connection, False);
    host.expectingAnError = false;

    std::fprintf (stderr, "the host lives; its handler got %d error(s) of its own, the last on request %d\n",
                  host.expectedErrors, (int) host.lastRequestCode);
    std::fflush (stderr);
    return host.expectedErrors == 1 && host.lastRequestCode == queryTreeRequest ? 0 : 1;
}
} // namespace

TEST (X11ErrorFilter, TheHostLivesWhenItDestroysTheEditorsParent)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::_Exit (hostDestroysTheEditorsParent()), ::testing::ExitedWithCode (0),
                 "the host lives; its handler got 1 error\\(s\\) of its own, the last on request 15");
}
