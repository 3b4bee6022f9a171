// The main panel's 40 ms refresh, which runs for as long as an editor is open: once with nothing
// to do, and once after notifications that change nothing visible (a host re-sending a switch's
// value). Both should cost next to nothing and repaint nothing.
#include "effect/editor/MainComponent.h"
#include "effect/editor/VornLookAndFeel.h"
#include "effect/processor/VornAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
/** Counts repaints of the panel and of everything inside it. */
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int64_t& countToUse) : count (countToUse) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}

    int64_t& count;
};

struct OpenPanel
{
    OpenPanel()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        processor.addParameterListeners();
        panel = std::make_unique<bv::Vorn::MainComponent> (processor);
        panel->setSize (1150, 385);
        panel->setVisible (true);
        panel->timerCallback();
        panel->setCachedComponentImage (new RepaintCounter (repaints));
        repaints = 0;
    }

    ~OpenPanel()
    {
        panel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    bv::Vorn::VornLookAndFeel look;
    bv::Vorn::VornAudioProcessor processor;
    std::unique_ptr<bv::Vorn::MainComponent> panel;
    int64_t repaints = 0;
};

void BM_PanelRefreshNothingChanged (benchmark::State& state)
{
    OpenPanel open;

    for (auto _ : state)
        open.panel->timerCallback();

    state.counters["repaints_per_refresh"] = (double) open.repaints / (double) state.iterations();
    // The refresh runs 25 times a second: the share of one core it takes, in percent.
    state.counters["core_percent"] = benchmark::Counter ((double) state.iterations() / (25.0 * 100.0),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_PanelRefreshNothingChanged);

void BM_PanelRefreshAfterUnchangedSwitches (benchmark::State& state)
{
    OpenPanel open;

    for (auto _ : state)
    {
        // What a notification of an unchanged switch leaves behind.
        open.panel->needsStateRefresh = true;
        open.panel->needsNoiseModeRefresh = true;
        open.panel->timerCallback();
    }

    state.counters["repaints_per_refresh"] = (double) open.repaints / (double) state.iterations();
}
BENCHMARK (BM_PanelRefreshAfterUnchangedSwitches);
} // namespace
