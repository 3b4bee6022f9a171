#pragma once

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
    void setDelay (float delayInSamples) noexcept;

    float processSample (float input) noexcept;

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
