#pragma once

#include <algorithm>
#include <vector>

namespace bv::Vorn
{
/** One Schroeder all-pass section around a delay line whose length may move while it plays: the
    delay is read between two samples by linear interpolation, so a slowly modulated line glides
    instead of stepping. The ring only grows, and only in resize(); processSample() never allocates. */
class AllPassFilter
{
public:
    AllPassFilter() = default;

    /** Makes the ring at least numSamples long and clears it. A line never shrinks, so delays
        set for a higher sample rate stay valid when the rate drops again. Not on the audio thread. */
    void resize (int numSamples);

    /** Silences the line and restarts writing at the front of the ring. */
    void clear() noexcept;

    /** The all-pass coefficient g; |g| < 1 keeps the section stable. */
    void setGain (float newGain) noexcept { gain = newGain; }

    /** Delay in samples, held within [1, size]: a delay below one sample would read the slot that
        is about to be written. Anything that is not a number falls back to one sample. */
    void setDelay (float delayInSamples) noexcept
    {
        // Written so that NaN takes the one-sample branch.
        delay = delayInSamples >= 1.0f ? std::min (delayInSamples, (float) size) : 1.0f;
    }

    // Defined here so that the reverb's per-sample loop, which runs twelve of these, can inline it.
    float processSample (float input) noexcept
    {
        const auto readPosition = (float) writeIndex - delay;

        // floor() without a library call: the conversion truncates towards zero.
        auto index = (int) readPosition;

        if ((float) index > readPosition)
            --index;

        const auto fraction = readPosition - (float) index;

        // The delay lies in [1, size]: the read position is behind the write position by at most
        // one ring length, so a single wrap brings it into the ring.
        if (index < 0)
            index += size;

        auto* const ring = buffer.data();
        const auto delayed = ring[index] + (ring[index + 1] - ring[index]) * fraction;

        const auto toLine = input - gain * delayed;
        ring[writeIndex] = toLine;

        if (writeIndex == 0)
            ring[size] = toLine;

        if (++writeIndex == size)
            writeIndex = 0;

        return delayed + gain * toLine;
    }

    /** For a loop that runs many lines side by side (the reverb's): the ring (size + 1 entries,
        the last mirroring the first) and the write position, which such a loop takes over for a
        block and hands back with setWriteIndex(). */
    float* getRing() noexcept { return buffer.data(); }
    int getWriteIndex() const noexcept { return writeIndex; }
    void setWriteIndex (int newWriteIndex) noexcept { writeIndex = newWriteIndex; }

    int getSize() const noexcept { return size; }
    float getDelay() const noexcept { return delay; }
    float getGain() const noexcept { return gain; }

private:
    float delay = 1.0f;
    int writeIndex = 0;
    float gain = 0.0f;
    int size = 1;
    // size + 1 entries: the last one mirrors entry 0 so the interpolated read never wraps.
    std::vector<float> buffer = std::vector<float> (2, 0.0f);
};
} // namespace bv::Vorn
