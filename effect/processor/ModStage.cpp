#include "ModStage.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace bv::Vorn
{
namespace
{
    constexpr float ringSeconds = 0.50100005f;      // five times the deepest delay, and a little over
    constexpr float maxDepthPercent = 100.0f;
    constexpr float maxSpeedHz = 10.0f;
    constexpr float maxWavePercent = 100.0f;

    // NaN goes to the bottom of the range, like anything below it.
    float clampToRange (float value, float top) noexcept
    {
        return value > 0.0f ? juce::jmin (value, top) : 0.0f;
    }
} // namespace

ModStage::ModStage() = default;

void ModStage::setSeed (juce::int64 seed)
{
    modRandom.setSeed (seed);
}

void ModStage::prepare (double sampleRate, int maximumBlockSize)
{
    jassert (sampleRate > 0.0);

    modRandom.prepare (sampleRate);

    if (sampleRate != lfoSampleRate)
    {
        lfoSampleRate = sampleRate;

        if (sampleRate > 0.0)
            lfoIncrement = sineTableSize * lfoFrequencyHz / sampleRate;
    }

    lfoPhase = sineTableSize * (lfoStartPhase - std::floor (lfoStartPhase));
    modSampleRate = sampleRate;

    // At least two slots, so that even a nonsensical rate leaves one position to write and read.
    const auto ringLength = juce::jmax (2, (int) std::ceil ((float) sampleRate * ringSeconds));
    ringBuffer.setSize (2, ringLength, false, false, true);
    ringBuffer.clear();
    ringPositions = ringLength - 1;
    ringWriteIndex = 0;

    delayTimes.resize ((size_t) juce::jmax (1, maximumBlockSize));

    const auto rampSteps = (int) std::floor (sampleRate * 0.05);
    depthMs.reset (rampSteps);
    waveAmount.reset (rampSteps);
}

void ModStage::setParameters (const ModParameters& p) noexcept
{
    const auto depth = 0.01f * clampToRange (p.depthPercent, maxDepthPercent);
    const auto speed = clampToRange (p.speedHz, maxSpeedHz);

    modOn = p.enabled;
    modDepthTargetMs = 100.0f * (depth * depth * depth);
    depthMs.setTargetValue (modOn ? modDepthTargetMs : 0.0f);

    modRandom.setRate (speed);

    if ((double) speed != lfoFrequencyHz)
    {
        lfoFrequencyHz = (double) speed;

        if (lfoSampleRate > 0.0)
            lfoIncrement = sineTableSize * (double) speed / lfoSampleRate;
    }

    waveAmount.setTargetValue (0.01f * clampToRange (p.wavePercent, maxWavePercent));
}

void ModStage::resetDelay() noexcept
{
    ringBuffer.clear();
    ringWriteIndex = 0;
}

void ModStage::process (juce::AudioBuffer<float>& block) noexcept
{
    if (ringPositions <= 0)
        return;

    const int total = block.getNumSamples();
    const int capacity = (int) delayTimes.size();

    for (int start = 0; start < total; start += capacity)
    {
        const int n = juce::jmin (capacity, total - start);
        computeDelayTimes (n);
        runDelayLine (block, start, n);
    }
}

float ModStage::nextSineValue() noexcept
{
    const auto k = (int) lfoPhase;
    const auto f = (float) (lfoPhase - k);
    const auto value = sineTable[k] + (sineTable[k + 1] - sineTable[k]) * f;

    lfoPhase += lfoIncrement;

    while (lfoPhase >= sineTableSize)
        lfoPhase -= sineTableSize;

    while (lfoPhase < 0.0)
        lfoPhase += sineTableSize;

    return value;
}

void ModStage::computeDelayTimes (int numSamples) noexcept
{
    const auto sampleRate = (float) modSampleRate;

    if (! depthMs.isSmoothing())
        depthSamples = depthMs.getCurrentValue() * 0.001f * sampleRate;

    // The random modulator's outputs for the block first, in the buffer they turn into delays.
    modRandom.process (delayTimes.data(), numSamples);

    // In runs: first what moves from sample to sample (the sine's phase and the two glides),
    // then the shaping and mixing, sample by sample the same operations, in a loop the compiler
    // can run four samples at a time.
    constexpr int runLength = 64;

    for (int start = 0; start < numSamples; start += runLength)
    {
        const auto length = juce::jmin (runLength, numSamples - start);
        float lfo[runLength], wave[runLength], depth[runLength];

        for (int i = 0; i < length; ++i)
        {
            lfo[i] = nextSineValue();
            wave[i] = waveAmount.getNextValue();

            if (depthMs.isSmoothing())
                depthSamples = depthMs.getNextValue() * 0.001f * sampleRate;

            depth[i] = depthSamples;
        }

        auto* const times = delayTimes.data() + start;

        for (int i = 0; i < length; ++i)
        {
            const auto bipolarRandom = 2.0f * (times[i] - 0.5f);
            const auto shapedSine = juce::dsp::FastMathApproximations::tanh (lfo[i] * shapeDrive) * shapeNormaliser;
            const auto mixed = shapedSine + (bipolarRandom - shapedSine) * wave[i];

            // Rounding in the morph may land a hair outside [0, 1]; a negative delay would read a
            // slot that has not been written for half a second.
            const auto unipolar = juce::jlimit (0.0f, 1.0f, 0.5f * mixed + 0.5f);

            times[i] = unipolar * depth[i];
        }
    }
}

void ModStage::runDelayLine (juce::AudioBuffer<float>& block, int startSample, int numSamples) noexcept
{
    const int numChannels = juce::jmin (block.getNumChannels(), ringBuffer.getNumChannels());
    const auto positions = (double) ringPositions;
    auto* const* ring = ringBuffer.getArrayOfWritePointers();
    auto* const* io = block.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        auto p = (double) ((float) ringWriteIndex - delayTimes[(size_t) i]);

        if (p >= positions)
            p -= positions;

        if (p < 0.0)
            p += positions;

        // A delay a whisker above zero at the head of the ring wraps to exactly the end, which is
        // the spare slot that is never written: that is the head itself.
        if (p >= positions)
            p = 0.0;

        const auto k = (int) p;
        const auto k1 = k + 1 >= ringPositions ? 0 : k + 1;
        const auto f = (float) p - (float) k;

        for (int c = 0; c < numChannels; ++c)
        {
            auto& x = io[c][startSample + i];
            ring[c][ringWriteIndex] = x;
            x = ring[c][k] + (ring[c][k1] - ring[c][k]) * f;
        }

        if (++ringWriteIndex >= ringPositions)
            ringWriteIndex = 0;
    }
}
} // namespace bv::Vorn
