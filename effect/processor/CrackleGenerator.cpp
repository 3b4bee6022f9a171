#include "CrackleGenerator.h"

#include <cmath>

namespace bv::Vorn
{
namespace
{
    // Below this density the chance grows slowly and in a straight line; above it, steeply.
    constexpr float densityKnee = 0.3f;
    constexpr float probabilityAtKnee = 0.003f;

    // From this density on the crackle keeps its plainest level.
    constexpr float densityOfUnityLevel = 0.8f;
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

void CrackleGenerator::resum() noexcept
{
    // No row changes on this sample: the moment to drop the rounding that thousands of additions
    // and subtractions have left in the running sum, before it adds up to an offset.
    runningSum = 0.0f;

    for (auto r : rows)
        runningSum += r;
}

void CrackleGenerator::process (float* out, int numSamples, float probability, float level) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = next (probability) * level;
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
