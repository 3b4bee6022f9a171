// The Space stage at its heaviest: the crossfade path that copies and mixes the dry block, full
// cross feedback, and in the second case cutoffs that glide all the time, so the reverb's filters
// get new coefficients on every sample.
#include "BenchSupport.h"

#include "effect/processor/SpaceStage.h"

namespace
{
bv::Vorn::SpaceParameters heaviest()
{
    bv::Vorn::SpaceParameters p;
    p.enabled = true;
    p.mixPercent = 50.0f;
    p.sizePercent = 100.0f;
    p.widthPercent = 50.0f;
    p.filters = { true, true, 200.0f, 8000.0f };
    return p;
}

void runSpace (benchmark::State& state, bool glidingCutoffs)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    bv::Vorn::SpaceStage stage;
    stage.setSeed (1);
    auto p = heaviest();
    stage.setParameters (p);
    stage.prepare (sampleRate, blockSize);

    const auto input = vorn::bench::makeNoise (blockSize);
    auto buffer = input;
    // A new target every 10 ms keeps both cutoffs gliding without a break.
    const auto blocksPerGlide = juce::jmax (1, (int) (0.01 * sampleRate) / blockSize);
    int block = 0;
    const juce::ScopedNoDenormals noDenormals; // as the audio frame runs every block

    for (auto _ : state)
    {
        if (glidingCutoffs && block++ % blocksPerGlide == 0)
        {
            p.filters.lowCutHz = p.filters.lowCutHz < 1000.0f ? 2000.0f : 200.0f;
            p.filters.hiCutHz = p.filters.hiCutHz < 10000.0f ? 16000.0f : 8000.0f;
        }

        stage.setParameters (p);
        buffer.makeCopyOf (input, true);
        stage.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    vorn::bench::reportFrames (state, sampleRate, blockSize);
}

void BM_SpaceStage (benchmark::State& state) { runSpace (state, false); }
void BM_SpaceStageGlidingCutoffs (benchmark::State& state) { runSpace (state, true); }
} // namespace

BENCHMARK (BM_SpaceStage)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
BENCHMARK (BM_SpaceStageGlidingCutoffs)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
