// Four ladders computed side by side must give, sample for sample, what the framework's
// LadderFilter gives: as four independent filters, as the cut pairs of a stereo signal behind their
// switch mixers (the framework's DryWetMixer), and as two such pairs with a gain between them.
// Every case runs with the vector arithmetic and with the portable one.
#include "effect/processor/LadderGroup.h"

#include "RealtimeGuard.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using bv::Vorn::LadderGroup;
using Mode = juce::dsp::LadderFilterMode;
using Glide = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

namespace
{
/** Picks the arithmetic for the length of a test. */
struct ScopedArithmetic
{
    explicit ScopedArithmetic (bool vectors) : before (LadderGroup::usesVectorArithmetic())
    {
        LadderGroup::setVectorArithmetic (vectors);
    }

    ~ScopedArithmetic() { LadderGroup::setVectorArithmetic (before); }

    const bool before;
};

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

/** The first sample where two buffers differ in their bits, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int& channel)
{
    for (channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (bitsOf (a.getSample (channel, i)) != bitsOf (b.getSample (channel, i)))
                return i;

    return -1;
}

/** The first sample where two buffers differ in value (a zero equals a zero of either sign). */
int firstValueDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int& channel)
{
    for (channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return i;

    return -1;
}

// Block lengths cycled through a run: single samples, odd lengths and full blocks.
const int blockLengths[] = { 256, 1, 37, 2, 256, 3, 100, 255 };
constexpr int largestBlock = 256;

class LadderGroupArithmetic : public testing::TestWithParam<bool> {};

//==============================================================================
// Four different ladders, each against a framework ladder of its own, while cutoffs sweep,
// resonances move, a mode changes and lanes are reset, over a signal loud enough to reach both
// ends of the saturation table.
TEST_P (LadderGroupArithmetic, IndependentLanesComputeTheFrameworksLaddersToTheBit)
{
    const ScopedArithmetic arithmetic (GetParam());
    constexpr double sampleRate = 44100.0;
    const Mode modes[] = { Mode::LPF12, Mode::HPF12, Mode::BPF24, Mode::LPF24 };
    const float drives[] = { 1.0f, 1.0f, 1.2f, 3.0f };

    LadderGroup group;
    std::array<juce::dsp::LadderFilter<float>, 4> framework;
    group.prepare (sampleRate);

    for (int lane = 0; lane < 4; ++lane)
    {
        auto& f = framework[(size_t) lane];
        f.setMode (modes[lane]);
        f.prepare ({ sampleRate, (juce::uint32) largestBlock, 1 });
        f.setDrive (drives[lane]);
        group.setMode (lane, modes[lane]);
        group.setDrive (lane, drives[lane]);
    }

    auto input = vorn::test::makeNoise (60000, 1.0f, 21);
    input.setSize (4, input.getNumSamples(), true);
    input.copyFrom (2, 0, input.getReadPointer (0), input.getNumSamples(), -7.0f); // past the table's +-5
    input.copyFrom (3, 0, input.getReadPointer (1), input.getNumSamples(), 0.05f);
    auto ours = input;
    auto theirs = input;

    for (int start = 0, block = 0; start < input.getNumSamples(); ++block)
    {
        const auto length = juce::jmin (blockLengths[block % 8], input.getNumSamples() - start);

        for (int lane = 0; lane < 4; ++lane)
        {
            auto& f = framework[(size_t) lane];

            // A new target every few blocks, often while the last glide is still on its way.
            if ((block + lane) % 5 == 0)
            {
                const auto cutoff = 40.0f * std::pow (1.4f, (float) ((block * 7 + lane * 3) % 20));
                const auto resonance = 0.1f * (float) ((block + 2 * lane) % 11);
                f.setCutoffFrequencyHz (cutoff);
                f.setResonance (resonance);
                group.setCutoffFrequencyHz (lane, cutoff);
                group.setResonance (lane, resonance);
            }

            if (block % 97 == 50 + lane)
            {
                f.reset();
                group.reset (lane);
            }
        }

        if (block == 120)
        {
            framework[3].setMode (Mode::HPF24);
            group.setMode (3, Mode::HPF24);
        }

        float* lanes[4];

        for (int lane = 0; lane < 4; ++lane)
        {
            lanes[lane] = ours.getWritePointer (lane, start);
            auto* samples = theirs.getWritePointer (lane, start);
            juce::dsp::AudioBlock<float> one (&samples, 1, (size_t) length);
            framework[(size_t) lane].process (juce::dsp::ProcessContextReplacing<float> (one));
        }

        group.process (lanes, length);
        start += length;
    }

    int channel = 0;
    const auto at = firstDifference (ours, theirs, channel);
    EXPECT_EQ (at, -1) << "lane " << channel << ", sample " << at;
    EXPECT_GT (vorn::test::maxAbsDifference (ours, input), 0.1f); // it did filter
}

// A lane without samples stands still: its memory is what it was.
TEST_P (LadderGroupArithmetic, ALaneWithoutSamplesStandsStill)
{
    const ScopedArithmetic arithmetic (GetParam());

    LadderGroup group, reference;

    for (auto* g : { &group, &reference })
    {
        g->prepare (48000.0);

        for (int lane = 0; lane < 4; ++lane)
            g->setCutoffFrequencyHz (lane, 1000.0f);
    }

    auto input = vorn::test::makeNoise (512, 0.5f, 3);
    std::vector<float> a (input.getReadPointer (0), input.getReadPointer (0) + 512);
    auto b = a;
    float* both[] = { a.data(), nullptr, nullptr, nullptr };
    float* one[] = { b.data(), nullptr, nullptr, nullptr };

    group.process (both, 512);
    float* other[] = { nullptr, nullptr, nullptr, a.data() };
    group.process (other, 512);
    reference.process (one, 512);

    EXPECT_EQ (group.getLaneState (0), reference.getLaneState (0));
    EXPECT_EQ (group.getLaneState (1), (std::array<float, 5> {}));
    EXPECT_EQ (group.getLaneState (2), (std::array<float, 5> {}));
    EXPECT_NE (group.getLaneState (3), (std::array<float, 5> {}));
}

//==============================================================================
/** The cuts of one signal built from the framework's parts: a low cut and a high cut ladder, each
    behind a linear DryWetMixer, the low cut first. */
struct FrameworkCuts
{
    juce::dsp::LadderFilter<float> lowCut, highCut;
    juce::dsp::DryWetMixer<float> lowMixer, highMixer;

    FrameworkCuts (double sampleRate, int numChannels, float drive)
    {
        lowCut.setMode (Mode::HPF12);
        highCut.setMode (Mode::LPF12);
        lowMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        highMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) largestBlock, (juce::uint32) numChannels };

        for (auto* f : { &lowCut, &highCut })
        {
            f->prepare (spec);
            f->setResonance (0.0f);
            f->setDrive (drive);
        }

        lowMixer.prepare (spec);
        highMixer.prepare (spec);
    }

    void set (bool lowOn, bool highOn, float lowHz, float highHz, float resonance)
    {
        lowMixer.setWetMixProportion (lowOn ? 1.0f : 0.0f);
        highMixer.setWetMixProportion (highOn ? 1.0f : 0.0f);
        lowCut.setCutoffFrequencyHz (lowHz);
        highCut.setCutoffFrequencyHz (highHz);
        lowCut.setResonance (resonance);
        highCut.setResonance (resonance);
    }

    void process (juce::dsp::AudioBlock<float> block)
    {
        lowMixer.pushDrySamples (block);
        lowCut.process (juce::dsp::ProcessContextReplacing<float> (block));
        lowMixer.mixWetSamples (block);
        highMixer.pushDrySamples (block);
        highCut.process (juce::dsp::ProcessContextReplacing<float> (block));
        highMixer.mixWetSamples (block);
    }

    void reset()
    {
        lowCut.reset();
        highCut.reset();
    }
};

