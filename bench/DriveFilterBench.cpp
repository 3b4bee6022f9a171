// Drive and the signal's Low Cut and High Cut at their heaviest: Drive at 100 % (a tanh on every
// sample), both filters of both channels switched on with Drive's full resonance. The filters run
// as the engine runs them: one stage for both channels.
#include "BenchSupport.h"

#include "effect/processor/DriveStage.h"
#include "effect/processor/FilterStage.h"


namespace
{
const bv::Vorn::DriveParameters heaviestDrive { true, 100.0f };
const bv::Vorn::FilterParameters heaviestFilters { true, true, 3000.0f, 5000.0f };
constexpr float heaviestResonance = 0.2f;

void runDrive (benchmark::State& state, bool monoSource)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    bv::Vorn::DriveStage drive;
    drive.prepare (sampleRate);
    drive.setParameters (heaviestDrive);
    auto input = vorn::bench::makeNoise (blockSize);

    if (monoSource)
        input.copyFrom (1, 0, input, 0, 0, blockSize);

    auto buffer = input;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        drive.setParameters (heaviestDrive);
        drive.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    vorn::bench::reportFrames (state, sampleRate, blockSize);
}

void BM_DriveStage (benchmark::State& state) { runDrive (state, false); }

// A mono source on a stereo track: both channels alike, so one tanh per sample serves both.
void BM_DriveStageMonoSource (benchmark::State& state) { runDrive (state, true); }

void BM_FilterStagesStereo (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    bv::Vorn::FilterStage filters;
    filters.prepare (sampleRate, blockSize, 2);
    filters.setParameters (heaviestFilters, heaviestResonance);

    const auto input = vorn::bench::makeNoise (blockSize);
    auto buffer = input;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        filters.setParameters (heaviestFilters, heaviestResonance);
        filters.process (buffer.getArrayOfWritePointers(), 2, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    vorn::bench::reportFrames (state, sampleRate, blockSize);
}

// Drive followed by the two filter stages, as the engine runs them on the signal.
void BM_DriveAndFilters (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    bv::Vorn::DriveStage drive;
    drive.prepare (sampleRate);
    bv::Vorn::FilterStage filters;
    filters.prepare (sampleRate, blockSize, 2);

    const auto input = vorn::bench::makeNoise (blockSize);
    auto buffer = input;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        drive.setParameters (heaviestDrive);

        filters.setParameters (heaviestFilters, drive.getFilterResonance());
        drive.process (buffer);
        filters.process (buffer.getArrayOfWritePointers(), 2, blockSize);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    vorn::bench::reportFrames (state, sampleRate, blockSize);
}
} // namespace

BENCHMARK (BM_DriveStage)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
BENCHMARK (BM_DriveStageMonoSource)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
BENCHMARK (BM_FilterStagesStereo)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
BENCHMARK (BM_DriveAndFilters)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
