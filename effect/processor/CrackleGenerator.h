#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace bv::Vorn
{
/** Synthetic vinyl crackle for one channel. A pink noise source (twelve random rows, row k
    redrawn every 2^(k + 1) samples, their sum scaled by 1/11) is let through one sample at a time
    with a given probability, and is silent otherwise: sparse clicks at low probabilities,
    continuous pink noise at a probability of 1.

    The density control maps onto that probability and onto a level factor through
    probabilityForDensity() and levelForDensity(); sparse crackles are made louder so that they
    stay audible. */
class CrackleGenerator
{
public:
    static constexpr int numRows = 12;

    /** Scale of the sum of the rows (1/11, although there are twelve rows). */
    static constexpr float sumScale = 0.09090909f;

    /** Seeds the random source from the clock: every generator crackles on its own. */
    CrackleGenerator();

    /** A reproducible generator: the same seed gives the same crackle. */
    explicit CrackleGenerator (juce::int64 seed) noexcept;

    /** Reseeds the random source; the rows and the sample counter carry on. */
    void setSeed (juce::int64 seed) noexcept;

    /** The next crackle sample: the pink sum with the given probability (0 to 1), else 0. Draws one
        random number for the pink rows on every call, and a second one unless the probability is
        exactly 1. */
    float next (float probability) noexcept
    {
        stepRows (rows, runningSum, counter, random.nextFloat());

        if (probability == 1.0f)
            return runningSum * sumScale;

        return random.nextFloat() > probability ? 0.0f : runningSum * sumScale;
    }

    /** Writes numSamples crackle samples at one probability, each times level: the samples that
        as many calls of next (probability) would give. */
    void process (float* out, int numSamples, float probability, float level) noexcept;

    /** The chance per sample that a crackle sounds, for a density from 0 to 1: a gentle straight
        line up to 0.3, then a steep fifth-power curve that reaches 1 at full density. Densities
        outside 0 to 1, or NaN, count as the nearer end (NaN as 0). */
    static float probabilityForDensity (float density) noexcept;

    /** The level factor for a density from 0 to 1: (2 - min (density / 0.8, 1))^4, so 16 at 0,
        falling to 1 at 0.8 and above. Densities outside 0 to 1 count as the nearer end. */
    static float levelForDensity (float density) noexcept;

    /** How many samples the generator has produced, modulo 2^32. The rows follow its low twelve
        bits; it wraps from 2^32 - 1 to 0 without a skip in that pattern. */
    juce::uint32 getCounter() const noexcept { return counter; }

    /** Places the sample counter, for instance close to its wrap. */
    void setCounter (juce::uint32 newCounter) noexcept { counter = newCounter; }

private:
    static constexpr juce::uint32 rowBits = (1u << numRows) - 1u;

    // bits is never 0. One instruction where the compiler offers it, instead of a loop whose
    // branches the processor cannot foresee.
    static int lowestSetBit (juce::uint32 bits) noexcept
    {
       #if defined (__GNUC__) || defined (__clang__)
        return __builtin_ctz (bits);
       #else
        int k = 0;

        for (; (bits & 1u) == 0; bits >>= 1)
            ++k;

        return k;
       #endif
    }

    /** Advances the rows by one sample with the random number u: the row the counter names is
        redrawn, and on the one sample in 4096 where no row changes, the running sum is added up
        afresh (dropping the rounding that thousands of additions and subtractions leave in it,
        before it adds up to an offset). */
    static void stepRows (std::array<float, numRows>& rowValues, float& sum, juce::uint32& count, float u) noexcept
    {
        const auto bits = ++count & rowBits;

        if (bits != 0)
        {
            auto& row = rowValues[(size_t) lowestSetBit (bits)];
            sum -= row;
            row = 2.0f * u - 1.0f;
            sum += row;
            return;
        }

        sum = 0.0f;

        for (auto value : rowValues)
            sum += value;
    }

    static float limitDensity (float density) noexcept;

    // Unsigned, so that running past 2^31 or 2^32 samples (about 12 and 25 hours at 48 kHz) is
    // defined: 2^32 is a multiple of 4096, so the row pattern carries straight through the wrap.
    juce::uint32 counter = 0;
    std::array<float, numRows> rows {};
    float runningSum = 0.0f;
    juce::Random random;
};
} // namespace bv::Vorn
