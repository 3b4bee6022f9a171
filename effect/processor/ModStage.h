#pragma once

#include "ModSineTable.h"
#include "SmoothedRandom.h"
#include "StageParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace bv::Vorn
{
/** The pitch wobble at the head of the chain: each channel runs through a short delay line whose
    delay is swept by a low-frequency modulator. The modulator morphs from a softly squared sine
    to a random value gliding from point to point; the delay moves between 0 and the depth, which
    follows a cube law of the depth control up to 100 ms. With no depth the block passes through
    sample for sample, but the modulators keep running so the wobble resumes where it would be.

    The stage handles two channels; prepare() must run before the first block. */
class ModStage
{
public:
    ModStage();

    /** Sizes and clears the delay line for the sample rate, restarts the sine at its lowest point
        (zero delay) and snaps the depth and wave ramps to their targets. Blocks may be up to
        maximumBlockSize samples long; longer ones are worked through in pieces of that size.
        Not for the audio thread. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Takes the block's parameters. Depth and wave glide over 50 ms; the speed applies at once.
        Values outside the parameters' ranges are clamped to them. */
    void setParameters (const ModParameters& p) noexcept;

    /** Processes a stereo block in place. */
    void process (juce::AudioBuffer<float>& block) noexcept;

    /** After a jump of the host's transport: the delay memory is silenced and writing starts
        again at the head of the line. The modulators and ramps carry on. */
    void resetDelay() noexcept;

    /** Makes the random modulator reproducible. */
    void setSeed (juce::int64 seed);

private:
    void computeDelayTimes (int numSamples) noexcept;
    void runDelayLine (juce::AudioBuffer<float>& block, int startSample, int numSamples) noexcept;
    float nextSineValue() noexcept;

    using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    static constexpr int sineTableSize = ModSineTable::size;
    static constexpr double lfoStartPhase = 0.75; // the sine's minimum: a fresh stage starts at zero delay
    static constexpr float shapeDrive = 1.1f;
    static constexpr float shapeNormaliser = 1.2492207f; // 1 / tanh (1.1), so the shaped sine still peaks at 1

    SmoothedRandom modRandom;
    juce::SharedResourcePointer<ModSineTable> sharedSine;
    const float* sineTable = sharedSine->values.data();
    double lfoPhase = sineTableSize * lfoStartPhase;
    double lfoIncrement = 0.0;
    double lfoSampleRate = 0.0;
    double lfoFrequencyHz = 0.0;
    double modSampleRate = 0.0;

    int ringWriteIndex = 0;
    int ringPositions = 0; // one slot of the ring is spare: positions wrap here
    juce::AudioBuffer<float> ringBuffer;
    std::vector<float> delayTimes; // per sample, in samples; as long as the largest block

    LinearRamp depthMs;
    float depthSamples = 0.0f;
    LinearRamp waveAmount;

    bool modOn = true;
    float modDepthTargetMs = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (ModStage)
};
} // namespace bv::Vorn