/** The same cuts on a group: lanes 0 and 1 the low cut, 2 and 3 the high cut. */
struct GroupCuts
{
    LadderGroup group;
    LadderGroup::Switch low, high;

    GroupCuts (double sampleRate, float drive)
    {
        group.prepare (sampleRate);
        low.prepare (sampleRate);
        high.prepare (sampleRate);

        for (int lane = 0; lane < 4; ++lane)
        {
            group.setMode (lane, lane < 2 ? Mode::HPF12 : Mode::LPF12);
            group.setDrive (lane, drive);
        }
    }

    void set (bool lowOn, bool highOn, float lowHz, float highHz, float resonance)
    {
        low.set (lowOn);
        high.set (highOn);

        for (int lane = 0; lane < 4; ++lane)
        {
            group.setCutoffFrequencyHz (lane, lane < 2 ? lowHz : highHz);
            group.setResonance (lane, resonance);
        }
    }
};

/** Settings for a block: switches flip (sometimes in the middle of a fade), cutoffs and the
    resonance move now and then. */
struct CutSettings
{
    bool lowOn, highOn;
    float lowHz, highHz, resonance;
};

CutSettings settingsForBlock (int block)
{
    return { (block / 23) % 3 != 1, (block / 31) % 4 != 2,
             20.0f + 45.0f * (float) ((block / 9) % 7), 16000.0f - 1900.0f * (float) ((block / 13) % 8),
             0.05f * (float) ((block / 17) % 5) };
}

