// The cut filters' own loop over the framework's ladder: it must give what the framework's loop
// gives, to the bit, while cutoff and resonance glide, in mono and in stereo, in both modes.
#include "effect/processor/CutLadder.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

using bv::Vorn::CutLadder;

namespace
{
// One case per parameter. The name becomes the test's name through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct LadderCase
{
    const char* name;
    juce::dsp::LadderFilterMode mode;
    int numChannels;
};

class CutLadderLoop : public testing::TestWithParam<LadderCase> {};

// Both filters are driven through LadderFilter<float> pointers with the same settings and the same
// noise, block by block. Passing requires two things: the outputs are identical, with a difference
// of exactly 0, and the output differs from the input by more than 0.01, so a filter that did
// nothing cannot pass.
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
    // Resizing keeps the existing samples, so the mono case filters only the noise's first
    // channel.
    input.setSize (numChannels, input.getNumSamples(), true);
    auto expected = input;
    auto rendered = input;

    // There are 200 blocks, and the settings change every 16 blocks. At multiples of 32 blocks the
    // filters get 5000 Hz and resonance 0.9; at the other multiples of 16 they get 150 Hz and 0.1.
    // For example, start 4096 is 16 blocks, and 4096 % 8192 is not 0, so that block gets 150 Hz.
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
        // CutLadder takes the AudioBlock directly, while the framework's filter needs a
        // ProcessContextReplacing around it.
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

// Two ladders in series, sample by sample, against each run over the whole block in turn: the
// same output and the same filter memory afterwards, whichever of the two is heard.
struct SeriesCase
{
    const char* name;
    bool firstHeard;
    bool secondHeard;
    int numChannels;
};

class CutLadderSeries : public testing::TestWithParam<SeriesCase> {};

// Only the first ladder of each pair is high-pass; the second keeps its default mode. Both pairs
// have the same settings and input, so any difference comes from running sample by sample in
// series versus one whole block per ladder.
TEST_P (CutLadderSeries, EqualsEachLadderOverTheBlockInTurn)
{
    const auto [name, firstHeard, secondHeard, numChannels] = GetParam();
    constexpr int blockSize = 128;
    const juce::dsp::ProcessSpec spec { 44100.0, (juce::uint32) blockSize, (juce::uint32) numChannels };

    CutLadder firstInSeries, secondInSeries, firstAlone, secondAlone;

    for (auto* filter : { &firstInSeries, &firstAlone })
        filter->setMode (juce::dsp::LadderFilterMode::HPF12);

    for (auto* filter : { &firstInSeries, &secondInSeries, &firstAlone, &secondAlone })
    {
        filter->prepare (spec);
        filter->setDrive (1.0f);
        filter->setResonance (0.6f);
        filter->setCutoffFrequencyHz (400.0f);
    }

    auto input = vorn::test::makeNoise (100 * blockSize, 0.9f, 11);
    input.setSize (numChannels, input.getNumSamples(), true);
    auto inSeries = input;
    auto inTurn = input;
    // This is one block of scratch space, reused for every block. A ladder that is not heard still
    // advances its state here and leaves the signal untouched.
    juce::AudioBuffer<float> unheard (numChannels, blockSize);

    // A ladder that is not heard filters a copy of what reaches it.
    const auto runAlone = [&] (CutLadder& filter, bool heard, const juce::dsp::AudioBlock<float>& block)
    {
        // Copying the AudioBlock copies the view, not the samples, so the unheard case can point
        // it at the scratch buffer instead.
        auto target = block;

        if (! heard)
        {
            target = juce::dsp::AudioBlock<float> (unheard);
            target.copyFrom (block);
        }

        filter.process (target);
    };

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        // Only the first ladder's cutoff moves, from 400 to 3000 Hz; the second stays at 400 Hz.
        if (start == 40 * blockSize) // a cutoff glide under way
            for (auto* filter : { &firstInSeries, &firstAlone })
                filter->setCutoffFrequencyHz (3000.0f);

        CutLadder::processInSeries (firstInSeries, firstHeard, secondInSeries, secondHeard,
                                    juce::dsp::AudioBlock<float> (inSeries).getSubBlock ((size_t) start, blockSize));

        const auto block = juce::dsp::AudioBlock<float> (inTurn).getSubBlock ((size_t) start, blockSize);
        runAlone (firstAlone, firstHeard, block);
        runAlone (secondAlone, secondHeard, block);
    }

    EXPECT_EQ (vorn::test::maxAbsDifference (inSeries, inTurn), 0.0f);

    // The memories match too: an impulse through each pair rings the same.
    juce::AudioBuffer<float> ringSeries (numChannels, blockSize), ringTurn (numChannels, blockSize);
    // Both pairs get a block of silence with both ladders heard. Any output therefore comes from
    // what each ladder still holds, and equal output means equal state.
    ringSeries.clear();
    ringTurn.clear();
    CutLadder::processInSeries (firstInSeries, true, secondInSeries, true, juce::dsp::AudioBlock<float> (ringSeries));
    firstAlone.process (juce::dsp::AudioBlock<float> (ringTurn));
    secondAlone.process (juce::dsp::AudioBlock<float> (ringTurn));
    EXPECT_EQ (vorn::test::maxAbsDifference (ringSeries, ringTurn), 0.0f);
}

// The stereo cases cover all four combinations of the heard flags; the mono cases cover two of
// them.
INSTANTIATE_TEST_SUITE_P (Cases, CutLadderSeries,
                          testing::Values (SeriesCase { "BothHeard", true, true, 2 },
                                           SeriesCase { "FirstHeard", true, false, 2 },
                                           SeriesCase { "SecondHeard", false, true, 2 },
                                           SeriesCase { "NeitherHeard", false, false, 2 },
                                           SeriesCase { "MonoBothHeard", true, true, 1 },
                                           SeriesCase { "MonoFirstHeard", true, false, 1 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
