// The gliding random modulator: its points come from the seeded generator, one period apart, and
// the output runs in straight lines between them, however slow the rate.
#include "effect/processor/SmoothedRandom.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using bv::Vorn::SmoothedRandom;

namespace
{
constexpr juce::int64 seed = 20210901;

/** The points the modulator will aim for: the generator's own sequence for the same seed. */
std::vector<float> expectedPoints (int count)
{
    juce::Random reference (seed);
    std::vector<float> points;

    for (int i = 0; i < count; ++i)
        points.push_back (reference.nextFloat());

    return points;
}

std::vector<float> render (SmoothedRandom& source, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);

    for (auto& v : out)
        v = source.next();

    return out;
}

SmoothedRandom makeSource (double sampleRate, float hz)
{
    SmoothedRandom source (seed);
    source.prepare (sampleRate);
    source.setRate (hz);
    return source;
}
} // namespace

TEST (SmoothedRandom, GlidesInStraightLinesToPointsOnePeriodApart)
{
    constexpr int period = 100; // 8 Hz at 800 Hz: rates with an exact reciprocal keep periods whole
    auto source = makeSource (800.0, 8.0f);
    const auto points = expectedPoints (5);
    const auto out = render (source, 5 * period);

    float start = 0.0f;

    for (int k = 0; k < 5; ++k)
    {
        for (int j = 0; j < period; ++j)
        {
            const auto expected = start + (points[(size_t) k] - start) * (float) (j + 1) / (float) period;
            const auto actual = out[(size_t) (k * period + j)];
            ASSERT_NEAR (actual, expected, 1.0e-6f) << "point " << k << ", step " << j;
            ASSERT_GE (actual, 0.0f);
            ASSERT_LT (actual, 1.0f);
        }

        EXPECT_EQ (out[(size_t) (k * period + period - 1)], points[(size_t) k]);
        start = points[(size_t) k];
    }
}

TEST (SmoothedRandom, RateZeroHoldsTheOutputAndResumesTowardsTheSamePoint)
{
    auto source = makeSource (800.0, 8.0f);
    const auto points = expectedPoints (2);
    const auto gliding = render (source, 150); // halfway from the first point to the second

    source.setRate (0.0f);
    const auto held = render (source, 10000);

    for (auto v : held)
        ASSERT_EQ (v, gliding.back());

    // The same point again, now over a fresh period; the wait picks up where it stopped.
    source.setRate (8.0f);
    const auto resumed = render (source, 50);
    const auto from = gliding.back();

    for (int j = 0; j < 50; ++j)
        ASSERT_NEAR (resumed[(size_t) j], from + (points[1] - from) * (float) (j + 1) / 100.0f, 1.0e-6f);
}

TEST (SmoothedRandom, ARateChangeMidGlideKeepsTheTargetAndShortensTheWait)
{
    auto source = makeSource (1000.0, 1.0f);
    const auto points = expectedPoints (2);
    const auto before = render (source, 500);
    EXPECT_NEAR (before.back(), 0.5f * points[0], 1.0e-6f);

    source.setRate (8.0f); // the rest of the glide now takes 125 samples, and so does the wait
    const auto after = render (source, 250);

    for (int j = 0; j < 125; ++j)
        ASSERT_NEAR (after[(size_t) j], before.back() + (points[0] - before.back()) * (float) (j + 1) / 125.0f, 1.0e-6f);

    EXPECT_EQ (after[124], points[0]);
    EXPECT_EQ (after[249], points[1]);
}

TEST (SmoothedRandom, TheSameSeedGivesTheSameOutput)
{
    auto a = makeSource (48000.0, 3.0f);
    auto b = makeSource (48000.0, 3.0f);
    SmoothedRandom c (seed + 1);
    c.prepare (48000.0);
    c.setRate (3.0f);

    const auto outA = render (a, 48000);
    EXPECT_EQ (outA, render (b, 48000));
    EXPECT_NE (outA, render (c, 48000));
}

// At the slowest rates a step of the glide, and a sample's worth of the wait, fall below the
// rounding of single precision: the output must still glide, and points still arrive on time.
struct SlowCase
{
    double sampleRate;
    float hz; // reciprocals are exact, so a period is a whole number of samples
};

void PrintTo (const SlowCase& c, std::ostream* os)
{
    *os << c.hz << " Hz at " << c.sampleRate << " Hz";
}

class SmoothedRandomSlowRate : public ::testing::TestWithParam<SlowCase>
{
};

