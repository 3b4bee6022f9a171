#include "EffectProcessor.h"

namespace bv::Vorn
{
void EffectProcessor::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    prepareDrive (newSampleRate);
    prepareSpace (newSampleRate, maximumBlockSize);
    prepareMod (newSampleRate);
    prepareNoise (newSampleRate, maximumBlockSize);
    prepareMainFilters (newSampleRate, maximumBlockSize);
}

// The stages plug in here; until then each one passes the signal through.
void EffectProcessor::prepareDrive (double) {}
void EffectProcessor::prepareSpace (double, int) {}
void EffectProcessor::prepareMod (double) {}
void EffectProcessor::prepareNoise (double, int) {}
void EffectProcessor::prepareMainFilters (double, int) {}

void EffectProcessor::setModParameters (const ModParameters&) noexcept {}
void EffectProcessor::setNoiseParameters (const NoiseParameters&) noexcept {}
void EffectProcessor::setSpaceParameters (const SpaceParameters&) noexcept {}
void EffectProcessor::setDriveParameters (const DriveParameters&) noexcept {}
void EffectProcessor::setFilterParameters (const FilterParameters&) noexcept {}

void EffectProcessor::processMod (juce::AudioBuffer<float>&) noexcept {}
void EffectProcessor::processDrive (juce::AudioBuffer<float>&) noexcept {}
void EffectProcessor::processSpace (juce::AudioBuffer<float>&) noexcept {}
void EffectProcessor::processMainFilters (juce::AudioBuffer<float>&) noexcept {}
void EffectProcessor::processNoise (juce::AudioBuffer<float>&) noexcept {}

void EffectProcessor::resetAfterJump() noexcept {}
} // namespace bv::Vorn
