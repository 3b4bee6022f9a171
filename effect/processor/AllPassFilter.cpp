/*
 * Grows the delay ring only when asked for more, keeping one extra mirrored slot, then always
 * silences it.
 */
#include "AllPassFilter.h"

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
} // namespace bv::Vorn
