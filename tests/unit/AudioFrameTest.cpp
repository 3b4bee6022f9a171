// The audio frame around the stages: channel handling, the dry copy, the output gains with their
// switches and ramps, transport jumps, long and broken blocks.
#include "ProcessorHarness.h"
#include "RealtimeGuard.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

using namespace vorn::test;
using vorn::test::FakePlayHead;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int rampSamples = 480; // 10 ms at 48 kHz
// The -60 floor applies only below -60 dB; here the result is 10^(-6/20) ≈ 0.5012, the per-path
// gain the tests compare against.
const float minus6dB = juce::Decibels::decibelsToGain (-6.0f, -60.0f);

// A constant stereo signal, so that with only the dry path audible, the output level is the gain
// ramp itself.
juce::AudioBuffer<float> constant (float value, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);

    return buffer;
}

// Each call builds a new processor, so no state carries over between renders that one test
// compares. Parameters are set before prepareToPlay.
juce::AudioBuffer<float> renderFresh (const std::function<void (bv::Vorn::VornAudioProcessor&)>& setUp,
                                      const juce::AudioBuffer<float>& input, int blockSize = 256)
{
    bv::Vorn::VornAudioProcessor processor;
    setUp (processor);
    processor.prepareToPlay (sampleRate, blockSize);
    return render (processor, input, { blockSize });
}
} // namespace

TEST (AudioFrame, DefaultsMixDryAndWetAtMinusSixDecibelsEach)
{
    // Pins the gain that every expectation below multiplies by.
    EXPECT_NEAR (minus6dB, 0.5011872f, 1.0e-7f);

    const auto input = makeSine (sampleRate, 1000.0f, 9600);
    const auto both = renderFresh ([] (auto&) {}, input);
    // Wet at -60 dB leaves only the dry path, since -60 dB silences a path, as the next test
    // checks.
    const auto dryOnly = renderFresh ([] (auto& p) { setParameter (p, "wet", -60.0f); }, input);
    const auto wetOnly = renderFresh ([] (auto& p) { setParameter (p, "dry", -60.0f); }, input);

    // The dry path is exactly the input times the dry gain.
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (dryOnly.getSample (0, i), input.getSample (0, i) * minus6dB) << i;

    // With both on, the two paths are simply added.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (both.getSample (ch, i), dryOnly.getSample (ch, i) + wetOnly.getSample (ch, i), 1.0e-6f) << i;
}

TEST (AudioFrame, ExactlyMinusSixtyDecibelsSilencesTheDryPath)
{
    const auto input = makeNoise (2048);
    // With both paths at the floor, the output must be exactly zero, not merely small.
    const auto out = renderFresh ([] (auto& p) { setParameter (p, "dry", -60.0f); setParameter (p, "wet", -60.0f); }, input);
    EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
}

TEST (AudioFrame, SwitchingTheDryOffFadesOverTenMilliseconds)
{
    // Prepared with the dry switch already off: the first 10 ms still fade out from the dB gain.
    const auto out = renderFresh ([] (auto& p)
    {
        // Dry at 0 dB means gain 1, so the fade starts from 1; the switch being off sets the
        // target to 0.
        setParameter (p, "dry", 0.0f);
        setParameter (p, "dryEnabled", 0.0f);
        setParameter (p, "wet", -60.0f);
    }, constant (1.0f, 2048), 64);

    // The gain after sample i is 1 - (i+1)/480: the first step is taken on sample 0 and 0 is
    // reached on sample 479. For example, sample 239 is at 0.5.
    for (int i = 0; i < rampSamples; ++i)
        ASSERT_NEAR (out.getSample (0, i), 1.0f - (float) (i + 1) / rampSamples, 1.0e-5f) << i;

    // After the ramp the dry gain is 0 and the wet path at -60 dB is silent.
    EXPECT_EQ (out.getMagnitude (rampSamples, 2048 - rampSamples), 0.0f);
}

TEST (AudioFrame, GainChangesRampLinearlyFromTheCurrentValue)
{
    bv::Vorn::VornAudioProcessor p;
    setParameter (p, "wet", -60.0f);
    setParameter (p, "dry", 0.0f);
    p.prepareToPlay (sampleRate, 100);

    auto block = constant (1.0f, 100);
    juce::MidiBuffer midi;
    p.processBlock (block, midi);
    // Prepared at 0 dB, the gain is 1 from the start, with no ramp.
    EXPECT_EQ (block.getSample (0, 99), 1.0f);

    // -6 dB: a new 480-step ramp starts at the next block; never a jump.
    setParameter (p, "dry", -6.0f);
    const auto out = render (p, constant (1.0f, 1000), { 100 });
    // The per-sample step is (1 - 0.5012)/480 ≈ 0.001039. The ramp spans 4.8 blocks of 100, so it
    // has to carry across block edges.
    const float step = (1.0f - minus6dB) / rampSamples;

    for (int i = 0; i < rampSamples; ++i)
        ASSERT_NEAR (out.getSample (1, i), 1.0f - step * (float) (i + 1), 1.0e-5f) << i;

    // Sample 999 is well past the end of the ramp at 479, so the gain has settled at -6 dB.
    EXPECT_NEAR (out.getSample (1, 999), minus6dB, 1.0e-6f);
}

TEST (AudioFrame, MonoInputFeedsBothSides)
{
    bv::Vorn::VornAudioProcessor p;
    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (juce::AudioChannelSet::mono());
    monoIn.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (monoIn));
    p.prepareToPlay (sampleRate, 512);

    auto block = makeSine (sampleRate, 1000.0f, 512);
    const auto input = block;
    // Channel 1 is scaled by 7, so any leak of the unused channel would make the two sides differ.
    block.applyGain (1, 0, 512, 7.0f); // whatever the host left in the unused channel must not leak
    juce::MidiBuffer midi;
    p.processBlock (block, midi);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (block.getSample (0, i), block.getSample (1, i)) << i;

    // Dry and wet at -6 dB each; at rest the stages pass 1 kHz with little change of level or phase.
    EXPECT_NEAR (rmsDb (block, 0, 256, 256), rmsDb (input, 0, 256, 256) + 20.0f * std::log10 (2.0f * minus6dB), 0.5f);
}

