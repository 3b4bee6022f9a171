#include "AllPassFilter.h"

#include <algorithm>
#include <cmath>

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
    const auto whole = std::floor (readPosition);
    const auto fraction = readPosition - whole;

    // The delay lies in [1, size], so the read position is at most one ring length behind.
    auto index = (int) whole;

    if (index < 0)
        index += size;
    else if (index >= size)
        index -= size;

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
