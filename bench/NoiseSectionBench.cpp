// The noise section over a stereo block, as the engine runs it: in each mode, and with the
// envelope on, the noise audible and every cut at work (its own and the main ones).
#include "BenchSupport.h"

#include "effect/processor/NoiseSection.h"

namespace
{
// Modes 0, 1 and 2 are the Vinyl, Tape and Crackling cases below; the envelope case runs in mode
// 2.
void runNoiseSection (benchmark::State& state, int mode, bool envelope)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    bv::Vorn::NoiseParameters p;
    p.gainDb = -20.0f;
    p.mode = mode;
    p.densityPercent = 50.0f;
    p.lowCutHz = 100.0f;
    p.hiCutHz = 8000.0f;
    p.envelope = envelope;

    // Only the main cutoffs are set here; the stage is handed to the section's process with each
    // block.
    bv::Vorn::FilterParameters main;
    main.lowCutHz = 200.0f;
    main.hiCutHz = 5000.0f;

    bv::Vorn::NoiseSection section;
    bv::Vorn::FilterStage mainPath;
    section.setSeed (1);
    section.setParameters (p);
    // Parameters go in before prepare, and again inside the timed loop so their cost is counted
    // per block.
    section.prepare (sampleRate, blockSize);

    mainPath.setParameters (main);
    // Prepared for FilterStage::maxChannels, though the block has two channels.
    mainPath.prepare (sampleRate, blockSize, bv::Vorn::FilterStage::maxChannels);

    const auto input = vorn::bench::makeNoise (blockSize);
    auto buffer = input;

    for (auto _ : state)
    {
        // Each iteration starts from the same stereo noise, so the section's output never feeds
        // back into its input.
        buffer.makeCopyOf (input, true);
        section.setParameters (p);
        section.process (buffer, mainPath);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    vorn::bench::reportFrames (state, sampleRate, blockSize);
}

void BM_NoiseSectionVinyl (benchmark::State& state) { runNoiseSection (state, 0, false); }
void BM_NoiseSectionTape (benchmark::State& state) { runNoiseSection (state, 1, false); }
void BM_NoiseSectionCrackling (benchmark::State& state) { runNoiseSection (state, 2, false); }
void BM_NoiseSectionEnvelope (benchmark::State& state) { runNoiseSection (state, 2, true); }
} // namespace

// Each mode is timed at every rate and block size from audioArguments.
BENCHMARK (BM_NoiseSectionVinyl)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
BENCHMARK (BM_NoiseSectionTape)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
BENCHMARK (BM_NoiseSectionCrackling)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
BENCHMARK (BM_NoiseSectionEnvelope)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
