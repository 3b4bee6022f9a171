#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn::bench
{
/** Stereo white noise at -6 dBFS peak: a signal that keeps every stage busy. */
inline juce::AudioBuffer<float> makeNoise (int numSamples)
{
    juce::Random random (42);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

/** Reports ns per stereo frame and the real-time factor (seconds of audio per second of CPU). */
inline void reportFrames (benchmark::State& state, double sampleRate, int blockSize)
{
    const auto frames = (double) state.iterations() * blockSize;
    state.SetItemsProcessed ((int64_t) frames);
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

/** The sample rates and block sizes every audio benchmark runs at. */
inline void audioArguments (benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        for (int block : { 32, 128, 512, 2048 })
            b->Args ({ rate, block });
}
} // namespace vorn::bench
