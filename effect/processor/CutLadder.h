#pragma once

#include <juce_dsp/juce_dsp.h>

namespace bv::Vorn
{
/** The framework's ladder filter, run over a block by a loop that takes each channel's samples
    straight from its pointer; the framework's own loop looks every sample up through the block's
    channel table. The filter's step and its glides are the framework's, called in the same order,
    so the output is the same to the bit. The filter is always on: switching is left to a mixer
    behind it. */
class CutLadder : public juce::dsp::LadderFilter<float>
{
public:
    /** Filters every channel of the block in place, sample by sample, the channels side by side. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Runs two ladders one after the other over the block in place, sample by sample, each
        exactly as its own process() would: the second's step on a sample can then overlap the
        first's step on the next one. A ladder that is not heard still filters what reaches it
        (so it is ready to fade in) but hands on its input unchanged. */
    static void processInSeries (CutLadder& first, bool firstHeard, CutLadder& second, bool secondHeard,
                                 const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    using juce::dsp::LadderFilter<float>::setEnabled;
};
} // namespace bv::Vorn
