#include "NoiseSamplePlayer.h"

#include "NoiseSample.h"

#include <cmath>

namespace bv::Vorn
{
void NoiseSamplePlayer::prepare (double hostSampleRate) noexcept
{
    position = 0.0;
    step = 1.0;

    if (sample == nullptr)
        return;

    const auto frames = (double) sample->buffer.getNumSamples();
    const auto hostRate = hostSampleRate >= 1.0 ? hostSampleRate : 1.0; // also catches NaN

    // Whole turns of the loop change nothing, and a step below one turn lets the position wrap
    // with a single subtraction, whatever rates a host or a damaged header brings.
    if (frames > 0.0)
        step = std::fmod (sample->sampleRate / hostRate, frames);
}

void NoiseSamplePlayer::process (juce::AudioBuffer<float>& out) noexcept
{
    const auto numSamples = out.getNumSamples();
    const auto frames = source != nullptr ? source->getNumSamples() : 0;
    const auto recordedChannels = source != nullptr ? source->getNumChannels() : 0;

    if (frames == 0 || recordedChannels == 0)
    {
        out.clear();
        return;
    }

    const auto end = (double) frames;
    auto p = position;

    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        const auto* s = source->getReadPointer (juce::jmin (ch, recordedChannels - 1));
        auto* destination = out.getWritePointer (ch);
        p = position;

        for (int i = 0; i < numSamples; ++i)
        {
            auto k = (int) p;
            const auto f = (float) (p - (double) k);

            if (k >= frames) // the sum of the last step rounded up to the end of the loop
                k -= frames;

            const auto k1 = k + 1 < frames ? k + 1 : 0;
            destination[i] = s[k] + (s[k1] - s[k]) * f;

            p += step;

            if (p >= end)
                p -= end;
        }
    }

    if (out.getNumChannels() == 0)
        p = std::fmod (position + step * numSamples, end);

    position = p;
    out.applyGain (gain);
}

void NoiseSamplePlayer::skip (int numSamples) noexcept
{
    const auto frames = source != nullptr ? source->getNumSamples() : 0;

    if (frames == 0 || source->getNumChannels() == 0)
        return;

    // Step by step, as process() does: a product would round differently from the sum.
    const auto end = (double) frames;
    auto p = position;

    for (int i = 0; i < numSamples; ++i)
    {
        p += step;

        if (p >= end)
            p -= end;
    }

    position = p;
}
} // namespace bv::Vorn
