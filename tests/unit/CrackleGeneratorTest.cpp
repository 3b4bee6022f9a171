// Synthetic crackle: the density law, how often it sounds, how loud, its pink colour, that a seed
// repeats it, and that its sample counter runs past 2^31 and 2^32 without a hitch.
#include "effect/processor/CrackleGenerator.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using bv::Vorn::CrackleGenerator;

namespace
{
std::vector<float> run (CrackleGenerator& generator, float probability, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);

    for (auto& s : out)
        s = generator.next (probability);

    return out;
}
} // namespace

//==============================================================================
struct LawCase
{
    const char* name;
    float density;
    float probability;
    float level;
};

class CrackleDensityLaw : public testing::TestWithParam<LawCase> {};

TEST_P (CrackleDensityLaw, GivesTheChanceAndLevelOfTheDensity)
{
    const auto& c = GetParam();
    EXPECT_NEAR (CrackleGenerator::probabilityForDensity (c.density), c.probability, 1.0e-5f * c.probability + 1.0e-9f);
    EXPECT_NEAR (CrackleGenerator::levelForDensity (c.density), c.level, 1.0e-5f * c.level);
}

// A straight line up to 0.3, where the law jumps to 0.003 and climbs with the fifth power to 1;
// the level falls from 16 for the sparsest crackle to 1 from 0.8 on.
INSTANTIATE_TEST_SUITE_P (Densities, CrackleDensityLaw,
                          testing::Values (LawCase { "Zero", 0.0f, 0.0f, 16.0f },
                                           LawCase { "Tenth", 0.1f, 0.0003f, 12.359619f },
                                           LawCase { "JustBelowTheKnee", 0.299f, 0.000897f, 6.9943802f },
                                           LawCase { "AtTheKnee", 0.3f, 0.003f, 6.9729004f },
                                           LawCase { "Half", 0.5f, 0.0048982567f, 3.5744629f },
                                           LawCase { "Steep", 0.65f, 0.03415625f, 1.9885407f },
                                           LawCase { "LevelFloor", 0.8f, 0.18837663f, 1.0f },
                                           LawCase { "Full", 1.0f, 1.0f, 1.0f },
                                           LawCase { "BelowTheRange", -0.5f, 0.0f, 16.0f },
                                           LawCase { "AboveTheRange", 1.5f, 1.0f, 1.0f },
                                           LawCase { "NotANumber", std::numeric_limits<float>::quiet_NaN(), 0.0f, 16.0f }),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST (CrackleDensityLaw, FullDensityIsExactlyCertain)
{
    // Only a probability of exactly 1 skips the second draw and sounds on every sample.
    EXPECT_EQ (CrackleGenerator::probabilityForDensity (0.01f * 100.0f), 1.0f);
}

//==============================================================================
class CrackleChance : public testing::TestWithParam<float> {};

// Over a million samples, the share that sounds stays within five standard deviations of the chance.
TEST_P (CrackleChance, SoundsOnTheGivenShareOfSamples)
{
    const auto p = GetParam();
    constexpr int n = 1 << 20;

    CrackleGenerator generator (3);
    const auto out = run (generator, p, n);
    int sounding = 0;

    for (auto s : out)
        sounding += s != 0.0f ? 1 : 0;

    const auto share = (double) sounding / n;
    const auto sigma = std::sqrt ((double) p * (1.0 - p) / n);
    EXPECT_NEAR (share, p, 5.0 * sigma + 1.0e-12);
}

INSTANTIATE_TEST_SUITE_P (Probabilities, CrackleChance,
                          testing::Values (0.0f, 0.000897f, 0.003f, 0.0048983f, 0.05f, 0.5f, 0.99f, 1.0f));

//==============================================================================
// Twelve rows, each uniform in [-1, 1) (variance 1/3), summed and scaled by 1/11: the continuous
// crackle has an RMS of sqrt (12 / 3) / 11 = 2 / 11 and never exceeds 12 / 11.
TEST (CrackleGenerator, ContinuousCrackleIsTheRowSumOverEleven)
{
    CrackleGenerator generator (5);
    run (generator, 1.0f, 1 << 13); // every row drawn at least once
    const auto out = run (generator, 1.0f, 1 << 22);

    double sumOfSquares = 0.0;
    float peak = 0.0f;

    for (auto s : out)
    {
        sumOfSquares += (double) s * s;
        peak = std::max (peak, std::abs (s));
    }

    EXPECT_NEAR (std::sqrt (sumOfSquares / (double) out.size()), 2.0 / 11.0, 0.02 * 2.0 / 11.0);
    EXPECT_LE (peak, 12.0f / 11.0f);
}

// Each row redrawn half as often as the one below it gives equal power per octave: pink noise,
// over the seven octaves from about 47 Hz to 6 kHz at 48 kHz. (Above that it droops: the fastest
// row holds each value for two samples.)
TEST (CrackleGenerator, ContinuousCrackleIsPink)
{
    constexpr double sampleRate = 48000.0;
    CrackleGenerator generator (9);
    run (generator, 1.0f, 1 << 13);
    const auto out = run (generator, 1.0f, 1 << 21);

    std::vector<float> octaves;

    for (float low = 46.875f; low < 6000.0f; low *= 2.0f)
        octaves.push_back (vorn::test::bandLevelDb (out.data(), (int) out.size(), sampleRate, low, 2.0f * low));

    ASSERT_EQ (octaves.size(), 7u);

    // White noise would gain 3 dB per octave, 18 dB over these octaves.
    for (size_t i = 1; i < octaves.size(); ++i)
        EXPECT_NEAR (octaves[i], octaves[0], 2.5f) << "octave " << i;
}

TEST (CrackleGenerator, SameSeedSameCrackle)
{
    CrackleGenerator a (42), b (42), c (43);
    const auto outA = run (a, 0.2f, 50000);
    EXPECT_EQ (outA, run (b, 0.2f, 50000));
    EXPECT_NE (outA, run (c, 0.2f, 50000));

    // Reseeding a generator that has not run yet is the same as seeding it when made.
    CrackleGenerator d;
    d.setSeed (42);
    EXPECT_EQ (outA, run (d, 0.2f, 50000));
}

TEST (CrackleGenerator, UnseededGeneratorsDiffer)
{
    CrackleGenerator a, b;
    EXPECT_NE (run (a, 1.0f, 1000), run (b, 1.0f, 1000));
}

//==============================================================================
class CrackleCounterWrap : public testing::TestWithParam<juce::uint32> {};

// The rows follow the low twelve bits of the sample counter. Started at any multiple of 4096, a
// generator must crackle exactly like a fresh one, also while its counter passes 2^31 and 2^32.
TEST_P (CrackleCounterWrap, CarriesThePatternThroughTheLimit)
{
    const auto start = GetParam();
    ASSERT_EQ (start % 4096u, 0u);

    CrackleGenerator fresh (77), late (77);
    late.setCounter (start);

    constexpr int n = 3 * 4096;
    EXPECT_EQ (run (late, 1.0f, n), run (fresh, 1.0f, n));
    EXPECT_EQ (late.getCounter(), (juce::uint32) (start + (juce::uint32) n));
}

INSTANTIATE_TEST_SUITE_P (Starts, CrackleCounterWrap,
                          testing::Values (0x7fffe000u,   // passes 2^31, where a signed counter would overflow
                                           0xffffe000u)); // passes 2^32 back to 0

// A block rendered in one go is the same crackle, sample for sample, as the same number of single
// draws scaled by the level, sparse or continuous, and the generator carries on from the same state.
class CrackleBlock : public testing::TestWithParam<float> {};

TEST_P (CrackleBlock, IsTheSingleSamplesTimesTheLevel)
{
    const auto probability = GetParam();
    constexpr float level = 3.5f;
    CrackleGenerator single (99), block (99);

    std::vector<float> rendered (5000);
    block.process (rendered.data(), 3000, probability, level);
    block.process (rendered.data() + 3000, 2000, probability, level);
    const auto expected = run (single, probability, 5000);

    for (size_t i = 0; i < rendered.size(); ++i)
        ASSERT_EQ (rendered[i], expected[i] * level) << "sample " << i;

    EXPECT_EQ (block.getCounter(), single.getCounter());
    EXPECT_EQ (block.next (probability), single.next (probability));
}

INSTANTIATE_TEST_SUITE_P (Probabilities, CrackleBlock, testing::Values (0.0f, 0.003f, 0.5f, 1.0f));