TEST (AudioFrame, LayoutsWithoutInputOrOutputAreRefused)
{
    bv::Vorn::VornAudioProcessor p;

    // Each pair leaves one side disabled; both are expected to be refused.
    for (auto [in, out] : { std::pair { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo() },
                            std::pair { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled() } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_FALSE (p.setBusesLayout (layout));
    }

    // The refused layouts leave the default stereo input and output in place.
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

TEST (AudioFrame, BlocksLongerThanPreparedAreProcessedWholeWithoutAllocating)
{
    // 5000 samples processed as one block, far longer than the 64 samples prepared for.
    const auto input = makeNoise (5000);

    bv::Vorn::VornAudioProcessor reference;
    reference.prepareToPlay (sampleRate, 64);
    // The reference runs in 64-sample blocks. Exact equality below means one long block gives the
    // same output as prepared-size blocks.
    const auto expected = render (reference, input, { 64 });

    bv::Vorn::VornAudioProcessor p;
    p.prepareToPlay (sampleRate, 64);
    auto block = input;
    juce::MidiBuffer midi;

    {
        // Only processBlock runs inside the check; the render and the copies before it are not
        // counted.
        ScopedRealtimeCheck check;
        p.processBlock (block, midi);
        EXPECT_TRUE (check.violations().none()) << describe (check.violations());
    }

    EXPECT_EQ (maxAbsDifference (block, expected), 0.0f);
}

TEST (AudioFrame, NonFiniteInputDoesNotPoisonLaterOutput)
{
    bv::Vorn::VornAudioProcessor p;
    // Drive, reverb and modulation are set high so that the stages that could carry a NaN forward
    // are active.
    setParameter (p, "drive", 80.0f);
    setParameter (p, "spaceMix", 60.0f);
    setParameter (p, "modDepth", 50.0f);
    setParameter (p, "modSpeed", 2.0f);
    p.prepareToPlay (sampleRate, 256);

    auto broken = makeNoise (256);
    // A NaN and both infinities, spread over the two channels and different positions.
    broken.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    broken.setSample (1, 20, std::numeric_limits<float>::infinity());
    broken.setSample (0, 30, -std::numeric_limits<float>::infinity());
    juce::MidiBuffer midi;
    p.processBlock (broken, midi);
    EXPECT_TRUE (allFinite (broken));

    // A different seed and one second of audio in 256-sample blocks, all after the broken block.
    const auto after = render (p, makeNoise (48000, 0.5f, 7), { 256 });
    EXPECT_TRUE (allFinite (after));
    // RMS of the second half above 0.01 (-40 dBFS): the processor still makes sound rather than
    // having muted itself.
    EXPECT_GT (after.getRMSLevel (0, 24000, 24000), 0.01f);
}

TEST (AudioFrame, ProcessingBeforePrepareLeavesAudioUntouched)
{
    bv::Vorn::VornAudioProcessor p;
    auto block = makeNoise (128);
    const auto input = block;
    juce::MidiBuffer midi;
    // processBlock without prepareToPlay; the output must be bit-identical to the input.
    p.processBlock (block, midi);
    EXPECT_EQ (maxAbsDifference (block, input), 0.0f);
}

TEST (AudioFrame, AJumpOfThePlayHeadClearsTheDelayMemoryButNotTheSettings)
{
    // A long reverb and a deep wobble fill the delay memory; then the host jumps back to the
    // start and plays silence. Only what the stages remember can sound now.
    const auto tailAfter = [] (bool jump)
    {
        bv::Vorn::VornAudioProcessor p;
        // A fixed seed, so both runs are identical up to the last block.
        p.effectProcessor.setSeed (3);
        setParameter (p, "spaceMix", 100.0f);
        setParameter (p, "spaceSize", 100.0f);
        setParameter (p, "modDepth", 100.0f);
        setParameter (p, "modSpeed", 1.0f);
        setParameter (p, "dry", -60.0f);
        setParameter (p, "wet", 0.0f);
        p.prepareToPlay (sampleRate, 512);

        FakePlayHead playHead;
        p.setPlayHead (&playHead);
        juce::MidiBuffer midi;
        // Starts 480000 samples in, 10 s at 48 kHz, and moves on by 512 each block, so the
        // transport is continuous over the 100 blocks.
        juce::int64 time = 480000; // 10 s in
        const auto noise = makeNoise (512);

        for (int i = 0; i < 100; ++i, time += 512)
        {
            playHead.set (time, true);
            auto block = noise;
            p.processBlock (block, midi);
        }

        // Without the jump the play head continues exactly where the last block ended, so the jump
        // is the only difference between the two runs.
        playHead.set (jump ? 0 : time, true);
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        p.processBlock (silence, midi);
        p.setPlayHead (nullptr);
        // The RMS of the two channels added, so a tail in either channel counts.
        return silence.getRMSLevel (0, 0, 512) + silence.getRMSLevel (1, 0, 512);
    };

    const auto carriedOn = tailAfter (false);
    const auto afterJump = tailAfter (true);
    EXPECT_GT (carriedOn, 0.01f);
    // A ratio of 0.01 in amplitude is 20*log10(0.01) = -40 dB.
    EXPECT_LT (afterJump, carriedOn * 0.01f); // at least 40 dB quieter
}
