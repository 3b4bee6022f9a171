// One modulated all-pass line: its impulse response against the closed form, the fractional read,
// and the guards on its delay.
#include "effect/processor/AllPassFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using bv::Vorn::AllPassFilter;

namespace
{
std::vector<float> impulseResponse (AllPassFilter& line, int length)
{
    std::vector<float> response;

    for (int i = 0; i < length; ++i)
        response.push_back (line.processSample (i == 0 ? 1.0f : 0.0f));

    return response;
}

struct ImpulseCase
{
    int ringSize;
    float delay;
    float gain;
};

class AllPassImpulse : public ::testing::TestWithParam<ImpulseCase>
{
};
} // namespace

// With a whole-sample delay D the section is (g + z^-D) / (1 + g z^-D): g at once, then echoes
// every D samples of (1 - g^2) (-g)^(k-1), and nothing in between.
TEST_P (AllPassImpulse, MatchesTheClosedFormAndKeepsTheEnergy)
{
    const auto [ringSize, delay, gain] = GetParam();
    AllPassFilter line;
    line.resize (ringSize);
    line.setGain (gain);
    line.setDelay (delay);

    const auto d = (int) delay;
    const auto response = impulseResponse (line, 40 * d + 1);

    double energy = 0.0;

    for (size_t n = 0; n < response.size(); ++n)
    {
        float expected = 0.0f;

        if (n == 0)
            expected = gain;
        else if (n % (size_t) d == 0)
            expected = (1.0f - gain * gain) * std::pow (-gain, (float) (n / (size_t) d) - 1.0f);

        EXPECT_NEAR (response[n], expected, 1.0e-6f) << "sample " << n;
        energy += (double) response[n] * response[n];
    }

    EXPECT_NEAR (energy, 1.0, 1.0e-4);
}

INSTANTIATE_TEST_SUITE_P (AllPassFilter, AllPassImpulse,
                          ::testing::Values (ImpulseCase { 16, 7.0f, 0.7f },
                                             ImpulseCase { 16, 7.0f, -0.7f },
                                             ImpulseCase { 16, 16.0f, 0.7f },  // the full ring: reads the oldest slot
                                             ImpulseCase { 50, 1.0f, -0.7f },  // the shortest delay
                                             ImpulseCase { 1219, 1218.0f, 0.7f }));

TEST (AllPassFilter, SplitsAFractionalDelayBetweenTheTwoNeighbours)
{
    AllPassFilter line;
    line.resize (32);
    line.setGain (0.5f);
    line.setDelay (10.25f);

    const auto response = impulseResponse (line, 12);

    // The first echo (1 - g^2) lands three quarters on sample 10 and one quarter on sample 11.
    EXPECT_NEAR (response[10], 0.75f * 0.75f, 1.0e-6f);
    EXPECT_NEAR (response[11], 0.75f * 0.25f, 1.0e-6f);

    for (int n = 1; n < 10; ++n)
        EXPECT_EQ (response[(size_t) n], 0.0f) << "sample " << n;
}

TEST (AllPassFilter, KeepsItsDelayWithinTheRing)
{
    AllPassFilter line;
    line.resize (100);

    const struct
    {
        float requested;
        float kept;
    } cases[] = { { 0.0f, 1.0f }, { 0.4f, 1.0f }, { -5.0f, 1.0f }, { 1.0f, 1.0f }, { 42.5f, 42.5f },
                  { 100.0f, 100.0f }, { 250.0f, 100.0f }, { std::numeric_limits<float>::infinity(), 100.0f },
                  { std::numeric_limits<float>::quiet_NaN(), 1.0f } };

    for (const auto& c : cases)
    {
        line.setDelay (c.requested);
        EXPECT_EQ (line.getDelay(), c.kept) << "requested " << c.requested;
    }
}

TEST (AllPassFilter, GrowsButNeverShrinksAndClearsOnResize)
{
    AllPassFilter line;
    line.resize (64);
    line.setGain (0.7f);
    line.setDelay (64.0f);

    for (int i = 0; i < 100; ++i)
        line.processSample (1.0f);

    line.resize (16);
    EXPECT_EQ (line.getSize(), 64);
    EXPECT_EQ (line.getDelay(), 64.0f);

    // Cleared: an impulse now gives g and then silence until the first echo.
    const auto response = impulseResponse (line, 64);
    EXPECT_NEAR (response[0], 0.7f, 1.0e-7f);

    for (size_t n = 1; n < response.size(); ++n)
        EXPECT_EQ (response[n], 0.0f) << "sample " << n;
}
