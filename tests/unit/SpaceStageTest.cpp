// The Space stage in the chain: the 50 ms crossfade, the dry pass-through with a reverb that keeps
// running, the main cuts that the reverb follows, stability at every rate and extreme, and the
// realtime rules.
#include "effect/processor/SpaceStage.h"

#include "RealtimeGuard.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using bv::Vorn::SpaceParameters;
using bv::Vorn::SpaceReverb;
using bv::Vorn::SpaceStage;

namespace
{
constexpr juce::int64 seed = 77;
constexpr int blockSize = 256;

SpaceParameters spaceParameters (bool enabled, float mix, float size = 50.0f, float width = 100.0f)
{
    SpaceParameters p;
    p.enabled = enabled;
    p.mixPercent = mix;
    p.sizePercent = size;
    p.widthPercent = width;
    p.filters.lowCutEnabled = false;
    p.filters.hiCutEnabled = false;
    return p;
}

/** Runs a signal through the stage block by block; before each block, parametersAt gives the
    parameters for the block's first sample. */
class StageRun
{
public:
    StageRun (double rate, const SpaceParameters& initial) : sampleRate (rate)
    {
        stage.setSeed (seed);
        stage.setParameters (initial);
        stage.prepare (sampleRate, blockSize);
    }

    juce::AudioBuffer<float> render (juce::AudioBuffer<float> signal,
                                     const std::function<SpaceParameters (int)>& parametersAt)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, signal.getNumSamples() - start);
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, length);
            stage.setParameters (parametersAt (start));
            stage.process (block);
        }

        return signal;
    }

    double sampleRate;
    SpaceStage stage;
};

juce::AudioBuffer<float> renderSteady (double sampleRate, const SpaceParameters& p, const juce::AudioBuffer<float>& input)
{
    StageRun run (sampleRate, p);
    return run.render (input, [p] (int) { return p; });
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = start; i < start + length; ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;

    return true;
}
} // namespace

// Mix 0 to 100 %: the dry signal hands over to the reverb along a straight line of
// floor(0.05 x rate) samples; from then on only the reverb is heard, the very samples of a stage
// that ran at 100 % all along, which are those of the bare reverb.
TEST (SpaceStage, CrossfadesOverFiftyMilliseconds)
{
    for (const auto sampleRate : { 44100.0, 48000.0 })
    {
        const auto steps = (int) std::floor (0.05 * sampleRate);
        const auto change = 8 * blockSize;
        const auto input = vorn::test::makeNoise (change + steps + 4 * blockSize);

        StageRun fading (sampleRate, spaceParameters (true, 0.0f));
        const auto faded = fading.render (input, [change] (int start) { return spaceParameters (true, start < change ? 0.0f : 100.0f); });
        const auto full = renderSteady (sampleRate, spaceParameters (true, 100.0f), input);

        SpaceReverb bare;
        bare.setSeed (seed);
        bare.setRoomSize (0.5f);
        bare.setCutoffs (20000.0f, 50.0f);
        bare.setWidth (1.0f);
        bare.prepare (sampleRate);
        auto reverbOnly = input;
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (reverbOnly.getArrayOfWritePointers(), 2, start,
                                            juce::jmin (blockSize, input.getNumSamples() - start));
            bare.process (block);
        }

        EXPECT_TRUE (sameSamples (faded, input, 0, change)) << sampleRate;
        EXPECT_TRUE (sameSamples (full, reverbOnly, 0, input.getNumSamples())) << sampleRate;

        for (int k = 0; k < steps; ++k)
        {
            const auto wet = (float) (k + 1) / (float) steps;

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto i = change + k;
                const auto expected = input.getSample (ch, i) * (1.0f - wet) + full.getSample (ch, i) * wet;
                // The ramp adds its step thousands of times in single precision.
                ASSERT_NEAR (faded.getSample (ch, i), expected, 3.0e-4f) << sampleRate << " Hz, step " << k;
            }
        }

        const auto settled = change + steps;
        EXPECT_TRUE (sameSamples (faded, full, settled, input.getNumSamples() - settled)) << sampleRate;
    }
}

