/*
 * Passes each call from the audio frame on to the stage it names, so this class holds only the
 * wiring between the stages. Two links do more than forward. setFilterParameters reads Drive's
 * resonance, so setDriveParameters must come first in each block. processNoise hands the noise
 * section its own pair of main cuts. setSeed spreads one seed over the three random sources.
 */
#include "EffectProcessor.h"

namespace bv::Vorn
{
void EffectProcessor::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    prepareDrive (newSampleRate);
    prepareSpace (newSampleRate, maximumBlockSize);
    prepareMod (newSampleRate, maximumBlockSize);
    prepareNoise (newSampleRate, maximumBlockSize);
    prepareMainFilters (newSampleRate, maximumBlockSize);
}

void EffectProcessor::setSeed (juce::int64 seed)
{
    // Offsetting by 1 and 2 gives each source its own seed from one value: seed 10 seeds Mod with
    // 10, Space with 11 and Noise with 12.
    mod.setSeed (seed);
    space.setSeed (seed + 1);
    noise.setSeed (seed + 2);
}

//==============================================================================
void EffectProcessor::prepareDrive (double newSampleRate)
{
    drive.prepare (newSampleRate);
}

void EffectProcessor::prepareMod (double newSampleRate, int maximumBlockSize)
{
    mod.prepare (newSampleRate, maximumBlockSize);
}

void EffectProcessor::prepareMainFilters (double newSampleRate, int maximumBlockSize)
{
    // Both stages are prepared for two channels because each one filters a stereo pair. Left at
    // the default of one, process would cut its channel count to one and pass the right channel
    // through unfiltered.
    for (auto* stage : { &noisePathFilters, &signalFilters })
        stage->prepare (newSampleRate, maximumBlockSize, FilterStage::maxChannels);
}

void EffectProcessor::prepareSpace (double newSampleRate, int maximumBlockSize)
{
    space.prepare (newSampleRate, maximumBlockSize);
}

void EffectProcessor::prepareNoise (double newSampleRate, int maximumBlockSize)
{
    noise.prepare (newSampleRate, maximumBlockSize);
}

//==============================================================================
void EffectProcessor::setModParameters (const ModParameters& p) noexcept
{
    mod.setParameters (p);
}

void EffectProcessor::setDriveParameters (const DriveParameters& p) noexcept
{
    drive.setParameters (p);
}

void EffectProcessor::setFilterParameters (const FilterParameters& p) noexcept
{
    // Drive lends resonance to the signal's filters only; the frame hands Drive its parameters
    // first, so the resonance belongs to this block.
    noisePathFilters.setParameters (p);
    signalFilters.setParameters (p, drive.getFilterResonance());
}

void EffectProcessor::setNoiseParameters (const NoiseParameters& p) noexcept
{
    noise.setParameters (p);
}

void EffectProcessor::setSpaceParameters (const SpaceParameters& p) noexcept
{
    space.setParameters (p);
}

//==============================================================================
void EffectProcessor::processMod (juce::AudioBuffer<float>& block) noexcept
{
    mod.process (block);
}

void EffectProcessor::processDrive (juce::AudioBuffer<float>& block) noexcept
{
    drive.process (block);
}

void EffectProcessor::processMainFilters (juce::AudioBuffer<float>& block) noexcept
{
    // Only the signal's pair of stages runs here; the noise-path pair runs inside processNoise.
    signalFilters.process (block.getArrayOfWritePointers(), block.getNumChannels(), block.getNumSamples());
}

void EffectProcessor::processSpace (juce::AudioBuffer<float>& block) noexcept
{
    space.process (block);
}

// The noise runs through the main Low Cut and High Cut too, on its own pair of stages.
void EffectProcessor::processNoise (juce::AudioBuffer<float>& block) noexcept
{
    noise.process (block, noisePathFilters);
}

//==============================================================================
void EffectProcessor::resetAfterJump() noexcept
{
    // Only the Mod delay is cleared. Drive, Noise and the rest of Mod's state keep running across
    // the jump.
    mod.resetDelay();

    noisePathFilters.reset();
    signalFilters.reset();

    space.reset();
}
} // namespace bv::Vorn
