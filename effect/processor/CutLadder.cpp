#include "CutLadder.h"

namespace bv::Vorn
{
void CutLadder::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    jassert (numChannels <= getNumChannels());

    // Stereo is the usual case; unrolled, the two channels' steps can overlap in the processor.
    if (numChannels == 2)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);

        for (size_t i = 0; i < numSamples; ++i)
        {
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
} // namespace bv::Vorn
