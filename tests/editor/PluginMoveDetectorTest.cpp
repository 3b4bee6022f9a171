// The window-move watcher: what it reports when the host leaves or enters the foreground (the
// desktop layer's answer set by the test) and when the host moves the window that holds the
// editor. Its timer is driven by calling the callback, one call per tick.
#include <gtest/gtest.h>

#include "X11TestWindows.h"

#include "shared/editor/PluginMoveDetector.h"
#include "shared/platform/HostForeground.h"

using bv::platform::HostForeground;
using bv::pluginCore::PluginMoveDetector;
using namespace vorn::test;

namespace
{
struct Recording : PluginMoveDetector::Listener
{
    void pluginMoved (PluginMoveDetector*) override { events.add ("moved"); }
    void hostActiveStateChanged (PluginMoveDetector*, bool inactive) override { events.add (inactive ? "inactive" : "active"); }
    void evenScaleDisplayChanged (PluginMoveDetector*, bool even) override { events.add (even ? "even" : "not even"); }

    juce::StringArray takeEvents()
    {
        auto taken = events;
        events.clear();
        return taken;
    }

    juce::StringArray events;
};

/** An editor embedded into a host window, watched by a detector that the test ticks. */
struct WatchedEditor : ::testing::Test
{
    WatchedEditor()
    {
        detector = std::make_unique<PluginMoveDetector> (embedded.editor);
        detector->stopTimer(); // the test ticks it
        detector->addListener (&recording);
    }

    ~WatchedEditor() override { detector->removeListener (&recording); }

    void tick() { detector->timerCallback(); }

    ForeignWindow host { { 100, 100, 400, 300 } };
    EmbeddedEditor embedded { host };
    std::unique_ptr<PluginMoveDetector> detector;
    Recording recording;
};
} // namespace

TEST_F (WatchedEditor, FirstCheckTellsNobodyAndFindsTheWindow)
{
    HostForeground::ScopedAnswer inFront (true);

    Recording early;
    PluginMoveDetector fresh (embedded.editor);
    fresh.addListener (&early);

    EXPECT_TRUE (fresh.hostWasActive) << "the first check ran in the constructor";
    EXPECT_EQ (fresh.lastScreenPosition, juce::Point<float> (100.0f, 100.0f));
    EXPECT_FALSE (fresh.onEvenScaleDisplay);
    EXPECT_TRUE (fresh.isTimerRunning());
    EXPECT_EQ (fresh.getTimerInterval(), 59);

    fresh.timerCallback();
    EXPECT_TRUE (early.events.isEmpty()) << early.events.joinIntoString (", ");
    fresh.removeListener (&early);
}

TEST_F (WatchedEditor, HostLeavingAndReturningIsReportedOnceEach)
{
    {
        HostForeground::ScopedAnswer inFront (true);
        tick();
        recording.takeEvents();
    }

    {
        HostForeground::ScopedAnswer background (false);
        tick();
        tick();
        EXPECT_EQ (recording.takeEvents(), juce::StringArray ("inactive"));

        // In the background the position is not even looked at.
        host.moveTo (300, 200);
        tick();
        EXPECT_TRUE (recording.takeEvents().isEmpty());
    }

    HostForeground::ScopedAnswer inFront (true);
    tick();
    EXPECT_EQ (recording.takeEvents(), juce::StringArray ("active", "moved"));
    tick();
    EXPECT_TRUE (recording.takeEvents().isEmpty());
}

TEST_F (WatchedEditor, EveryTickWithANewOriginReportsAMove)
{
    HostForeground::ScopedAnswer inFront (true);
    tick();
    recording.takeEvents();

    // The host drags its window; the framework hears nothing of it.
    for (int step = 1; step <= 3; ++step)
    {
        host.moveTo (100 + 40 * step, 100 + 10 * step);
        tick();
        EXPECT_EQ (recording.takeEvents(), juce::StringArray ("moved")) << "step " << step;
    }

    tick();
    EXPECT_TRUE (recording.takeEvents().isEmpty()) << "standing still";
}

TEST (PluginMoveDetector, AnEditorWithoutAWindowNeverMoves)
{
    HostForeground::ScopedAnswer inFront (true);
    juce::Component notOnScreen;
    notOnScreen.setBounds (10, 10, 300, 200);

    PluginMoveDetector detector (notOnScreen);
    Recording recording;
    detector.addListener (&recording);

    detector.timerCallback();
    notOnScreen.setTopLeftPosition (50, 70);
    detector.timerCallback();

    EXPECT_TRUE (recording.events.isEmpty()) << recording.events.joinIntoString (", ");
    detector.removeListener (&recording);
}

TEST (PluginMoveDetector, EvenScaleTable)
{
    const std::pair<double, bool> rows[] = {
        { 1.0, false }, { 2.0, true }, { 3.0, false }, { 4.0, true }, { 1.5, false }, { 2.5, false }, { 0.0, false }, { 6.0, true },
    };

    for (const auto& [scale, even] : rows)
        EXPECT_EQ (PluginMoveDetector::isEvenScale (scale), even) << scale;
}
