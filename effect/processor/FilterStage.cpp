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

    // The framework's dry/wet mixers glide over this long.
    constexpr double switchFadeSeconds = 0.05;
} // namespace

FilterStage::FilterStage()
{
    highCutFilter.setMode (juce::dsp::LadderFilterMode::LPF12);
    lowCutFilter.setMode (juce::dsp::LadderFilterMode::HPF12);
    highCutFilter.setResonance (0.0f);
    lowCutFilter.setResonance (0.0f);
    highCutMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    lowCutMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void FilterStage::prepare (double newSampleRate, int newMaximumBlockSize, int numChannels)
{
    jassert (newSampleRate > 0.0 && newMaximumBlockSize > 0);
    jassert (numChannels >= 1 && numChannels <= maxChannels);

    sampleRate = newSampleRate;
    maximumBlockSize = juce::jmax (1, newMaximumBlockSize);
    numPreparedChannels = juce::jlimit (1, maxChannels, numChannels);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maximumBlockSize, (juce::uint32) numPreparedChannels };
    highCutFilter.prepare (spec);
    highCutMixer.prepare (spec);
    lowCutFilter.prepare (spec);
    lowCutMixer.prepare (spec);
    silentFilterBuffer.setSize (numPreparedChannels, maximumBlockSize, false, false, true);

    // The mixers' prepare ends their glides; so does this.
    highCutFade.reset (sampleRate, switchFadeSeconds);
    lowCutFade.reset (sampleRate, switchFadeSeconds);

    highCutFilter.setDrive (ladderDrive);
    lowCutFilter.setDrive (ladderDrive);

    highCutFilter.setCutoffFrequencyHz (limitCutoff (requestedHighCutHz));
    lowCutFilter.setCutoffFrequencyHz (limitCutoff (requestedLowCutHz));

    highCutFilter.reset();
    lowCutFilter.reset();
}

float FilterStage::limitCutoff (float hz) noexcept
{
    return hz >= lowestCutoffHz ? hz : lowestCutoffHz; // NaN gives the lowest cutoff too
}

void FilterStage::setParameters (const FilterParameters& p, float resonance) noexcept
{
    // Unchanged proportions, cutoffs and resonances leave running glides alone.
    const auto highCutMix = p.hiCutEnabled ? 1.0f : 0.0f;
    const auto lowCutMix = p.lowCutEnabled ? 1.0f : 0.0f;
    highCutMixer.setWetMixProportion (highCutMix);
    highCutFade.setTargetValue (highCutMix);
    lowCutMixer.setWetMixProportion (lowCutMix);
    lowCutFade.setTargetValue (lowCutMix);

    requestedHighCutHz = p.hiCutHz;
    requestedLowCutHz = p.lowCutHz;
    highCutFilter.setCutoffFrequencyHz (limitCutoff (requestedHighCutHz));
    lowCutFilter.setCutoffFrequencyHz (limitCutoff (requestedLowCutHz));

    const auto limitedResonance = resonance > 0.0f ? juce::jmin (resonance, 1.0f) : 0.0f; // NaN gives 0
    highCutFilter.setResonance (limitedResonance);
    lowCutFilter.setResonance (limitedResonance);
}

void FilterStage::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, numPreparedChannels);

    if (maximumBlockSize <= 0 || channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    // The ladder's saturation table indexes memory with its input: a NaN would read outside it,
    // and it would stay in the filter's memory for good. Without a branch, the compiler runs the
    // test over several samples at once.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* const samples = channels[ch];

        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
    }

    // The mixers hold at most one prepared block of dry signal, so a longer block goes in pieces.
    for (int start = 0; start < numSamples; start += maximumBlockSize)
    {
        std::array<float*, maxChannels> piece {};

        for (int ch = 0; ch < numChannels; ++ch)
            piece[(size_t) ch] = channels[ch] + start;

        const juce::dsp::AudioBlock<float> block (piece.data(), (size_t) numChannels, (size_t) juce::jmin (maximumBlockSize, numSamples - start));

        if (isSettled (lowCutFade) && isSettled (highCutFade))
        {
            // No fade under way, so neither mixer has anything to do.
            CutLadder::processInSeries (lowCutFilter, lowCutFade.getTargetValue() == 1.0f,
                                        highCutFilter, highCutFade.getTargetValue() == 1.0f, block);
            lowCutFade.skip ((int) block.getNumSamples());
            highCutFade.skip ((int) block.getNumSamples());
            continue;
        }

        processSwitchedFilter (lowCutFilter, lowCutMixer, lowCutFade, block);
        processSwitchedFilter (highCutFilter, highCutMixer, highCutFade, block);
    }
}

bool FilterStage::isSettled (const SwitchFade& fade) noexcept
{
    return ! fade.isSmoothing() && (fade.getTargetValue() == 0.0f || fade.getTargetValue() == 1.0f);
}

void FilterStage::processSwitchedFilter (CutLadder& filter, juce::dsp::DryWetMixer<float>& mixer,
                                         SwitchFade& fade, juce::dsp::AudioBlock<float> block) noexcept
{
    const auto settled = isSettled (fade);
    const auto mix = fade.getTargetValue();
    fade.skip ((int) block.getNumSamples());

    // Settled on: the mixer would only add the input times zero to the filtered signal.
    if (settled && mix == 1.0f)
    {
        filter.process (block);
        return;
    }

    // Settled off: the mixer would only add the filtered signal times zero to the input, so the
    // filter runs on a copy, ready to fade in.
    if (settled && mix == 0.0f)
    {
        auto copy = juce::dsp::AudioBlock<float> (silentFilterBuffer)
                        .getSubsetChannelBlock (0, block.getNumChannels())
                        .getSubBlock (0, block.getNumSamples());
        copy.copyFrom (block);
        filter.process (copy);
        return;
    }

    mixer.pushDrySamples (block);
    filter.process (block);
    mixer.mixWetSamples (block);
}

void FilterStage::reset() noexcept
{
    highCutFilter.reset();
    lowCutFilter.reset();
}
} // namespace bv::Vorn
