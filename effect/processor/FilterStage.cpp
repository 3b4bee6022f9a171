#include "FilterStage.h"

#include <array>
#include <cmath>

namespace bv::Vorn
{
namespace
{
    // A cutoff of zero or below (or NaN) makes the ladder unstable. There is no upper limit: the
    // ladder stays stable past Nyquist (its cutoff only sets a pole between 0 and 1), and lowering
    // a cutoff there would change what the open High Cut sounds like at 22.05 or 32 kHz.
    constexpr float lowestCutoffHz = 1.0f;

    // The framework's ladder saturates its input harder by default; the cuts should stay clean.
    constexpr float ladderDrive = 1.0f;
} // namespace

FilterStage::FilterStage()
{
    for (auto lane : { lowCutLeft, lowCutRight })
        ladders.setMode (lane, juce::dsp::LadderFilterMode::HPF12);

    for (auto lane : { highCutLeft, highCutRight })
        ladders.setMode (lane, juce::dsp::LadderFilterMode::LPF12);

    for (int lane = 0; lane < LadderGroup::numLanes; ++lane)
        ladders.setResonance (lane, 0.0f);
}

void FilterStage::prepare (double newSampleRate, int newMaximumBlockSize, int numChannels)
{
    jassert (newSampleRate > 0.0 && newMaximumBlockSize > 0);
    jassert (numChannels >= 1 && numChannels <= maxChannels);

    maximumBlockSize = juce::jmax (1, newMaximumBlockSize);
    numPreparedChannels = juce::jlimit (1, maxChannels, numChannels);

    // The ladders keep their cutoffs in Hz and place them again for the new rate.
    ladders.prepare (newSampleRate);
    lowCutSwitch.prepare (newSampleRate);
    highCutSwitch.prepare (newSampleRate);

    for (int lane = 0; lane < LadderGroup::numLanes; ++lane)
        ladders.setDrive (lane, ladderDrive);
}

float FilterStage::limitCutoff (float hz) noexcept
{
    return hz >= lowestCutoffHz ? hz : lowestCutoffHz; // NaN gives the lowest cutoff too
}

void FilterStage::setParameters (const FilterParameters& p, float resonance) noexcept
{
    // Unchanged switches, cutoffs and resonances leave running glides alone.
    highCutSwitch.set (p.hiCutEnabled);
    lowCutSwitch.set (p.lowCutEnabled);

    // A ladder given the cutoff or resonance it already has computes the same target again and
    // leaves its glide alone, so unchanged settings (most blocks) skip the exp() of each lane.
    if (const auto hz = limitCutoff (p.hiCutHz); hz != appliedHighCutHz)
    {
        appliedHighCutHz = hz;

        for (auto lane : { highCutLeft, highCutRight })
            ladders.setCutoffFrequencyHz (lane, hz);
    }

    if (const auto hz = limitCutoff (p.lowCutHz); hz != appliedLowCutHz)
    {
        appliedLowCutHz = hz;

        for (auto lane : { lowCutLeft, lowCutRight })
            ladders.setCutoffFrequencyHz (lane, hz);
    }

    const auto limitedResonance = resonance > 0.0f ? juce::jmin (resonance, 1.0f) : 0.0f; // NaN gives 0

    if (limitedResonance != appliedResonance)
    {
        appliedResonance = limitedResonance;

        for (int lane = 0; lane < LadderGroup::numLanes; ++lane)
            ladders.setResonance (lane, limitedResonance);
    }
}

void FilterStage::replaceNonFiniteSamples (float* const* channels, int numChannels, int numSamples) noexcept
{
    // The ladder's saturation table indexes memory with its input: a NaN would read outside it,
    // and it would stay in the filter's memory for good. Without a branch, the compiler runs the
    // test over several samples at once.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* const samples = channels[ch];

        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
    }
}

void FilterStage::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, numPreparedChannels);

    if (maximumBlockSize <= 0 || channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    replaceNonFiniteSamples (channels, numChannels, numSamples);

    // A switch decides at the start of each prepared block's worth whether it fades or passes
    // one side as it is, as the mixers of a stage fed in pieces would.
    for (int start = 0; start < numSamples; start += maximumBlockSize)
    {
        std::array<float*, maxChannels> piece {};

        for (int ch = 0; ch < numChannels; ++ch)
            piece[(size_t) ch] = channels[ch] + start;

        ladders.processInSeries (piece.data(), numChannels, juce::jmin (maximumBlockSize, numSamples - start),
                                 lowCutSwitch, highCutSwitch);
    }
}

void FilterStage::processInSeries (FilterStage& first, juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& gain,
                                   FilterStage& second, juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto fitsOnePass = first.numPreparedChannels == maxChannels && second.numPreparedChannels == maxChannels
                          && buffer.getNumChannels() >= maxChannels && numSamples > 0
                          && numSamples <= first.maximumBlockSize && numSamples <= second.maximumBlockSize;

    if (! fitsOnePass)
    {
        first.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
        gain.applyGain (buffer, numSamples);
        second.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
        return;
    }

    auto* const* channels = buffer.getArrayOfWritePointers();
    replaceNonFiniteSamples (channels, maxChannels, numSamples);

    // The first stage's output is finite, and so is any gain, so what reaches the second stage
    // needs no check of its own.
    LadderGroup::processInSeries (first.ladders, first.lowCutSwitch, first.highCutSwitch, gain,
                                  second.ladders, second.lowCutSwitch, second.highCutSwitch,
                                  channels[0], channels[1], numSamples);
}

void FilterStage::reset() noexcept
{
    ladders.reset();
}
} // namespace bv::Vorn
