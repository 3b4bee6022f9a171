#pragma once

#include "StageParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace bv::Vorn
{
/** Soft saturation. The drive setting is bent by an exponential curve into a shaping amount a;
    each sample is blended towards tanh (k s), with k growing with a, and a make-up gain lowers
    the level as a grows. Amount and make-up glide over 10 ms. While the amount rests at 0 the
    block is left untouched, bit for bit. */
class DriveStage
{
public:
    /** Sets the 10 ms glides for the sample rate and lets them reach their targets. Targets and
        the switch memory are kept. Not on the audio thread. */
    void prepare (double sampleRate);

    /** Takes the switch and the drive setting (0 to 100 %) for the coming block. */
    void setParameters (const DriveParameters& p) noexcept;

    /** Shapes every channel of the block in place. */
    void process (juce::AudioBuffer<float>& block) noexcept;

    /** The resonance (0 to 0.2) that Drive lends the signal's Low Cut and High Cut: a fifth of the
        drive setting while Drive is on, else 0. Up to date after setParameters. */
    float getFilterResonance() const noexcept;

private:
    void updateDrive() noexcept;

    juce::SmoothedValue<float> driveAmount { 0.0f };
    float driveCurve = 0.0f;   // the shaping amount the current setting asks for
    bool driveOn = false;
    juce::SmoothedValue<float> makeUpGain { 1.0f };
    float driveX = 0.0f;       // the setting as a fraction, 0 to 1
};
} // namespace bv::Vorn
