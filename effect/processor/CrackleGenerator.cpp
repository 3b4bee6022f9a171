#include "CrackleGenerator.h"

#include <cmath>
#include <limits>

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

void CrackleGenerator::process (float* out, int numSamples, float probability, float level) noexcept
{
    // next() sample by sample, on local copies of the generator's state and of its random
    // source's seed (juce::Random::nextFloat written out here): the output buffer cannot alias
    // them, so they stay in registers for the whole run.
    auto seed = (juce::uint64) random.getSeed();
    auto count = counter;
    auto sum = runningSum;
    auto r = rows;

    const auto nextFloat = [&seed]() noexcept
    {
        seed = (((seed * 0x5deece66dULL) + 11) & 0xffffffffffffULL);
        const auto result = static_cast<float> (static_cast<juce::uint32> ((int) (juce::int64) (seed >> 16)))
                          / (static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f);
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        stepRows (r, sum, count, nextFloat());

        float value;

        if (probability == 1.0f)
            value = sum * sumScale;
        else
            value = nextFloat() > probability ? 0.0f : sum * sumScale;

        out[i] = value * level;
    }

    random.setSeed ((juce::int64) seed);
    counter = count;
    runningSum = sum;
    rows = r;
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
