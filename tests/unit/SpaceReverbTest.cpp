// The reverb on its own: line sizes per sample rate, the channel separation and width, the tail's
// decay under full cross feedback.
#include "effect/processor/SpaceReverb.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <array>

using bv::Vorn::SpaceReverb;

namespace
{
constexpr juce::int64 seed = 1234;

struct Setting
{
    float size = 0.0f;
    float width = 1.0f;
    float lowPassHz = 20000.0f;
    float highPassHz = 50.0f;
};

void configure (SpaceReverb& reverb, double sampleRate, const Setting& s)
{
    reverb.setSeed (seed);
    reverb.setRoomSize (s.size);
    reverb.setCutoffs (s.lowPassHz, s.highPassHz);
    reverb.setWidth (s.width);
    reverb.prepare (sampleRate);
}

juce::AudioBuffer<float> render (double sampleRate, const Setting& s, juce::AudioBuffer<float> signal, int blockSize = 256)
{
    SpaceReverb reverb;
    configure (reverb, sampleRate, s);

    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, length);
        reverb.process (block);
    }

    return signal;
}

juce::AudioBuffer<float> leftOnlyNoise (int numSamples)
{
    auto noise = vorn::test::makeNoise (numSamples);
    noise.clear (1, 0, numSamples);
    return noise;
}

float peak (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    return b.getMagnitude (channel, start, length);
}
} // namespace

TEST (SpaceReverb, SizesItsLinesFromTheSampleRate)
{
    const struct
    {
        double sampleRate;
        std::array<int, 6> left, right;
    } cases[] = {
        { 44100.0, { 1219, 2013, 2533, 3741, 5281, 5685 }, { 1473, 1755, 2743, 3661, 5115, 7623 } },
        { 48000.0, { 1326, 2191, 2757, 4071, 5748, 6188 }, { 1604, 1910, 2986, 3984, 5567, 8297 } },
    };

    for (const auto& c : cases)
    {
        SpaceReverb reverb;
        reverb.prepare (c.sampleRate);

        for (int line = 0; line < SpaceReverb::numLines; ++line)
        {
            EXPECT_EQ (reverb.getLineSize (0, line), c.left[(size_t) line]) << c.sampleRate << " Hz, left line " << line;
            EXPECT_EQ (reverb.getLineSize (1, line), c.right[(size_t) line]) << c.sampleRate << " Hz, right line " << line;
        }
    }
}

// The lines only grow: after 96 kHz they keep their length at 44.1 kHz, and every delay, at the
// largest and the smallest room, still plays.
TEST (SpaceReverb, KeepsTheLongerLinesWhenTheRateDrops)
{
    for (const auto size : { 0.0f, 1.0f })
    {
        SpaceReverb reverb;
        configure (reverb, 96000.0, { size });
        std::array<int, 6> at96k {};

        for (int line = 0; line < SpaceReverb::numLines; ++line)
            at96k[(size_t) line] = reverb.getLineSize (1, line);

        reverb.prepare (44100.0);

        for (int line = 0; line < SpaceReverb::numLines; ++line)
            EXPECT_EQ (reverb.getLineSize (1, line), at96k[(size_t) line]);

        auto noise = vorn::test::makeNoise (44100);
        reverb.process (noise);
        EXPECT_TRUE (vorn::test::allFinite (noise));
        EXPECT_GT (vorn::test::rmsDb (noise, 0, 22050, 22050), -40.0f);
    }
}

// Without cross feedback (up to half size) and at full width nothing crosses from left to right.
// Above half size the feedback carries the left channel over.
TEST (SpaceReverb, KeepsLeftOnlyInputLeftUntilTheCrossFeedbackStarts)
{
    const struct
    {
        float size;
        bool rightStaysSilent;
    } cases[] = { { 0.0f, true }, { 0.25f, true }, { 0.5f, true }, { 0.75f, false }, { 1.0f, false } };

    for (const auto& c : cases)
    {
        for (const auto sampleRate : { 44100.0, 96000.0 })
        {
            const auto out = render (sampleRate, { c.size }, leftOnlyNoise ((int) sampleRate));
            const auto n = out.getNumSamples();

            EXPECT_GT (vorn::test::rmsDb (out, 0, n / 2, n / 2), -30.0f) << "size " << c.size;

            if (c.rightStaysSilent)
                EXPECT_EQ (peak (out, 1, 0, n), 0.0f) << "size " << c.size << " at " << sampleRate;
            else
                EXPECT_GT (vorn::test::rmsDb (out, 1, n / 2, n / 2), -40.0f) << "size " << c.size << " at " << sampleRate;
        }
    }
}

