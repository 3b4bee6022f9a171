#pragma once

#include "SpaceReverb.h"
#include "StageParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace bv::Vorn
{
/** The Space section of the effect chain: the reverb and the 50 ms crossfade between it and a dry
    copy of the block. The reverb runs in every block, switched on or not, so switching Space on
    fades in a reverb that is already filled. */
class SpaceStage
{
public:
    SpaceStage() = default;

    /** Prepares the reverb, sizes the dry copy for the largest block and snaps the crossfade to
        its target. Not on the audio thread. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Once per block, before process(): the switch, mix, size and width of the section and the
        main Low Cut and High Cut, which the reverb follows. */
    void setParameters (const SpaceParameters& p) noexcept;

    /** Processes channels 0 and 1 of the block in place. The block is at most the prepared size. */
    void process (juce::AudioBuffer<float>& block) noexcept;

    /** Clears the reverb's memory after a jump of the host's play head. */
    void reset() noexcept;

    /** Makes the reverb's modulation reproducible. */
    void setSeed (juce::int64 seed);

private:
    void takeDryCopy (const juce::AudioBuffer<float>& block) noexcept;

    using Glide = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    SpaceReverb reverb;
    juce::AudioBuffer<float> reverbDryBuffer;
    Glide spaceWet { 0.0f };
    Glide spaceDry { 1.0f };

    bool spaceOn = false;
    float spaceMixAmount = 0.0f;
    float lastSpaceSize = -1.0f; // below any size, so the first block applies it

    JUCE_DECLARE_NON_COPYABLE (SpaceStage)
};
} // namespace bv::Vorn