struct SeriesCase
{
    const char* name;
    int numChannels;
    float drive;
};

class LadderGroupSeries : public testing::TestWithParam<std::tuple<SeriesCase, bool>> {};

TEST_P (LadderGroupSeries, CutPairsSoundAsTheFrameworksLaddersBehindTheirMixers)
{
    const auto& [c, vectors] = GetParam();
    const ScopedArithmetic arithmetic (vectors);
    constexpr double sampleRate = 22050.0; // short fades, so that many start and end within the run

    FrameworkCuts theirs (sampleRate, c.numChannels, c.drive);
    GroupCuts ours (sampleRate, c.drive);

    auto input = vorn::test::makeNoise (80000, 0.9f, 8);
    input.setSize (c.numChannels, input.getNumSamples(), true);
    auto expected = input;
    auto rendered = input;

    for (int start = 0, block = 0; start < input.getNumSamples(); ++block)
    {
        const auto length = juce::jmin (blockLengths[block % 8], input.getNumSamples() - start);
        const auto s = settingsForBlock (block);
        theirs.set (s.lowOn, s.highOn, s.lowHz, s.highHz, s.resonance);
        ours.set (s.lowOn, s.highOn, s.lowHz, s.highHz, s.resonance);

        if (block % 101 == 100)
        {
            theirs.reset();
            ours.group.reset();
        }

        theirs.process (juce::dsp::AudioBlock<float> (expected).getSubBlock ((size_t) start, (size_t) length));
        float* channels[] = { rendered.getWritePointer (0, start), c.numChannels > 1 ? rendered.getWritePointer (1, start) : nullptr };
        ours.group.processInSeries (channels, c.numChannels, length, ours.low, ours.high);
        start += length;
    }

    int channel = 0;
    const auto at = firstValueDifference (rendered, expected, channel);
    EXPECT_EQ (at, -1) << "channel " << channel << ", sample " << at;
    EXPECT_GT (vorn::test::maxAbsDifference (rendered, input), 0.1f);

    if (c.numChannels == 1)
    {
        for (int lane : { 1, 3 })
            EXPECT_EQ (ours.group.getLaneState (lane), (std::array<float, 5> {})) << "lane " << lane;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, LadderGroupSeries,
                          testing::Combine (testing::Values (SeriesCase { "Stereo", 2, 1.0f },
                                                             SeriesCase { "StereoDriven", 2, 1.7f },
                                                             SeriesCase { "Mono", 1, 1.0f }),
                                            testing::Bool()),
                          [] (const auto& testInfo)
                          {
                              return std::string (std::get<0> (testInfo.param).name)
                                   + (std::get<1> (testInfo.param) ? "Vectors" : "Portable");
                          });

//==============================================================================
// Two pairs with a gain between them in one pass, against each pair over the block in turn and
// the gain applied to the buffer between them. The gain glides, settles at 1, at 0 (which clears)
// and at other levels; blocks of one and two samples are all pipeline edges.
TEST_P (LadderGroupArithmetic, TwoPairsWithAGainBetweenEqualEachPairInTurn)
{
    const ScopedArithmetic arithmetic (GetParam());
    constexpr double sampleRate = 22050.0;

    GroupCuts firstTogether (sampleRate, 1.0f), secondTogether (sampleRate, 1.0f);
    GroupCuts firstApart (sampleRate, 1.0f), secondApart (sampleRate, 1.0f);
    Glide gainTogether (0.0f), gainApart (0.0f);

    for (auto* g : { &gainTogether, &gainApart })
        g->reset (220);

    auto input = vorn::test::makeNoise (60000, 0.8f, 12);
    auto together = input;
    auto apart = input;
    const float gains[] = { 1.0f, 0.0f, 0.3f, 1.0f, 2.5f };

    for (int start = 0, block = 0; start < input.getNumSamples(); ++block)
    {
        const auto length = juce::jmin (blockLengths[block % 8], input.getNumSamples() - start);
        const auto s = settingsForBlock (block);
        const auto t = settingsForBlock (block + 40);

        for (auto* cuts : { &firstTogether, &firstApart })
            cuts->set (s.lowOn, s.highOn, s.lowHz, s.highHz, s.resonance);

        for (auto* cuts : { &secondTogether, &secondApart })
            cuts->set (t.lowOn, t.highOn, t.lowHz * 2.0f, t.highHz * 0.5f, 0.0f);

        for (auto* g : { &gainTogether, &gainApart })
            g->setTargetValue (gains[(block / 19) % 5]);

        LadderGroup::processInSeries (firstTogether.group, firstTogether.low, firstTogether.high, gainTogether,
                                      secondTogether.group, secondTogether.low, secondTogether.high,
                                      together.getWritePointer (0, start), together.getWritePointer (1, start), length);

        juce::AudioBuffer<float> piece (apart.getArrayOfWritePointers(), 2, start, length);
        firstApart.group.processInSeries (piece.getArrayOfWritePointers(), 2, length, firstApart.low, firstApart.high);
        gainApart.applyGain (piece, length);
        secondApart.group.processInSeries (piece.getArrayOfWritePointers(), 2, length, secondApart.low, secondApart.high);

        start += length;
    }

    int channel = 0;
    const auto at = firstDifference (together, apart, channel);
    EXPECT_EQ (at, -1) << "channel " << channel << ", sample " << at;
    EXPECT_GT (vorn::test::maxAbsDifference (together, input), 0.1f);
}

TEST_P (LadderGroupArithmetic, ProcessesWithoutAllocatingOrLocking)
{
    const ScopedArithmetic arithmetic (GetParam());
    GroupCuts a (48000.0, 1.0f), b (48000.0, 1.0f);
    Glide gain (1.0f);
    gain.reset (480);
    auto buffer = vorn::test::makeNoise (512, 0.5f, 2);

    const vorn::test::ScopedRealtimeCheck realtime;

    for (int block = 0; block < 40; ++block)
    {
        const auto s = settingsForBlock (block * 7);
        a.set (s.lowOn, s.highOn, s.lowHz, s.highHz, s.resonance);
        gain.setTargetValue (block % 3 == 0 ? 0.5f : 1.0f);
        a.group.processInSeries (buffer.getArrayOfWritePointers(), 2, 512, a.low, a.high);
        LadderGroup::processInSeries (a.group, a.low, a.high, gain, b.group, b.low, b.high,
                                      buffer.getWritePointer (0), buffer.getWritePointer (1), 512);
    }
}

INSTANTIATE_TEST_SUITE_P (Arithmetic, LadderGroupArithmetic, testing::Bool(),
                          [] (const auto& testInfo) { return std::string (testInfo.param ? "Vectors" : "Portable"); });
} // namespace
