#include "SmoothedRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bv::Vorn
{
namespace
{
    // Whole numbers of samples stay exact in a double below 2^53; 2^52 samples is centuries at
    // any sample rate, so longer periods (down to an infinite one from a vanishing rate) are cut
    // there and the countdown can never stop moving.
    constexpr double longestPeriodSamples = 4503599627370496.0;
} // namespace

SmoothedRandom::SmoothedRandom() = default;

SmoothedRandom::SmoothedRandom (juce::int64 seed) noexcept
    : random (seed)
{
}

void SmoothedRandom::setSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
}

void SmoothedRandom::prepare (double newSampleRate) noexcept
{
    jassert (newSampleRate > 0.0);

    const auto previousRate = sampleRate;
    sampleRate = newSampleRate > 0.0 ? (float) newSampleRate : 0.0f;

    // The wait for the next point is counted in samples but belongs to the clock: keep its length
    // in seconds across a change of sample rate.
    if (previousRate > 0.0f && sampleRate > 0.0f)
        samplesToNextDraw *= (double) sampleRate / (double) previousRate;

    updatePeriod();
    glide.reset (stepCountFor ((double) (periodSeconds * sampleRate)));
}

void SmoothedRandom::setRate (float hz) noexcept
{
    if (! (hz > 0.0f))
        hz = 0.0f;

    if (hz == rateHz)
        return;

    rateHz = hz;

    if (hz == 0.0f)
        return;

    periodSeconds = 1.0f / hz;
    updatePeriod();
    samplesToNextDraw = juce::jmin (samplesToNextDraw, periodSamples);

    // reset() would snap the glide to its target: keep the value and head on over the new length.
    const auto current = glide.getCurrentValue();
    const auto target = glide.getTargetValue();
    glide.reset (stepCountFor ((double) sampleRate * (double) periodSeconds));
    glide.setCurrentAndTargetValue (current);
    glide.setTargetValue (target);
}

void SmoothedRandom::process (float* out, int numSamples) noexcept
{
    if (rateHz == 0.0f)
    {
        std::fill (out, out + numSamples, toOutput (glide.getCurrentValue()));
        return;
    }

    for (int i = 0; i < numSamples;)
    {
        if (samplesToNextDraw <= 0.0)
            drawNextPoint();

        // Calls until the countdown reaches zero again, when the next point is drawn. The
        // countdown steps by whole samples and stays below 2^52, so taking off a whole run at
        // once gives exactly what one sample at a time would.
        const auto untilDraw = std::ceil (samplesToNextDraw);
        const auto run = untilDraw < (double) (numSamples - i) ? juce::jmax (1, (int) untilDraw) : numSamples - i;

        for (int j = 0; j < run; ++j)
            out[i + j] = toOutput (glide.getNextValue());

        samplesToNextDraw -= (double) run;
        i += run;
    }
}

void SmoothedRandom::drawNextPoint() noexcept
{
    glide.setTargetValue ((double) random.nextFloat());

    // A period shorter than one sample draws on every call rather than running up a debt that a
    // later, slower rate would have to pay off with a burst of draws.
    samplesToNextDraw = juce::jmax (0.0, samplesToNextDraw + periodSamples);
}

void SmoothedRandom::updatePeriod() noexcept
{
    periodSamples = juce::jmin ((double) periodSeconds * (double) sampleRate, longestPeriodSamples);
}

int SmoothedRandom::stepCountFor (double periodInSamples) noexcept
{
    constexpr auto mostSteps = std::numeric_limits<int>::max();

    if (! (periodInSamples >= 1.0))
        return 0;

    return periodInSamples >= (double) mostSteps ? mostSteps : (int) std::floor (periodInSamples);
}
} // namespace bv::Vorn
