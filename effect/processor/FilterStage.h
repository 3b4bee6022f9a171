#pragma once

#include "LadderGroup.h"
#include "StageParameters.h"

#include <juce_dsp/juce_dsp.h>

namespace bv::Vorn
{
/** The Low Cut and High Cut of one signal: two resonant 12 dB per octave ladder filters, the low
    cut first, each behind its own dry/wet mixer so that a switch fades the filter in or out over
    50 ms instead of cutting. A switched-off filter keeps running behind its mixer, so switching it
    on fades in a filter that has already settled. Cutoff and resonance changes glide over 50 ms.

    A stage serves one channel, or both channels of a stereo signal: its channels share every
    setting and every glide, so one stage filters them side by side, sample by sample, and each
    channel comes out exactly as it would from a one-channel stage of its own. The engine holds
    several of these (the signal, the noise through the main cuts, the noise section's own cuts),
    so the stage is a plain value with no per-owner knowledge. */
class FilterStage
{
public:
    FilterStage();

    static constexpr int maxChannels = 2;

    /** Sizes the filters and mixers for numChannels channels (1 or 2) and blocks of up to
        maximumBlockSize samples, clears the filter memory and lets every glide reach its target.
        Cutoffs, resonance and switch states are kept. Not on the audio thread. */
    void prepare (double sampleRate, int maximumBlockSize, int numChannels = 1);

    /** Takes the switches and cutoffs for the coming block, and the resonance (0 to 1) of both
        ladders: 0 for a plain filter, or what Drive lends the signal's filters. Cutoffs are kept
        at 1 Hz or above, the resonance within 0 to 1. */
    void setParameters (const FilterParameters& p, float resonance = 0.0f) noexcept;

    /** Filters the channels in place, at most as many as the stage was prepared for. Does nothing
        before the first prepare. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Filters the one channel of a one-channel stage in place. */
    void process (float* samples, int numSamples) noexcept { process (&samples, 1, numSamples); }

    /** After a transport jump: clears both filters' memory and lets their cutoff and resonance
        glides jump to their targets. A switch fade in progress carries on. */
    void reset() noexcept;

    /** Two stereo stages in series with a gain between them, in one pass: exactly as
        first.process, then gain.applyGain over the buffer, then second.process, on channels 0 and
        1 of the buffer. */
    static void processInSeries (FilterStage& first, juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& gain,
                                 FilterStage& second, juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

private:
    static float limitCutoff (float hz) noexcept;
    static void replaceNonFiniteSamples (float* const* channels, int numChannels, int numSamples) noexcept;

    // Lanes of the ladder group.
    static constexpr int lowCutLeft = 0, lowCutRight = 1, highCutLeft = 2, highCutRight = 3;

    /** Lanes 0 and 1: the Low Cut of channels 0 and 1; lanes 2 and 3: their High Cut. The low cut
        comes first, each behind its own switch. */
    LadderGroup ladders;
    LadderGroup::Switch lowCutSwitch, highCutSwitch;

    int maximumBlockSize = 0;
    int numPreparedChannels = 0;

    // What the ladders were last given (the framework's 200 Hz and resonance 0 at first).
    float appliedLowCutHz = 200.0f;
    float appliedHighCutHz = 200.0f;
    float appliedResonance = 0.0f;
};
} // namespace bv::Vorn
