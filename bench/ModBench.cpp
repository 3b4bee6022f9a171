// The Mod stage at its heaviest: full depth, fastest speed and both modulators in the mix.
#include "BenchSupport.h"

#include "effect/processor/ModStage.h"

namespace
{
void BM_ModStage (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    bv::Vorn::ModParameters parameters;
    parameters.depthPercent = 100.0f;
    parameters.speedHz = 10.0f;
    parameters.wavePercent = 50.0f;

    bv::Vorn::ModStage stage;
    // A fixed seed, so every run starts the stage from the same seed.
    stage.setSeed (1);
    stage.setParameters (parameters);
    // Parameters go in before prepare, and again on every block inside the timed loop.
    stage.prepare (sampleRate, blockSize);

    const auto input = vorn::bench::makeNoise (blockSize);
    auto buffer = input;

    for (auto _ : state)
    {
        // The block is refilled with the same noise each time, so every iteration processes
        // identical input.
        buffer.makeCopyOf (input, true);
        stage.setParameters (parameters);
        stage.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    vorn::bench::reportFrames (state, sampleRate, blockSize);
}
} // namespace

// Runs at each rate and block size from audioArguments.
BENCHMARK (BM_ModStage)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