// Space off, or on at mix 0: once the crossfade has settled the block leaves as it came, yet the
// reverb keeps running, so switching it on fades in a reverb that is already full: 50 ms later the
// output is that of a stage that was on all along.
TEST (SpaceStage, PassesDryWhileTheReverbKeepsRunning)
{
    constexpr double sampleRate = 48000.0;
    const auto steps = (int) std::floor (0.05 * sampleRate);

    const struct
    {
        const char* name;
        SpaceParameters silent;
    } cases[] = { { "switched off", spaceParameters (false, 100.0f) }, { "mix 0", spaceParameters (true, 0.0f) } };

    for (const auto& c : cases)
    {
        const auto switchOn = 40 * blockSize;
        const auto input = vorn::test::makeNoise (switchOn + steps + 8 * blockSize);
        const auto on = spaceParameters (true, 100.0f);

        StageRun run (sampleRate, c.silent);
        const auto out = run.render (input, [&] (int start) { return start < switchOn ? c.silent : on; });
        const auto reference = renderSteady (sampleRate, on, input);

        EXPECT_TRUE (sameSamples (out, input, 0, switchOn)) << c.name;
        EXPECT_TRUE (sameSamples (out, reference, switchOn + steps, input.getNumSamples() - switchOn - steps)) << c.name;
    }
}

// The reverb's band follows the main Low Cut and High Cut when they are on, and its high pass
// never drops below 50 Hz.
TEST (SpaceStage, ReverbFollowsTheMainCuts)
{
    constexpr double sampleRate = 44100.0;
    const auto n = (int) sampleRate;

    auto withCuts = [] (bool lowOn, float lowHz, bool hiOn, float hiHz)
    {
        auto p = spaceParameters (true, 100.0f, 0.0f);
        p.filters = { lowOn, hiOn, lowHz, hiHz };
        return p;
    };

    const auto high = vorn::test::makeSine (sampleRate, 5000.0f, n);
    const auto highOpen = renderSteady (sampleRate, withCuts (false, 10.0f, false, 20000.0f), high);
    const auto highCut = renderSteady (sampleRate, withCuts (false, 10.0f, true, 500.0f), high);
    EXPECT_LT (vorn::test::rmsDb (highCut, 0, n / 2, n / 2), vorn::test::rmsDb (highOpen, 0, n / 2, n / 2) - 30.0f);

    const auto low = vorn::test::makeSine (sampleRate, 100.0f, n);
    const auto lowOpen = renderSteady (sampleRate, withCuts (false, 10.0f, false, 20000.0f), low);
    const auto lowCut = renderSteady (sampleRate, withCuts (true, 3000.0f, false, 20000.0f), low);
    EXPECT_LT (vorn::test::rmsDb (lowCut, 0, n / 2, n / 2), vorn::test::rmsDb (lowOpen, 0, n / 2, n / 2) - 30.0f);

    const auto noise = vorn::test::makeNoise (n);
    EXPECT_TRUE (sameSamples (renderSteady (sampleRate, withCuts (true, 10.0f, false, 20000.0f), noise),
                              renderSteady (sampleRate, withCuts (false, 10.0f, false, 20000.0f), noise), 0, n));
}

// Every sample rate from 22.05 to 192 kHz, every control at its ends, held or thrown from one end
// to the other every block: the output stays finite and bounded. At the lower rates the open
// 20 kHz low pass lies above Nyquist.
class SpaceStageAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (SpaceStageAtRate, StaysFiniteAtEveryExtreme)
{
    const auto sampleRate = GetParam();
    const auto input = vorn::test::makeNoise ((int) sampleRate, 1.0f);

    std::vector<SpaceParameters> extremes;

