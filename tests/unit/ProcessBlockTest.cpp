// The whole processor as a host drives it: the result must not depend on how the host cuts the
// stream into blocks, and the audio callback must never allocate or block, whatever moves.
#include "ProcessorHarness.h"
#include "RealtimeGuard.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

using namespace vorn::test;

namespace
{
constexpr double sampleRate = 44100.0;
// The maximum block size handed to prepareToPlay; one pattern below goes past it, up to three
// times this.
constexpr int preparedBlock = 512;

// Every section on and audible, nothing at its default.
void setEverySectionOn (juce::AudioProcessor& p)
{
    setParameter (p, "modDepth", 40.0f);
    setParameter (p, "modSpeed", 1.5f);
    setParameter (p, "modWave", 30.0f);
    setParameter (p, "spaceMix", 45.0f);
    setParameter (p, "spaceSize", 70.0f);
    setParameter (p, "width", 60.0f);
    setParameter (p, "drive", 55.0f);
    setParameter (p, "lowCut", 120.0f);
    setParameter (p, "hiCut", 6000.0f);
    setParameter (p, "dry", -9.0f);
    setParameter (p, "wet", -2.0f);
}

// Each call builds a fresh processor with the same seed and settings, so two renders can differ
// only through the block sizes passed in. The seed is set before prepareToPlay.
juce::AudioBuffer<float> renderWith (const std::vector<int>& blockSizes, const juce::AudioBuffer<float>& input)
{
    bv::Vorn::VornAudioProcessor processor;
    processor.effectProcessor.setSeed (17);
    setEverySectionOn (processor);
    processor.prepareToPlay (sampleRate, preparedBlock);
    return render (processor, input, blockSizes);
}

// A fixed seed makes the sizes the same on every run. nextInt (largest) gives 0 to largest - 1, so
// sizes run from 1 to largest; with largest 1536 some blocks are three times the prepared size.
std::vector<int> randomBlockSizes (int count, int largest)
{
    juce::Random random (1234);
    std::vector<int> sizes;

    for (int i = 0; i < count; ++i)
        sizes.push_back (1 + random.nextInt (largest));

    return sizes;
}
} // namespace

TEST (ProcessBlock, OutputDoesNotDependOnTheBlockSize)
{
    // One second of noise: 44100 samples at this rate.
    const auto input = makeNoise ((int) sampleRate, 0.5f, 99);
    const auto reference = renderWith ({ 512 }, input);
    ASSERT_TRUE (allFinite (reference));

    const std::pair<const char*, std::vector<int>> patterns[] = {
        { "1", { 1 } },
        { "64", { 64 } },
        { "random up to 512", randomBlockSizes (500, preparedBlock) },
        { "random, some longer than prepared", randomBlockSizes (500, 3 * preparedBlock) },
    };

    // The comparison asks for exact equality, not a tolerance, so any rounding that depends on
    // block boundaries fails.
    for (const auto& [name, sizes] : patterns)
        EXPECT_EQ (maxAbsDifference (renderWith (sizes, input), reference), 0.0f) << name;
}