// Width only blends the outputs: at 0 each channel is the sum of what width 1 gives, so both
// channels are the same sample for sample.
TEST (SpaceReverb, WidthZeroSumsTheTwoChannels)
{
    for (const auto size : { 0.0f, 0.6f, 1.0f })
    {
        const auto input = vorn::test::makeNoise (48000);
        const auto apart = render (48000.0, { size, 1.0f }, input);
        const auto narrow = render (48000.0, { size, 0.0f }, input);

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            ASSERT_EQ (narrow.getSample (0, i), narrow.getSample (1, i)) << "size " << size << ", sample " << i;
            ASSERT_EQ (narrow.getSample (0, i), apart.getSample (0, i) + apart.getSample (1, i)) << "size " << size << ", sample " << i;
        }
    }
}

// At full size the cross feedback is 0.95 and the lines barely move: a tail of tens of seconds,
// but one that falls second after second instead of building up.
TEST (SpaceReverb, FullSizeTailKeepsFalling)
{
    constexpr double sampleRate = 44100.0;
    const auto second = (int) sampleRate;
    const auto seconds = 20;

    juce::AudioBuffer<float> signal (2, second * seconds);
    signal.clear();
    const auto burst = vorn::test::makeNoise (second / 2);
    for (int ch = 0; ch < 2; ++ch)
        signal.copyFrom (ch, 0, burst, ch, 0, burst.getNumSamples());

    const auto out = render (sampleRate, { 1.0f }, signal);
    ASSERT_TRUE (vorn::test::allFinite (out));

    for (int ch = 0; ch < 2; ++ch)
    {
        auto previous = vorn::test::rmsDb (out, ch, second, second);
        EXPECT_GT (previous, -30.0f);

        for (int k = 2; k < seconds; ++k)
        {
            const auto level = vorn::test::rmsDb (out, ch, k * second, second);
            EXPECT_LT (level, previous) << "channel " << ch << ", second " << k;
            previous = level;
        }

        EXPECT_LT (previous, vorn::test::rmsDb (out, ch, second, second) - 15.0f) << "channel " << ch;
    }
}

// The reverb's Butterworth filters need a cutoff below Nyquist to stay stable, but only just
// below it: a low pass set between 0.47 and 0.5 of the rate (here 15.9 kHz at 32 kHz) is heard as
// set, and keeps more of the top octave than one at 0.47 of the rate.
TEST (SpaceReverb, LowPassCloseBelowNyquistIsHeardAsSet)
{
    constexpr double sampleRate = 32000.0;
    const auto noise = vorn::test::makeNoise ((int) sampleRate, 0.25f, seed);

    const auto topBandDb = [&] (float lowPassHz)
    {
        Setting s;
        s.lowPassHz = lowPassHz;
        const auto out = render (sampleRate, s, noise);
        const auto n = out.getNumSamples() / 2;
        const auto* samples = out.getReadPointer (0) + n;
        return vorn::test::bandLevelDb (samples, n, sampleRate, 15300.0f, 15800.0f)
             - vorn::test::bandLevelDb (samples, n, sampleRate, 1000.0f, 4000.0f);
    };

    EXPECT_GT (topBandDb (15900.0f) - topBandDb (0.47f * (float) sampleRate), 3.0f);
}

// Right at Nyquist and past it, at every low rate, under the strongest cross feedback: the
// filters stay stable and the tail stays finite and bounded.
TEST (SpaceReverb, StaysStableWithItsLowPassAtAndPastNyquist)
{
    for (const double sampleRate : { 8000.0, 22050.0, 32000.0 })
        for (const float lowPassHz : { (float) sampleRate * 0.5f, 20000.0f })
        {
            Setting s;
            s.size = 1.0f;
            s.lowPassHz = lowPassHz;
            s.highPassHz = 3000.0f;
            const auto out = render (sampleRate, s, vorn::test::makeNoise (4 * (int) sampleRate, 1.0f, seed));

            ASSERT_TRUE (vorn::test::allFinite (out)) << sampleRate << " Hz, low pass " << lowPassHz;
            EXPECT_LT (out.getMagnitude (0, out.getNumSamples()), 16.0f) << sampleRate << " Hz, low pass " << lowPassHz;
        }
}