TEST_P (SmoothedRandomSlowRate, GlidesAndDrawsOnTimeOverVeryLongPeriods)
{
    const auto [sampleRate, hz] = GetParam();
    const auto period = (juce::int64) (sampleRate / (double) hz);
    auto source = makeSource (sampleRate, hz);
    const auto points = expectedPoints (2);

    float last = 0.0f;
    float atFirstPoint = -1.0f, halfwayToSecond = -1.0f, atSecondPoint = -1.0f;

    for (juce::int64 i = 0; i < 2 * period; ++i)
    {
        const auto v = source.next();
        const auto target = i < period ? points[0] : points[1];
        const auto from = i < period ? 0.0f : points[0];

        // Never beyond the segment's ends, never backwards.
        ASSERT_LE (v, juce::jmax (from, target)) << i;
        ASSERT_GE (v, juce::jmin (from, target)) << i;
        ASSERT_TRUE (i == period || (target >= from ? v >= last : v <= last)) << i;
        last = v;

        if (i == period - 1)
            atFirstPoint = v;
        else if (i == period + period / 2 - 1)
            halfwayToSecond = v;
        else if (i == 2 * period - 1)
            atSecondPoint = v;
    }

    EXPECT_EQ (atFirstPoint, points[0]);
    EXPECT_NEAR (halfwayToSecond, 0.5f * (points[0] + points[1]), 1.0e-5f);
    EXPECT_EQ (atSecondPoint, points[1]);
}

INSTANTIATE_TEST_SUITE_P (SmoothedRandom, SmoothedRandomSlowRate,
                          ::testing::Values (SlowCase { 44100.0, 1.0f / 512.0f },
                                             SlowCase { 96000.0, 1.0f / 512.0f }));

TEST (SmoothedRandom, APeriodBeyondTheLongestRampStillGlides)
{
    // 2^-24 Hz at 192 kHz asks for a ramp of about 3.2e12 steps, more than an int can count.
    auto source = makeSource (192000.0, 1.0f / 16777216.0f);
    const auto first = expectedPoints (1)[0];
    const auto out = render (source, 1 << 20);

    EXPECT_GT (out.front(), 0.0f);
    EXPECT_LT (out.front(), 1.0e-6f);

    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_GE (out[i], out[i - 1]);

    EXPECT_GT (out.back(), 0.0f);
    EXPECT_LT (out.back(), 0.01f * first);
}

// A run of outputs written at once equals as many calls of next(), through draws, rate changes
// (fast enough to draw on every sample, and to hold), and runs of every length.
TEST (SmoothedRandom, ProcessGivesExactlyWhatNextGives)
{
    SmoothedRandom bulk (99), single (99);
    bulk.prepare (48000.0);
    single.prepare (48000.0);

    const float rates[] = { 3.0f, 0.0f, 60000.0f, 0.01f, 250.0f, 12.5f };
    const int runs[] = { 1, 64, 7, 512, 33, 2, 1000 };
    std::vector<float> fromBulk (1000);

    for (int round = 0; round < 60; ++round)
    {
        const auto rate = rates[round % 6];
        bulk.setRate (rate);
        single.setRate (rate);

        const auto n = runs[round % 7];
        bulk.process (fromBulk.data(), n);

        for (int i = 0; i < n; ++i)
            ASSERT_EQ (fromBulk[(size_t) i], single.next()) << "round " << round << ", sample " << i;
    }
}

// Several modulators stepping side by side give, interleaved, exactly what each gives on its own:
// through draws, glide ends, held rates and rate changes between stretches.
TEST (SmoothedRandom, SeveralSideBySideGiveExactlyWhatEachGives)
{
    constexpr int count = 6;
    std::vector<SmoothedRandom> together, alone;

    for (int k = 0; k < count; ++k)
    {
        together.emplace_back (1000 + k);
        alone.emplace_back (1000 + k);
    }

    for (auto* set : { &together, &alone })
        for (auto& source : *set)
            source.prepare (44100.0);

    SmoothedRandom* sources[count];

    for (int k = 0; k < count; ++k)
        sources[k] = &together[(size_t) k];

    const float rates[] = { 0.002f, 40.0f, 0.0f, 3000.0f, 0.3f };
    const int lengths[] = { 64, 1, 500, 3, 64 };
    std::vector<float> out (500 * count);

    for (int round = 0; round < 40; ++round)
    {
        for (int k = 0; k < count; ++k)
        {
            // Each source its own rate, one of them held now and then.
            const auto rate = rates[(round + k) % 5];
            together[(size_t) k].setRate (rate);
            alone[(size_t) k].setRate (rate);
        }

        const auto n = lengths[round % 5];
        SmoothedRandom::processSeveral (sources, count, out.data(), n);

        for (int i = 0; i < n; ++i)
            for (int k = 0; k < count; ++k)
                ASSERT_EQ (out[(size_t) (i * count + k)], alone[(size_t) k].next())
                    << "round " << round << ", sample " << i << ", source " << k;
    }
}
