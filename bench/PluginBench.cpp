// The whole plug-in as a host drives it: processBlock over stereo noise.
#include "BenchSupport.h"

#include "effect/processor/VornAudioProcessor.h"

namespace
{
void BM_PluginDefaults (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    bv::Vorn::VornAudioProcessor processor;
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
} // namespace

BENCHMARK (BM_PluginDefaults)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
