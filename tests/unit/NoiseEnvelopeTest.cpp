// The noise's envelope path must give, to the bit, what the framework's limiter (dsp::Compressor)
// and RMS detector (dsp::BallisticsFilter) give when each runs over the block in turn: with music
// that swings above and below full scale, silences long enough for the detector's memory to
// vanish, blocks of every length and several sample rates.
#include "effect/processor/NoiseEnvelope.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct FrameworkEnvelope
{
    juce::dsp::Compressor<float> limiter;
    juce::dsp::BallisticsFilter<float> follower;

    explicit FrameworkEnvelope (double sampleRate)
    {
        limiter.setThreshold (0.0f);
        limiter.setRatio (100.0f);
        limiter.setAttack (10.0f);
        limiter.setRelease (50.0f);
        follower.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::RMS);
        follower.setAttackTime (1000.0f);
        follower.setReleaseTime (1000.0f);

        const juce::dsp::ProcessSpec spec { sampleRate, 4096, 2 };
        limiter.prepare (spec);
        follower.prepare (spec);
    }

    void process (juce::dsp::AudioBlock<float> block)
    {
        const juce::dsp::ProcessContextReplacing<float> context (block);
        limiter.process (context);
        follower.process (context);
    }
};

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

class NoiseEnvelopeRate : public testing::TestWithParam<double> {};

TEST_P (NoiseEnvelopeRate, ComputesTheFrameworksLimiterAndDetectorToTheBit)
{
    const auto sampleRate = GetParam();
    const int blockLengths[] = { 512, 1, 37, 4096, 2, 300 };

    FrameworkEnvelope theirs (sampleRate);
    bv::Vorn::NoiseEnvelope ours;
    ours.prepare (sampleRate);

    // Loud noise (up to 4 times full scale, as the boosted music reaches), a quiet stretch, a
    // silence long enough for the detector to decay towards nothing, then loud again.
    const int n = (int) (6.0 * sampleRate);
    auto input = vorn::test::makeNoise (n, 4.0f, 17);

    for (int ch = 0; ch < 2; ++ch)
    {
        input.applyGain (ch, n / 4, n / 4, 0.01f);
        input.clear (ch, n / 2, n / 3);
    }

    auto expected = input;
    auto rendered = input;

    for (int start = 0, block = 0; start < n; ++block)
    {
        const auto length = juce::jmin (blockLengths[block % 6], n - start);
        theirs.process (juce::dsp::AudioBlock<float> (expected).getSubBlock ((size_t) start, (size_t) length));
        ours.process (rendered.getWritePointer (0, start), rendered.getWritePointer (1, start), length);
        start += length;
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (sameBits (rendered.getSample (ch, i), expected.getSample (ch, i)))
                << "channel " << ch << ", sample " << i << ": " << rendered.getSample (ch, i) << " against "
                << expected.getSample (ch, i);

    // It followed the music: up while loud, down to nothing in the silence.
    EXPECT_GT (rendered.getSample (0, n / 4 - 1), 0.3f);
    EXPECT_EQ (rendered.getSample (0, n / 2 + n / 3 - 1), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, NoiseEnvelopeRate, testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& testInfo) { return std::to_string ((int) testInfo.param); });
} // namespace
