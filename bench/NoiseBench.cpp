// One noise player looping its recording into a stereo block, as the noise section runs it.
#include "BenchSupport.h"

#include "effect/processor/NoiseSamplePlayer.h"

namespace
{
void BM_NoiseSamplePlayer (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    bv::Vorn::NoiseSamplePlayer player;
    bv::Vorn::NoiseSampleCache::load (player, bv::Vorn::NoiseSampleCache::vinylB.resourceName,
                                      bv::Vorn::NoiseSampleCache::vinylB.gain);
    player.prepare (sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        player.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    vorn::bench::reportFrames (state, sampleRate, blockSize);
}
} // namespace

BENCHMARK (BM_NoiseSamplePlayer)->Apply (vorn::bench::audioArguments)->ArgNames ({ "rate", "block" });
