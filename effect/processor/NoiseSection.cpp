#include "NoiseSection.h"

#include <cmath>

namespace bv::Vorn
{
namespace
{
    // The envelope is taken 12 dB above the signal and limited near full scale, so that moderate
    // music already lifts the noise to its full level.
    constexpr float envelopeBoost = 4.0f;

    // Far above any level music reaches, and low enough that the follower's squares stay finite.
    constexpr float envelopeInputLimit = 1.0e6f;

    enum Mode
    {
        vinylMode = 0,
        tapeMode = 1,
        crackleMode = 2
    };
} // namespace

NoiseSection::NoiseSection()
{
    NoiseSampleCache::load (vinylPlayerA, NoiseSampleCache::vinylA.resourceName, NoiseSampleCache::vinylA.gain);
    NoiseSampleCache::load (vinylPlayerB, NoiseSampleCache::vinylB.resourceName, NoiseSampleCache::vinylB.gain);
    NoiseSampleCache::load (tapePlayerA, NoiseSampleCache::reelTape.resourceName, NoiseSampleCache::reelTape.gain);
    NoiseSampleCache::load (tapePlayerB, NoiseSampleCache::chromeTape.resourceName, NoiseSampleCache::chromeTape.gain);

}

NoiseSection::~NoiseSection() = default;

void NoiseSection::setSeed (juce::int64 seed)
{
    crackleLeft.setSeed (seed);
    crackleRight.setSeed (juce::Random (seed).nextInt64()); // a seed nowhere near the left one
}

//==============================================================================
void NoiseSection::prepare (double sampleRate, int newMaximumBlockSize)
{
    jassert (sampleRate > 0.0 && newMaximumBlockSize > 0);

    maximumBlockSize = juce::jmax (1, newMaximumBlockSize);

    for (auto* player : { &vinylPlayerA, &vinylPlayerB, &tapePlayerA, &tapePlayerB })
        player->prepare (sampleRate);

    for (auto* buffer : { &vinylBuffer, &tapeBuffer, &envelopeBuffer, &noiseBuffer })
        buffer->setSize (numChannels, maximumBlockSize, false, false, true);

    noiseFilters.prepare (sampleRate, maximumBlockSize, numChannels);

    envelope.prepare (sampleRate);

    const auto rampSteps = (int) (0.01 * sampleRate);

    for (auto* ramp : { &noiseLevel, &vinylSelect, &tapeSelect, &crackleSelect, &crackleProbability, &crackleDensity })
        ramp->reset (rampSteps);
}

void NoiseSection::setParameters (const NoiseParameters& p) noexcept
{
    // A level that is not a number, or an infinite one, is no level at all.
    const auto gain = std::isfinite (p.gainDb) ? juce::Decibels::decibelsToGain (p.gainDb, silenceThresholdDb) : 0.0f;
    noiseLevel.setTargetValue (p.enabled ? gain : 0.0f);

    vinylSelect.setTargetValue (p.mode == vinylMode ? 1.0f : 0.0f);
    tapeSelect.setTargetValue (p.mode == tapeMode ? 1.0f : 0.0f);
    crackleSelect.setTargetValue (p.mode == crackleMode ? 1.0f : 0.0f);
    vinylTypeIndex = p.vinylType;
    tapeTypeIndex = p.tapeType;

    auto density = 0.01f * p.densityPercent;
    density = density > 0.0f ? juce::jmin (density, 1.0f) : 0.0f; // NaN gives 0

    if (density != lastDensity)
    {
        lastDensity = density;
        crackleProbability.setTargetValue (CrackleGenerator::probabilityForDensity (density));
        crackleDensity.setTargetValue (density);
    }

    // The noise's own cuts have no switch: both always filter.
    FilterParameters cuts;
    cuts.lowCutEnabled = true;
    cuts.hiCutEnabled = true;
    cuts.lowCutHz = p.lowCutHz;
    cuts.hiCutHz = p.hiCutHz;
    noiseFilters.setParameters (cuts);

    envelopeOn = p.envelope;
}

//==============================================================================
void NoiseSection::process (juce::AudioBuffer<float>& block, FilterStage& mainPathFilters) noexcept
{
    if (maximumBlockSize <= 0 || block.getNumChannels() <= 0)
        return;

    // The work buffers hold one prepared block.
    for (int start = 0; start < block.getNumSamples(); start += maximumBlockSize)
        processChunk (block, start, juce::jmin (maximumBlockSize, block.getNumSamples() - start), mainPathFilters);
}

void NoiseSection::processChunk (juce::AudioBuffer<float>& block, int startSample, int numSamples,
                                 FilterStage& mainPathFilters) noexcept
{
    for (auto* buffer : { &vinylBuffer, &tapeBuffer, &envelopeBuffer, &noiseBuffer })
        buffer->setSize (numChannels, numSamples, false, false, true);

    followEnvelope (block, startSample, numSamples);

    renderCrackle (numSamples);
    crackleSelect.applyGain (noiseBuffer, numSamples);
    noiseBuffer.applyGain (crackleTrim);

    const auto vinylHeard = renderRecording (vinylTypeIndex == 0 ? vinylPlayerA : vinylPlayerB, vinylBuffer, vinylSelect, numSamples);
    const auto tapeHeard = renderRecording (tapeTypeIndex == 0 ? tapePlayerA : tapePlayerB, tapeBuffer, tapeSelect, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        if (vinylHeard)
            noiseBuffer.addFrom (ch, 0, vinylBuffer, ch, 0, numSamples);

        if (tapeHeard)
            noiseBuffer.addFrom (ch, 0, tapeBuffer, ch, 0, numSamples);

        if (envelopeOn)
            juce::FloatVectorOperations::multiply (noiseBuffer.getWritePointer (ch), envelopeBuffer.getReadPointer (ch), numSamples);
    }

    // The noise cuts, the level and the main cuts, in one pass.
    FilterStage::processInSeries (noiseFilters, noiseLevel, mainPathFilters, noiseBuffer, numSamples);

    for (int ch = 0; ch < juce::jmin (numChannels, block.getNumChannels()); ++ch)
        block.addFrom (ch, startSample, noiseBuffer, ch, 0, numSamples);
}

void NoiseSection::followEnvelope (const juce::AudioBuffer<float>& block, int startSample, int numSamples) noexcept
{
    const auto lastBlockChannel = block.getNumChannels() - 1;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* source = block.getReadPointer (juce::jmin (ch, lastBlockChannel), startSample);
        auto* boosted = envelopeBuffer.getWritePointer (ch);

        // A sample that is not a finite number would stay in the detectors' memory for good and
        // silence the noise from then on.
        for (int i = 0; i < numSamples; ++i)
            boosted[i] = std::isfinite (source[i]) ? juce::jlimit (-envelopeInputLimit, envelopeInputLimit, envelopeBoost * source[i])
                                                   : 0.0f;
    }

