/*
 * Puts the reverb behind a wet/dry crossfade for the stage. setParameters() turns the percent
 * settings into a mix, a room size, reverb cutoffs and a width, and process() picks one of three
 * paths: a gliding mix blended per sample, a settled partial mix blended by block gains, or the
 * fully wet reverb with no dry copy. prepare() must run before process(), since it sizes the dry
 * buffer to the largest block.
 */
#include "SpaceStage.h"

namespace bv::Vorn
{
namespace
{
    // At 48 kHz this gives floor (2400) = 2400 steps for both the wet and dry glides.
    constexpr double crossfadeSeconds = 0.05;

    // The reverb never cuts below 50 Hz, even when the main Low Cut reaches down to 10 Hz: the
    // cross feedback would otherwise pile up rumble.
    constexpr float lowestReverbHighPassHz = 50.0f;
    constexpr float openReverbLowPassHz = 20000.0f;

    constexpr int numStereoChannels = 2;
} // namespace

void SpaceStage::prepare (double sampleRate, int maximumBlockSize)
{
    reverb.prepare (sampleRate);

    reverbDryBuffer.setSize (numStereoChannels, maximumBlockSize, false, false, true);

    const auto crossfadeSteps = (int) std::floor (crossfadeSeconds * sampleRate);
    spaceWet.reset (crossfadeSteps);
    spaceDry.reset (crossfadeSteps);
}

void SpaceStage::setParameters (const SpaceParameters& p) noexcept
{
    spaceOn = p.enabled;
    // For example, mixPercent 30 gives 0.3 wet and 0.7 dry; switched off, the targets are 0 wet
    // and 1 dry.
    spaceMixAmount = juce::jlimit (0.0f, 1.0f, 0.01f * p.mixPercent);
    spaceWet.setTargetValue (spaceOn ? spaceMixAmount : 0.0f);
    spaceDry.setTargetValue (spaceOn ? 1.0f - spaceMixAmount : 1.0f);

    const auto size = juce::jlimit (0.0f, 1.0f, 0.01f * p.sizePercent);

    // Only a changed size reaches the reverb, because setRoomSize() retargets four of its glides.
    if (size < lastSpaceSize || size > lastSpaceSize)
    {
        lastSpaceSize = size;
        reverb.setRoomSize (size);
    }

    const auto& cuts = p.filters;
    // An enabled Low Cut at 30 Hz still gives a 50 Hz high pass, while one at 80 Hz gives 80 Hz.
    reverb.setCutoffs (cuts.hiCutEnabled ? cuts.hiCutHz : openReverbLowPassHz,
                       cuts.lowCutEnabled ? juce::jmax (lowestReverbHighPassHz, cuts.lowCutHz) : lowestReverbHighPassHz);
    reverb.setWidth (0.01f * p.widthPercent);
}

void SpaceStage::process (juce::AudioBuffer<float>& block) noexcept
{
    if (block.getNumChannels() < numStereoChannels)
        return;

    const auto numSamples = block.getNumSamples();
    jassert (numSamples <= reverbDryBuffer.getNumSamples());

    // The dry copy is taken first because reverb.process() overwrites the block in place.
    if (spaceWet.isSmoothing())
    {
        takeDryCopy (block);
        reverb.process (block);

        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);
        const auto* dryLeft = reverbDryBuffer.getReadPointer (0);
        const auto* dryRight = reverbDryBuffer.getReadPointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto wet = spaceWet.getNextValue();
            const auto dry = spaceDry.getNextValue();
            left[i] = left[i] * wet + dryLeft[i] * dry;
            right[i] = right[i] * wet + dryRight[i] * dry;
        }
    }
    else if (const auto wet = spaceWet.getTargetValue(); wet < 1.0f)
    {
        // Settled, 1 - wet is the dry target. A gain of 0 clears rather than multiplies, so the
        // switched-off reverb leaves the dry block bit for bit.
        takeDryCopy (block);
        reverb.process (block);

        for (int channel = 0; channel < numStereoChannels; ++channel)
        {
            block.applyGain (channel, 0, numSamples, wet);
            reverbDryBuffer.applyGain (channel, 0, numSamples, 1.0f - wet);
            block.addFrom (channel, 0, reverbDryBuffer, channel, 0, numSamples);
        }
    }
    else
    {
        // A settled wet gain of 1 leaves no dry part, so no copy is taken.
        reverb.process (block);
    }
}

void SpaceStage::reset() noexcept
{
    reverb.reset();
}

void SpaceStage::setSeed (juce::int64 seed)
{
    reverb.setSeed (seed);
}

void SpaceStage::takeDryCopy (const juce::AudioBuffer<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    // Shrinks to the block without reallocating, since the last argument avoids it; prepare()
    // sized it to the largest block.
    reverbDryBuffer.setSize (numStereoChannels, numSamples, false, false, true);

    if (block.hasBeenCleared())
    {
        reverbDryBuffer.clear();
        return;
    }

    for (int channel = 0; channel < numStereoChannels; ++channel)
        reverbDryBuffer.copyFrom (channel, 0, block, channel, 0, numSamples);
}
} // namespace bv::Vorn
