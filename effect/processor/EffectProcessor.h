#pragma once

#include "DriveStage.h"
#include "FilterStage.h"
#include "ModStage.h"
#include "NoiseSection.h"
#include "SpaceStage.h"
#include "StageParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace bv::Vorn
{
/** The effect engine: the state of every stage and the operations the audio frame calls on them.
    Each stage has a prepare step, a parameter hand-over run once per block, an in-place process
    step and, where it has delay memory, a reset after a transport jump. Blocks handed to the
    process steps have two channels and at most the prepared number of samples. */
class EffectProcessor
{
public:
    EffectProcessor() = default;
    virtual ~EffectProcessor() = default;

    /** Prepares every stage for the sample rate and the largest block. Not on the audio thread. */
    void prepare (double sampleRate, int maximumBlockSize);

    void prepareDrive (double sampleRate);
    void prepareSpace (double sampleRate, int maximumBlockSize);
    void prepareMod (double sampleRate, int maximumBlockSize);
    void prepareNoise (double sampleRate, int maximumBlockSize);
    void prepareMainFilters (double sampleRate, int maximumBlockSize);

    void setModParameters (const ModParameters& p) noexcept;
    void setNoiseParameters (const NoiseParameters& p) noexcept;
    void setSpaceParameters (const SpaceParameters& p) noexcept;
    void setDriveParameters (const DriveParameters& p) noexcept;
    void setFilterParameters (const FilterParameters& p) noexcept;

    void processMod (juce::AudioBuffer<float>& block) noexcept;
    void processDrive (juce::AudioBuffer<float>& block) noexcept;
    void processSpace (juce::AudioBuffer<float>& block) noexcept;
    void processMainFilters (juce::AudioBuffer<float>& block) noexcept;
    void processNoise (juce::AudioBuffer<float>& block) noexcept;

    /** Clears the delay-based state after the host's play head jumped: the Mod delay, the main
        filters and the reverb. Everything else keeps playing. */
    void resetAfterJump() noexcept;

    /** Seeds every random source, so that a run can be repeated exactly. */
    void setSeed (juce::int64 seed);

    double sampleRate = 0.0;

    SpaceStage space;
    ModStage mod;
    NoiseSection noise;

    /** The main Low Cut and High Cut: for the noise's pass through them, and for the signal. Each
        stage filters both channels of its signal. */
    FilterStage noisePathFilters;
    FilterStage signalFilters;

    DriveStage drive;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectProcessor)
};
} // namespace bv::Vorn
