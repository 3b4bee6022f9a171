#pragma once

#include "StageParameters.h"

#include <juce_dsp/juce_dsp.h>

namespace bv::Vorn
{
/** One channel's Low Cut and High Cut: two resonant 12 dB per octave ladder filters, the low cut
    first, each behind its own dry/wet mixer so that a switch fades the filter in or out over 50 ms
    instead of cutting. A switched-off filter keeps running behind its mixer, so switching it on
    fades in a filter that has already settled. Cutoff and resonance changes glide over 50 ms.

    The engine holds several of these (the signal, the noise through the main cuts, the noise
    section's own cuts), so the stage is a plain value with no per-owner knowledge. */
class FilterStage
{
public:
    FilterStage();

    /** Sizes the mixers for one channel and blocks of up to maximumBlockSize samples, clears the
        filter memory and lets every glide reach its target. Cutoffs, resonance and switch states
        are kept. Not on the audio thread. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Takes the switches and cutoffs for the coming block, and the resonance (0 to 1) of both
        ladders: 0 for a plain filter, or what Drive lends the signal's filters. Cutoffs are kept
        within 1 Hz and just below half the sample rate, the resonance within 0 to 1. */
    void setParameters (const FilterParameters& p, float resonance = 0.0f) noexcept;

    /** Filters one channel in place. Does nothing before the first prepare. */
    void process (float* samples, int numSamples) noexcept;

    /** After a transport jump: clears both filters' memory and lets their cutoff and resonance
        glides jump to their targets. A switch fade in progress carries on. */
    void reset() noexcept;

private:
    float limitCutoff (float hz) const noexcept;

    juce::dsp::LadderFilter<float> highCutFilter;
    juce::dsp::DryWetMixer<float> highCutMixer;
    juce::dsp::LadderFilter<float> lowCutFilter;
    juce::dsp::DryWetMixer<float> lowCutMixer;

    double sampleRate = 44100.0;
    int maximumBlockSize = 0;

    // What the owner asked for, so that a new sample rate can place the cutoffs again.
    float requestedLowCutHz = 200.0f;
    float requestedHighCutHz = 200.0f;
};
} // namespace bv::Vorn