TEST (ProcessBlock, NeverAllocatesOrBlocksWhileEverythingMovesAndStaysFinite)
{
    bv::Vorn::VornAudioProcessor processor;
    // Registered before the loop, so the sendValueChangedMessageToListeners calls below reach the
    // processor the way a host's automation would.
    processor.addParameterListeners();
    setEverySectionOn (processor);
    processor.prepareToPlay (48000.0, preparedBlock);

    // One prepared block of noise; each pass copies only its first length samples, which never
    // exceeds 512.
    auto input = makeNoise (preparedBlock, 1.0f);
    juce::AudioBuffer<float> block (2, preparedBlock);
    juce::MidiBuffer midi;
    juce::Random random (5);
    const auto& parameters = processor.getParameters();

    RealtimeViolations seen;

    for (int i = 0; i < 400; ++i)
    {
        // Automation: every parameter jumps somewhere before each block, switches and the noise
        // mode included. (Its delivery belongs to the framework's wrapper, which locks its own
        // listener lists; what is checked here is the processing itself.)
        for (auto* parameter : parameters)
        {
            // Every fourth block everything at its top, the next at its bottom, else anywhere.
            const auto value = i % 4 == 0 ? 1.0f : i % 4 == 1 ? 0.0f : random.nextFloat();
            parameter->setValue (value);
            parameter->sendValueChangedMessageToListeners (value);
        }

        const int length = 1 + random.nextInt (preparedBlock);
        // The last argument avoids reallocating, so shrinking or regrowing within the 512 samples
        // allocated above reuses the same memory.
        block.setSize (2, length, false, false, true);

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, 0, length);

        // Blocks 0, 50, …, 350 each request a reset, eight in all.
        if (i % 50 == 0)
            processor.resetRequested = true;

        // Created after the parameter changes and the buffer copy, so only the processing call and
        // what follows it in this pass fall within the check.
        ScopedRealtimeCheck check;

        // Blocks 3, 10, 17 and so on take the bypass path, so it is checked under the same
        // conditions.
        if (i % 7 == 3)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);

        const auto v = check.violations();
        ASSERT_TRUE (allFinite (block)) << "block " << i;
        seen.allocations += v.allocations;
        seen.deallocations += v.deallocations;
        seen.blockingCalls += v.blockingCalls;

        // Only the first violation across all blocks is kept for the failure message.
        if (seen.firstViolation.empty())
            seen.firstViolation = v.firstViolation;
    }

    EXPECT_TRUE (seen.none()) << describe (seen);
}

TEST (ProcessBlock, ChangedFlagReachesListenersWithoutLockingOrAllocating)
{
    struct Listener : bv::pluginCore::PresetsManager::Listener
    {
        void presetLoaded (bv::pluginCore::PresetsManager*, const juce::File&) override {}
        void presetDirtyStateChanged (bv::pluginCore::PresetsManager*, bool) override { ++calls; }
        std::atomic<int> calls { 0 };
    } listener;

    bv::Vorn::VornAudioProcessor processor;
    processor.presetsManager.listeners.add (&listener);

    {
        ScopedRealtimeCheck check;
        // Marked twice inside the check; the count of 1 below shows the second mark sends no
        // further notification.
        processor.presetsManager.markDirty();
        processor.presetsManager.markDirty();
        EXPECT_TRUE (check.violations().none()) << describe (check.violations());
    }

    // Read after the check's scope has closed.
    EXPECT_EQ (listener.calls, 1);
    processor.presetsManager.listeners.remove (&listener);
}

TEST (ProcessBlock, StaysFiniteAtEveryRateAHostMayUse)
{
    for (const double rate : { 8000.0, 11025.0, 22050.0, 32000.0, 88200.0, 176400.0, 192000.0, 384000.0 })
    {
        bv::Vorn::VornAudioProcessor processor;
        processor.effectProcessor.setSeed (5);
        setEverySectionOn (processor);
        setParameter (processor, "noiseGain", 24.0f);
        setParameter (processor, "noiseModeParamID", 2.0f);
        setParameter (processor, "noiseDensityParamID", 100.0f);
        // At the lower rates 20000 Hz lies above the Nyquist frequency, for example 4000 Hz at
        // 8000 Hz, so the filters must handle a cutoff they cannot reach.
        setParameter (processor, "hiCut", 20000.0f);
        setParameter (processor, "noiseHiCut", 20000.0f);
        setParameter (processor, "spaceSize", 100.0f);
        processor.prepareToPlay (rate, 256);

        // Half a second of noise, for example 4000 samples at 8000 Hz. The 300-sample block is
        // larger than the 256 passed to prepareToPlay.
        const auto out = render (processor, makeNoise ((int) rate / 2, 1.0f, 3), { 256, 1, 300 });
        EXPECT_TRUE (allFinite (out)) << rate;
        // A bound on peak level catches runaway gain that is still finite.
        EXPECT_LT (out.getMagnitude (0, out.getNumSamples()), 1000.0f) << rate;
    }
}
