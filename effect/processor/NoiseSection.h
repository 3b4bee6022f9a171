#pragma once

#include "CrackleGenerator.h"
#include "FilterStage.h"
#include "NoiseEnvelope.h"
#include "NoiseSamplePlayer.h"
#include "StageParameters.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace bv::Vorn
{
/** The noise floor of old media, added to the processed signal as the last stage before the
    output gains. Three sources, of which the mode picks one with a 10 ms crossfade: a looped vinyl
    recording (type A or B), a looped tape recording (type A or B) and synthetic crackle of
    adjustable density. The noise can follow the music through an envelope taken from the block,
    passes its own low and high cut (always on), gets its own level, then passes the main Low Cut
    and High Cut, and is added to the block.

    Every source, the envelope and the filters run in every block whatever the mode and the level,
    so that nothing jumps when a switch or the mode changes: the source gains and the level decide
    what is heard. Only the recording of the unselected type of each kind stands still, and resumes
    where it stopped when it is chosen again.

    The section works on channels 0 and 1; prepare() must run before the first block. */
class NoiseSection
{
public:
    /** Levels at or below this are silence. */
    static constexpr float silenceThresholdDb = -60.0f;

    /** Trim of the crackle against the recordings. */
    static constexpr float crackleTrim = 0.0794f;

    /** Takes a use of the process-wide recording cache and points the four players at their
        recordings, decoding those that no other instance has decoded yet. Not on the audio
        thread. */
    NoiseSection();
    ~NoiseSection();

    /** Restarts the recordings, sizes the work buffers for blocks of up to maximumBlockSize
        samples, clears the noise cuts and the envelope detectors, and lets every 10 ms ramp reach
        its target. The crackle carries on. Not on the audio thread. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Takes the block's settings. The level, the mode and the density glide over 10 ms; the
        recording types and the envelope switch apply from the next block on. */
    void setParameters (const NoiseParameters& p) noexcept;

    /** Derives the noise from the block (the processed signal), shapes it, runs it through the
        main-path filters (one stage per channel, with the main Low Cut and High Cut settings) and
        adds it to channels 0 and 1 of the block. Other channels are left alone; a mono block gets
        the left noise. Longer blocks than prepared are taken in pieces. Does nothing before
        prepare. Allocation- and lock-free. */
    void process (juce::AudioBuffer<float>& block, FilterStage& mainPathFilters) noexcept;

    /** Makes the crackle reproducible; left and right still differ. */
    void setSeed (juce::int64 seed);

    /** The player of a recording type (0: type A, else type B); for looking at its position. */
    const NoiseSamplePlayer& getVinylPlayer (int type) const noexcept { return type == 0 ? vinylPlayerA : vinylPlayerB; }
    const NoiseSamplePlayer& getTapePlayer (int type) const noexcept { return type == 0 ? tapePlayerA : tapePlayerB; }

private:
    using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    static constexpr int numChannels = 2;

    void processChunk (juce::AudioBuffer<float>& block, int startSample, int numSamples,
                       FilterStage& mainPathFilters) noexcept;
    void followEnvelope (const juce::AudioBuffer<float>& block, int startSample, int numSamples) noexcept;
    void renderCrackle (int numSamples) noexcept;

    /** Plays the recording into the buffer at its selection gain; false when it is not heard at
        all, and the buffer was left alone. */
    bool renderRecording (NoiseSamplePlayer& player, juce::AudioBuffer<float>& buffer, LinearRamp& select,
                          int numSamples) noexcept;

    juce::SharedResourcePointer<NoiseSampleCache> cache;
    NoiseSamplePlayer vinylPlayerA, vinylPlayerB, tapePlayerA, tapePlayerB;
    FilterStage noiseFilters; // the noise's own cuts, both channels
    NoiseEnvelope envelope; // the limiter and the RMS detector of the envelope path
    LinearRamp noiseLevel { 0.0f };
    juce::AudioBuffer<float> vinylBuffer, tapeBuffer, envelopeBuffer;

    int maximumBlockSize = 0; // 0 until prepared
    float lastDensity = -1.0f; // never a density, so the first block applies its own
    LinearRamp vinylSelect { 1.0f };
    LinearRamp tapeSelect { 1.0f };
    LinearRamp crackleSelect { 0.0f };
    LinearRamp crackleProbability { 0.0f };
    LinearRamp crackleDensity { 0.0f };
    int vinylTypeIndex = 0;
    int tapeTypeIndex = 0;
    bool envelopeOn = false;
    CrackleGenerator crackleLeft, crackleRight;
    juce::AudioBuffer<float> noiseBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseSection)
};
} // namespace bv::Vorn
