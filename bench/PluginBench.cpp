// The whole plug-in as a host drives it: processBlock over stereo noise.
#include "BenchSupport.h"

#include "effect/processor/VornAudioProcessor.h"

namespace
{
// Every section on at its heaviest, the cuts working, parameters still.
void setHeaviest (bv::pluginCore::PluginProcessor& processor)
{
    const std::pair<const char*, float> settings[] = {
        { "modDepth", 100.0f }, { "modSpeed", 10.0f }, { "modWave", 50.0f },
        { "spaceMix", 50.0f }, { "spaceSize", 100.0f }, { "width", 50.0f },
        { "drive", 100.0f }, { "lowCut", 200.0f }, { "hiCut", 5000.0f },
        { "noiseGain", 0.0f }, { "noiseEnvelope", 1.0f }, { "noiseModeParamID", 2.0f },
        { "noiseDensityParamID", 100.0f }, { "noiseLowCut", 100.0f }, { "noiseHiCut", 8000.0f },
    };

    for (const auto& [id, value] : settings)
        if (auto* p = processor.parameters.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void runPlugin (benchmark::State& state, void (*configure) (bv::pluginCore::PluginProcessor&))
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    bv::Vorn::VornAudioProcessor processor;
    configure (processor);
    processor.prepareToPlay (sampleRate, blockSize);
    const auto input = vorn::bench::makeNoise (blockSize);
    auto buffer = input;
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    vorn::bench::reportFrames (state, sampleRate, blockSize);
}

void BM_PluginDefaults (benchmark::State& state) { runPlugin (state, [] (bv::pluginCore::PluginProcessor&) {}); }
void BM_PluginHeaviest (benchmark::State& state) { runPlugin (state, setHeaviest); }
} // namespace

BENCHMARK (BM_PluginDefaults)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
BENCHMARK (BM_PluginHeaviest)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });

// A fixed number of blocks, for instruction counters: under valgrind --tool=callgrind the count per
// block is the same from run to run, unlike the time-driven runs above.
BENCHMARK (BM_PluginHeaviest)->Name ("BM_PluginHeaviestCounted")->Args ({ 48000, 512 })->ArgNames ({ "rate", "block" })->Iterations (2000);
