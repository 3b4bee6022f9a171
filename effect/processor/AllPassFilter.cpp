#include "AllPassFilter.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace bv::Vorn
{
void AllPassFilter::resize (int numSamples)
{
    if (numSamples > size)
    {
        buffer.resize ((size_t) numSamples + 1);
        size = numSamples;
    }

    clear();
}

void AllPassFilter::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

void AllPassFilter::setDelay (float delayInSamples) noexcept
{
    // Written so that NaN takes the one-sample branch.
    delay = delayInSamples >= 1.0f ? std::min (delayInSamples, (float) size) : 1.0f;
}

float AllPassFilter::processSample (float input) noexcept
{
    const auto readPosition = (float) writeIndex - delay;

    // floor() without a library call: the conversion truncates towards zero.
    auto index = (int) readPosition;

    if ((float) index > readPosition)
        --index;

    const auto fraction = readPosition - (float) index;

    // The delay lies in [1, size]: the read position is behind the write position by at most one
    // ring length, so a single wrap brings it into the ring.
    if (index < 0)
        index += size;

    jassert (index >= 0 && index < size);

    const auto* ring = buffer.data();
    const auto delayed = ring[index] + (ring[index + 1] - ring[index]) * fraction;

    const auto toLine = input - gain * delayed;
    buffer[(size_t) writeIndex] = toLine;

    if (writeIndex == 0)
        buffer[(size_t) size] = toLine;

    if (++writeIndex == size)
        writeIndex = 0;

    return delayed + gain * toLine;
}
} // namespace bv::Vorn