    for (const auto size : { 0.0f, 100.0f })
        for (const auto width : { 0.0f, 100.0f })
            for (const auto lowCut : { -1.0f, 10.0f, 3000.0f })
                for (const auto hiCut : { -1.0f, 100.0f, 20000.0f })
                {
                    auto p = spaceParameters (true, 100.0f, size, width);
                    p.filters = { lowCut > 0.0f, hiCut > 0.0f, std::abs (lowCut), std::abs (hiCut) };
                    extremes.push_back (p);
                }

    for (size_t e = 0; e < extremes.size(); ++e)
    {
        const auto out = renderSteady (sampleRate, extremes[e], input);
        ASSERT_TRUE (vorn::test::allFinite (out)) << "setting " << e;
        EXPECT_LT (out.getMagnitude (0, out.getNumSamples()), 16.0f) << "setting " << e;
    }

    StageRun run (sampleRate, extremes.front());
    const auto thrown = run.render (input, [&] (int start) {
        auto p = extremes[(size_t) (start / blockSize) * 7 % extremes.size()];
        p.enabled = (start / blockSize) % 3 != 0;
        p.mixPercent = (start / blockSize) % 2 == 0 ? 100.0f : 0.0f;
        return p;
    });
    ASSERT_TRUE (vorn::test::allFinite (thrown));
    EXPECT_LT (thrown.getMagnitude (0, thrown.getNumSamples()), 16.0f);
}

INSTANTIATE_TEST_SUITE_P (SpaceStage, SpaceStageAtRate, ::testing::Values (22050.0, 32000.0, 44100.0, 96000.0, 192000.0));

// After a transport jump the reverb's memory is gone: without cross feedback, silence in gives
// silence out at once.
TEST (SpaceStage, ResetSilencesTheTail)
{
    const auto p = spaceParameters (true, 100.0f, 50.0f);
    StageRun run (44100.0, p);
    run.render (vorn::test::makeNoise (8 * blockSize), [p] (int) { return p; });

    run.stage.reset();

    juce::AudioBuffer<float> silence (2, 4 * blockSize);
    silence.clear();
    const auto out = run.render (silence, [p] (int) { return p; });
    EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
}

TEST (SpaceStage, LeavesABlockWithOneChannelAlone)
{
    SpaceStage stage;
    stage.setParameters (spaceParameters (true, 100.0f));
    stage.prepare (44100.0, blockSize);

    juce::AudioBuffer<float> mono (1, blockSize);
    for (int i = 0; i < blockSize; ++i)
        mono.setSample (0, i, 0.5f);

    stage.process (mono);
    EXPECT_EQ (mono.getMagnitude (0, 0, blockSize), 0.5f);
    EXPECT_EQ (mono.getRMSLevel (0, 0, blockSize), 0.5f);
}

// Every path of the crossfade, cutoffs and size gliding, a silent block and a transport jump.
TEST (SpaceStage, ProcessesWithoutAllocatingOrLocking)
{
    constexpr double sampleRate = 48000.0;
    SpaceStage stage;
    stage.setSeed (seed);
    stage.setParameters (spaceParameters (true, 0.0f));
    stage.prepare (sampleRate, 512);

    auto block = vorn::test::makeNoise (512);
    const auto noise = block;

    vorn::test::ScopedRealtimeCheck check;

    for (int b = 0; b < 200; ++b)
    {
        auto p = spaceParameters (b % 5 != 4, (float) ((b * 37) % 101), (float) ((b * 13) % 101), (float) ((b * 29) % 101));
        p.filters = { b % 2 == 0, b % 3 == 0, 10.0f + (float) ((b * 41) % 2990), 100.0f + (float) ((b * 97) % 19900) };
        stage.setParameters (p);

        if (b % 9 == 0)
            block.clear();
        else
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, noise, ch, 0, 512);

        stage.process (block);

        if (b % 50 == 49)
            stage.reset();
    }

    const auto v = check.violations();
    EXPECT_TRUE (v.none()) << vorn::test::describe (v);
}
