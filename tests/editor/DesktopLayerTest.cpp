// The desktop questions the editor asks the X server: where its window is after the host moved
// it, and whether the host is the application in front. The test plays both the host (a window of
// its own that holds the editor, moved behind the framework's back) and the window manager (the
// root window's _NET_ACTIVE_WINDOW).
// Google Test first: Xlib's macros (None, True, False) would break its headers.
#include <gtest/gtest.h>

#include "X11TestWindows.h"

#include "shared/platform/HostForeground.h"
#include "shared/platform/WindowPosition.h"

#include <unistd.h>

using bv::platform::HostForeground;
using bv::platform::WindowPosition;
using bv::platform::X11Access;
using namespace vorn::test;

namespace
{
void waitForNextTick()
{
    juce::Thread::sleep ((int) HostForeground::tickMilliseconds + 2);
}
} // namespace

TEST (WindowPosition, FollowsAHostWindowThatMovedBehindTheFrameworksBack)
{
    ForeignWindow host ({ 100, 80, 400, 300 });
    EmbeddedEditor embedded (host);

    EXPECT_EQ (WindowPosition::screenPositionOf (embedded.editor), juce::Point<int> (100, 80));
    EXPECT_EQ (WindowPosition::screenPositionOf (embedded.inner), juce::Point<int> (115, 105));

    // The host moves its window; our window is not reconfigured, so the framework is not told.
    host.moveTo (350, 220);

    EXPECT_EQ (WindowPosition::screenPositionOf (embedded.editor), juce::Point<int> (350, 220));
    EXPECT_EQ (WindowPosition::screenPositionOf (embedded.inner), juce::Point<int> (365, 245));
}

TEST (WindowPosition, WithoutAWindowTheFrameworksAnswerStands)
{
    juce::Component parent, child;
    parent.setBounds (40, 30, 200, 100);
    parent.addAndMakeVisible (child);
    child.setBounds (5, 6, 10, 10);

    EXPECT_EQ (WindowPosition::screenPositionOf (child), child.getScreenPosition());
    EXPECT_EQ (WindowPosition::screenPositionOf (child), juce::Point<int> (45, 36));
}

TEST (HostForeground, AnswersFromTheWindowManagersActiveWindow)
{
    ForeignWindow host ({ 50, 50, 400, 300 });
    ForeignWindow otherApplication ({ 600, 50, 200, 200 });
    ForeignWindow ownProcessWindow ({ 600, 400, 200, 200 });
    otherApplication.setProcessId (1);
    ownProcessWindow.setProcessId ((long) ::getpid());

    EmbeddedEditor embedded (host);
    const auto editorWindow = X11Access::getWindowOf (embedded.editor);
    ASSERT_NE (editorWindow, 0u);

    ActiveWindowAnnouncement windowManager;

    struct Case
    {
        const char* name;
        bool announced;
        ::Window active;
        bool inFront;
    };

    const Case cases[] = {
        { "no window manager says", false, 0, true },
        { "another application", true, otherApplication.window, false },
        { "the host window that holds the editor", true, host.window, true },
        { "the editor's own window", true, editorWindow, true },
        { "another window of our process", true, ownProcessWindow.window, true },
        { "no window active", true, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.announced)
            windowManager.announce (c.active);
        else
            windowManager.remove();

        waitForNextTick();
        EXPECT_EQ (HostForeground::isHostInFront (&embedded.editor), c.inFront);
        EXPECT_EQ (HostForeground::isHostInFront (&embedded.inner), c.inFront);
    }
}

TEST (HostForeground, AsksAtMostOncePerTick)
{
    ForeignWindow host ({ 50, 50, 400, 300 });
    ForeignWindow otherApplication ({ 600, 50, 200, 200 });
    EmbeddedEditor embedded (host);
    ActiveWindowAnnouncement windowManager;

    windowManager.announce (otherApplication.window);
    waitForNextTick();

    const auto firstRead = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (HostForeground::isHostInFront (&embedded.editor));

    windowManager.announce (host.window);
    const bool sameTick = juce::Time::getMillisecondCounter() - firstRead + 1 < HostForeground::tickMilliseconds;
    const bool secondAnswer = HostForeground::isHostInFront (&embedded.editor);

    if (sameTick)
    {
        EXPECT_FALSE (secondAnswer) << "a second question within the tick reuses the first answer";
    }

    waitForNextTick();
    EXPECT_TRUE (HostForeground::isHostInFront (&embedded.editor));
}

TEST (HostForeground, TestsCanSetTheAnswer)
{
    ForeignWindow host ({ 50, 50, 400, 300 });
    EmbeddedEditor embedded (host);
    ActiveWindowAnnouncement windowManager;
    windowManager.announce (host.window);

    {
        HostForeground::ScopedAnswer background (false);
        EXPECT_FALSE (HostForeground::isHostInFront (&embedded.editor));
        {
            HostForeground::ScopedAnswer front (true);
            EXPECT_TRUE (HostForeground::isHostInFront (&embedded.editor));
        }
        EXPECT_FALSE (HostForeground::isHostInFront (nullptr));
    }

    waitForNextTick();
    EXPECT_TRUE (HostForeground::isHostInFront (&embedded.editor));
}

TEST (HostForeground, AnEditorWithoutAWindowCountsAsInFront)
{
    ActiveWindowAnnouncement windowManager;
    windowManager.announce (0);

    juce::Component notOnScreen;
    EXPECT_TRUE (HostForeground::isHostInFront (&notOnScreen));
    EXPECT_TRUE (HostForeground::isHostInFront (nullptr));
}

namespace
{
int errorsSeenByTheHost = 0;

int countXError (::Display*, XErrorEvent*)
{
    ++errorsSeenByTheHost;
    return 0;
}
} // namespace

// A host's window can be gone by the time we ask about it. The failed request must not reach the
// host's error handler: many end the process on an error they did not expect.
TEST (HostForeground, AWindowThatIsGoneRaisesNoErrorInTheHost)
{
    ForeignWindow host ({ 50, 50, 400, 300 });
    EmbeddedEditor embedded (host);
    ActiveWindowAnnouncement windowManager;

    ::Window gone = 0;
    {
        ForeignWindow closedMeanwhile ({ 600, 50, 200, 200 });
        gone = closedMeanwhile.window;
    }

    auto* x = juce::X11Symbols::getInstance();
    const auto previous = x->xSetErrorHandler (countXError);
    errorsSeenByTheHost = 0;

    windowManager.announce (gone);
    waitForNextTick();
    EXPECT_FALSE (HostForeground::isHostInFront (&embedded.editor));
    EXPECT_EQ (WindowPosition::screenPositionOf (embedded.editor), juce::Point<int> (50, 50));

    x->xSync (display(), False);
    EXPECT_EQ (errorsSeenByTheHost, 0);
    x->xSetErrorHandler (previous);
}
