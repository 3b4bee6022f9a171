#include "CrackleGenerator.h"

#include <cmath>

namespace bv::Vorn
{
namespace
{
    constexpr juce::uint32 rowBits = (1u << CrackleGenerator::numRows) - 1u;

    // Below this density the chance grows slowly and in a straight line; above it, steeply.
    constexpr float densityKnee = 0.3f;
    constexpr float probabilityAtKnee = 0.003f;

    // From this density on the crackle keeps its plainest level.
    constexpr float densityOfUnityLevel = 0.8f;

    int lowestSetBit (juce::uint32 bits) noexcept
    {
        int k = 0;

        for (; (bits & 1u) == 0; bits >>= 1)
            ++k;

        return k;
    }
} // namespace

CrackleGenerator::CrackleGenerator() = default;

CrackleGenerator::CrackleGenerator (juce::int64 seed) noexcept
    : random (seed)
{
}

void CrackleGenerator::setSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
}

float CrackleGenerator::next (float probability) noexcept
{
    const auto u = random.nextFloat();
    const auto bits = ++counter & rowBits;

    if (bits != 0)
    {
        auto& row = rows[(size_t) lowestSetBit (bits)];
        runningSum -= row;
        row = 2.0f * u - 1.0f;
        runningSum += row;
    }
    else
    {
        // No row changes on this sample: the moment to drop the rounding that thousands of
        // additions and subtractions have left in the running sum, before it adds up to an offset.
        runningSum = 0.0f;

        for (auto r : rows)
            runningSum += r;
    }

    if (probability == 1.0f)
        return runningSum * sumScale;

    return random.nextFloat() > probability ? 0.0f : runningSum * sumScale;
}

float CrackleGenerator::limitDensity (float density) noexcept
{
    return density > 0.0f ? juce::jmin (density, 1.0f) : 0.0f; // NaN gives 0
}

float CrackleGenerator::probabilityForDensity (float density) noexcept
{
    const auto d = limitDensity (density);

    if (d < densityKnee)
        return probabilityAtKnee * d;

    const auto x = (d - densityKnee) / (1.0f - densityKnee);
    return juce::jmin (1.0f, probabilityAtKnee + (1.0f - probabilityAtKnee) * std::pow (x, 5.0f));
}

float CrackleGenerator::levelForDensity (float density) noexcept
{
    const auto base = 2.0f - juce::jmin (limitDensity (density) / densityOfUnityLevel, 1.0f);
    const auto square = base * base;
    return square * square;
}
} // namespace bv::Vorn
