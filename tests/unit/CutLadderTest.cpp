// The cut filters' own loop over the framework's ladder: it must give what the framework's loop
// gives, to the bit, while cutoff and resonance glide, in mono and in stereo, in both modes.
#include "effect/processor/CutLadder.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

using bv::Vorn::CutLadder;

namespace
{
struct LadderCase
{
    const char* name;
    juce::dsp::LadderFilterMode mode;
    int numChannels;
};

class CutLadderLoop : public testing::TestWithParam<LadderCase> {};

TEST_P (CutLadderLoop, FiltersExactlyAsTheFrameworksLoop)
{
    const auto [name, mode, numChannels] = GetParam();
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };

    CutLadder ours;
    juce::dsp::LadderFilter<float> theirs;
    juce::dsp::LadderFilter<float>* both[] = { &ours, &theirs };

    for (auto* filter : both)
    {
        filter->setMode (mode);
        filter->prepare (spec);
        filter->setDrive (1.0f);
        filter->setCutoffFrequencyHz (300.0f);
    }

    auto input = vorn::test::makeNoise (200 * blockSize, 0.8f, 5);
    input.setSize (numChannels, input.getNumSamples(), true);
    auto expected = input;
    auto rendered = input;

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        // Moves now and then, so that the glides are under way in many blocks.
        if (start % (16 * blockSize) == 0)
            for (auto* filter : both)
            {
                filter->setCutoffFrequencyHz (start % (32 * blockSize) == 0 ? 5000.0f : 150.0f);
                filter->setResonance (start % (32 * blockSize) == 0 ? 0.9f : 0.1f);
            }

        auto theirBlock = juce::dsp::AudioBlock<float> (expected).getSubBlock ((size_t) start, (size_t) blockSize);
        theirs.process (juce::dsp::ProcessContextReplacing<float> (theirBlock));
        ours.process (juce::dsp::AudioBlock<float> (rendered).getSubBlock ((size_t) start, (size_t) blockSize));
    }

    EXPECT_EQ (vorn::test::maxAbsDifference (rendered, expected), 0.0f);
    EXPECT_GT (vorn::test::maxAbsDifference (rendered, input), 0.01f); // it did filter
}

INSTANTIATE_TEST_SUITE_P (Cases, CutLadderLoop,
                          testing::Values (LadderCase { "LowPassStereo", juce::dsp::LadderFilterMode::LPF12, 2 },
                                           LadderCase { "HighPassStereo", juce::dsp::LadderFilterMode::HPF12, 2 },
                                           LadderCase { "LowPassMono", juce::dsp::LadderFilterMode::LPF12, 1 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
