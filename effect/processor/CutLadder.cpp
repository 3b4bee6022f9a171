/*
 * Runs one cut ladder, or two in series, over a block in place, sample by sample. For each sample
 * a ladder's smoothers step once, and then every channel is filtered at those values.
 */
#include "CutLadder.h"

namespace bv::Vorn
{
void CutLadder::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    // The block may have fewer channels than the ladder was prepared with, but not more.
    jassert (numChannels <= getNumChannels());

    // Stereo is the usual case; unrolled, the two channels' steps can overlap in the processor.
    if (numChannels == 2)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);

        for (size_t i = 0; i < numSamples; ++i)
        {
            // The smoothers step once per sample, before either channel, so left and right are
            // filtered at the same parameter values.
            updateSmoothers();
            left[i] = processSample (left[i], 0);
            right[i] = processSample (right[i], 1);
        }

        return;
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        updateSmoothers();

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = block.getChannelPointer (ch);
            samples[i] = processSample (samples[i], ch);
        }
    }
}

// A ladder that is not heard still filters every sample, but its output is dropped and its input
// is passed on.
void CutLadder::processInSeries (CutLadder& first, bool firstHeard, CutLadder& second, bool secondHeard,
                                 const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    jassert (numChannels <= first.getNumChannels() && numChannels <= second.getNumChannels());

    if (numChannels == 2)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);

        for (size_t i = 0; i < numSamples; ++i)
        {
            first.updateSmoothers();
            const auto firstLeft = first.processSample (left[i], 0);
            const auto firstRight = first.processSample (right[i], 1);
            // If firstHeard is false and secondHeard is true, the second ladder filters the dry
            // input. If both are false, the block is left unchanged.
            const auto middleLeft = firstHeard ? firstLeft : left[i];
            const auto middleRight = firstHeard ? firstRight : right[i];

            second.updateSmoothers();
            const auto secondLeft = second.processSample (middleLeft, 0);
            const auto secondRight = second.processSample (middleRight, 1);
            left[i] = secondHeard ? secondLeft : middleLeft;
            right[i] = secondHeard ? secondRight : middleRight;
        }

        return;
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Both ladders' smoothers step once per sample, ahead of all the channels.
        first.updateSmoothers();
        second.updateSmoothers();

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            // A reference, so the sample is overwritten only after both ladders have read what
            // they need.
            auto& sample = block.getChannelPointer (ch)[i];
            const auto filtered = first.processSample (sample, ch);
            const auto middle = firstHeard ? filtered : sample;
            const auto filteredAgain = second.processSample (middle, ch);
            sample = secondHeard ? filteredAgain : middle;
        }
    }
}
} // namespace bv::Vorn