    envelope.process (envelopeBuffer.getWritePointer (0), envelopeBuffer.getWritePointer (1), numSamples);
}

void NoiseSection::renderCrackle (int numSamples) noexcept
{
    auto* left = noiseBuffer.getWritePointer (0);
    auto* right = noiseBuffer.getWritePointer (1);

    // Most blocks have a settled density: then each side is rendered in one go.
    if (! crackleProbability.isSmoothing() && ! crackleDensity.isSmoothing())
    {
        const auto probability = crackleProbability.getTargetValue();
        const auto level = CrackleGenerator::levelForDensity (crackleDensity.getTargetValue());
        crackleLeft.process (left, numSamples, probability, level);
        crackleRight.process (right, numSamples, probability, level);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto p = crackleProbability.getNextValue();
        const auto l = crackleLeft.next (p);
        const auto r = crackleRight.next (p);
        const auto level = CrackleGenerator::levelForDensity (crackleDensity.getNextValue());

        left[i] = l * level;
        right[i] = r * level;
    }
}

bool NoiseSection::renderRecording (NoiseSamplePlayer& player, juce::AudioBuffer<float>& buffer, LinearRamp& select,
                                    int numSamples) noexcept
{
    // A recording faded right out adds nothing; it only has to keep its place in the loop.
    if (! select.isSmoothing() && select.getTargetValue() == 0.0f)
    {
        player.skip (numSamples);
        return false;
    }

    player.process (buffer);
    select.applyGain (buffer, numSamples);
    return true;
}
} // namespace bv::Vorn
