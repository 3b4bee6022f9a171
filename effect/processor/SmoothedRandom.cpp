#include "SmoothedRandom.h"

#include <algorithm>
#include <array>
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

template <int count>
void SmoothedRandom::stepTogether (double* current, const double* step, float* out, int length, int used) noexcept
{
    // Held in registers for the run; each source's sums stay in its own order.
    std::array<double, (size_t) count> c, s;
    std::copy (current, current + count, c.begin());
    std::copy (step, step + count, s.begin());
    const auto width = (size_t) juce::jmin (used, count);

    for (size_t j = 0; j < (size_t) length; ++j)
    {
        std::array<float, (size_t) count> frame;

        for (size_t k = 0; k < (size_t) count; ++k)
        {
            c[k] += s[k];
            frame[k] = toOutput (c[k]);
        }

        std::copy (frame.begin(), frame.begin() + (std::ptrdiff_t) width, out + j * (size_t) used);
    }

    std::copy (c.begin(), c.end(), current);
}

double SmoothedRandom::plainCallsAhead() const noexcept
{
    if (rateHz == 0.0f)
        return std::numeric_limits<double>::infinity(); // holds: nothing moves

    if (samplesToNextDraw <= 0.0)
        return 0.0; // the next call draws

    // The countdown steps by whole samples, so the first call that draws is ceil() calls away.
    auto calls = std::ceil (samplesToNextDraw);

    // The glide's last step lands on its target rather than adding the step once more.
    if (glide.countdown == 1)
        return 0.0;

    if (glide.countdown > 1)
        calls = juce::jmin (calls, (double) (glide.countdown - 1));

    return calls;
}

void SmoothedRandom::processSeveral (SmoothedRandom* const* sources, int count, float* out, int numSamples) noexcept
{
    jassert (count > 0 && count <= maxSources);
    count = juce::jlimit (0, maxSources, count);

    double current[maxSources] {}, step[maxSources] {};

    for (int i = 0; i < numSamples;)
    {
        auto run = (double) (numSamples - i);

        for (int k = 0; k < count; ++k)
            run = juce::jmin (run, sources[k]->plainCallsAhead());

        if (run < 1.0)
        {
            // Something happens on this call: each takes it one at a time.
            for (int k = 0; k < count; ++k)
                out[i * count + k] = sources[k]->next();

            ++i;
            continue;
        }

        const auto length = (int) run;

        for (int k = 0; k < count; ++k)
        {
            auto& g = sources[k]->glide;
            current[k] = g.current;
            // A settled glide, or one that holds, gives its value unchanged: adding zero is exact.
            step[k] = sources[k]->rateHz != 0.0f && g.isSmoothing() ? g.step : 0.0;
        }

        switch (count)
        {
            case 6:  stepTogether<6> (current, step, out + i * count, length); break;
            case 1:  stepTogether<1> (current, step, out + i * count, length); break;
            default: stepTogether<maxSources> (current, step, out + i * count, length, count); break;
        }

        for (int k = 0; k < count; ++k)
        {
            auto& source = *sources[k];

            if (source.rateHz == 0.0f)
                continue;

            if (source.glide.isSmoothing())
            {
                source.glide.current = current[k];
                source.glide.countdown -= length;
            }

            source.samplesToNextDraw -= (double) length;
        }

        i += length;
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
