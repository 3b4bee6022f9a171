#pragma once

#include "NoiseSampleCache.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace bv::Vorn
{
/** Loops one recording of the NoiseSampleCache at any host rate, reading it with linear
    interpolation, at a fixed gain. Set up by NoiseSampleCache::load; until then, and when its
    recording is missing or undecodable, it plays silence. Each player keeps its own position, so
    a player that was not asked for a while resumes where it stopped. */
class NoiseSamplePlayer
{
public:
    NoiseSamplePlayer() = default;

    /** Restarts from the first frame and reads the recording at its own speed for the host's
        rate: recording rate / host rate frames per output sample. A rate below 1 Hz counts as
        1 Hz. Allocation- and lock-free; never while process runs. */
    void prepare (double hostSampleRate) noexcept;

    /** Writes the next frames into every channel of `out` over its whole length, at the player's
        gain; every channel starts at the same position. Channels beyond the recording's repeat its
        last one. Allocation- and lock-free. */
    void process (juce::AudioBuffer<float>& out) noexcept;

    /** Moves on by numSamples output samples without reading: afterwards the player stands
        exactly where process() would have left it. For a player that is not heard. Allocation-
        and lock-free. */
    void skip (int numSamples) noexcept;

    /** Read position in frames of the recording, in [0, frames). */
    double getPosition() const noexcept { return position; }

    /** Frames of the recording advanced per output sample. */
    double getStep() const noexcept { return step; }

    float getGain() const noexcept { return gain; }

    /** The recording, owned by the cache; null before load. */
    const NoiseSample* getSample() const noexcept { return sample; }

private:
    friend class NoiseSampleCache;

    juce::SharedResourcePointer<NoiseSampleCache> cache;
    const NoiseSample* sample = nullptr;
    const juce::AudioBuffer<float>* source = nullptr;

    // Double precision: in single precision the rounding of every step adds up to thousands of
    // frames of drift per minute at rates whose step is not a whole number.
    double position = 0.0;
    double step = 1.0;
    float gain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseSamplePlayer)
};
} // namespace bv::Vorn
