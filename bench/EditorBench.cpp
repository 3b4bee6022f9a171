// The editor's costs on the message thread: a full repaint of the whole editor into an image, and an
// open editor left alone with its timers ticking, as a share of one core. The main panel's own
// refresh is measured in MainPanelBench.cpp.
//
// The idle editor opens a window, so run these under a display (xvfb-run).
#include <benchmark/benchmark.h>

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"

#include <ctime>
#include <memory>

#include <sys/resource.h>

// The framework's own single-message dispatch: with false it sleeps until the next event or timer,
// as an application's loop does.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
/** An editor of a size, with no update check. */
struct EditorUnderTest
{
    explicit EditorUnderTest (int width, int height)
    {
        processor.settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr);
        editor.reset (dynamic_cast<bv::Vorn::VornAudioProcessorEditor*> (processor.createEditor()));
        editor->setSize (width, height);
        editor->mainComponent.timerCallback();
    }

    ~EditorUnderTest()
    {
        editor.reset();
        processor.settings->settingsTree.removeAllProperties (nullptr);
    }

    bv::Vorn::VornAudioProcessor processor;
    std::unique_ptr<bv::Vorn::VornAudioProcessorEditor> editor;
};

/** Asks every component for a repaint, so that no cached image is reused. */
void invalidateEverything (juce::Component& c)
{
    c.repaint();

    for (auto* child : c.getChildren())
        invalidateEverything (*child);
}

// A full repaint of the editor, as on a window's first exposure or a resize: every component
// draws. Milliseconds per repaint.
void BM_EditorFullRepaint (benchmark::State& state)
{
    const auto width = (int) state.range (0), height = (int) state.range (1);
    EditorUnderTest subject (width, height);
    auto& editor = *subject.editor;
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (auto _ : state)
    {
        invalidateEverything (editor);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

long voluntarySwitches()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** A transparent layer over the whole editor that counts how often any part of it is drawn: a
    repaint anywhere below paints it too. */
struct PaintProbe : juce::Component
{
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }

    long paints = 0;
};

/** Runs the message loop as an application does: asleep until the next event or timer. */
void runMessageLoop (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * seconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Lets the loop run while nothing happens and reports the process's CPU time over the wall time
    as a percentage of one core. */
void measureIdle (benchmark::State& state)
{
    double cpu = 0.0, wall = 0.0;
    long wakeups = 0;

    for (auto _ : state)
    {
        const auto cpuStart = processCpuSeconds();
        const auto wakeupsStart = voluntarySwitches();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        runMessageLoop (2.0);
        cpu += processCpuSeconds() - cpuStart;
        wakeups += voluntarySwitches() - wakeupsStart;
        wall += 0.001 * (juce::Time::getMillisecondCounterHiRes() - wallStart);
    }

    state.counters["core_percent"] = 100.0 * cpu / wall;

    // How often the process's threads went to sleep and woke again: steadier than the CPU time on
    // a busy machine, and what an idle editor should keep low.
    state.counters["wakeups_per_second"] = (double) wakeups / wall;
}

bool hasDisplay (benchmark::State& state)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError ("needs a display (xvfb-run)");
        return false;
    }

    return true;
}

// An editor open in a window with nothing happening: its timers (panel and tooltip line 40 ms,
// window watcher 59 ms, the parameter attachments' 25 ms polls) tick on the message loop, and so
// does the framework's own refresh timer of every window it shows. Reports the process's CPU time
// as a share of one core, and how often anything in the window was drawn.
void BM_IdleOpenEditor (benchmark::State& state)
{
    if (! hasDisplay (state))
        return;

    EditorUnderTest subject (1050, 457);
    auto& editor = *subject.editor;

    PaintProbe probe;
    editor.addAndMakeVisible (probe);
    probe.setAlwaysOnTop (true);
    probe.setBounds (editor.getLocalBounds());

    editor.setTopLeftPosition (40, 40);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);

    // The window comes up and paints; the framework keeps its image for three more seconds.
    runMessageLoop (4.0);
    const auto paintsBefore = probe.paints;

    measureIdle (state);
    state.counters["paints"] = (double) (probe.paints - paintsBefore);

    editor.removeFromDesktop();
    editor.removeChildComponent (&probe);
}

// The same loop with an empty window of the editor's size and nothing else: what the framework
// itself costs for any open window (its refresh timer runs at the display's rate, 100 Hz where the
// display names none), to be taken off the figure above.
void BM_IdleEmptyWindow (benchmark::State& state)
{
    if (! hasDisplay (state))
        return;

    juce::Component window;
    window.setBounds (40, 40, 1050, 457);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    runMessageLoop (4.0);

    measureIdle (state);
    window.removeFromDesktop();
}
} // namespace

BENCHMARK (BM_EditorFullRepaint)->Args ({ 1050, 457 })->Args ({ 2300, 1000 })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleEmptyWindow)->Iterations (3)->Repetitions (3)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_IdleOpenEditor)->Iterations (3)->Repetitions (3)->Unit (benchmark::kMillisecond)->UseRealTime();
