#include "SpaceReverb.h"

#include <cmath>

namespace bv::Vorn
{
namespace
{
    // Line lengths in samples at 44.1 kHz. The right side is no scaled copy of the left, so the
    // two channels' echoes never line up.
    constexpr std::array<float, SpaceReverb::numLines> leftBaseLengths { 1218.17f, 2012.76f, 2532.34f,
                                                                        3740.21f, 5280.49f, 5684.83f };
    constexpr std::array<float, SpaceReverb::numLines> rightBaseLengths { 1472.83f, 1754.31f, 2742.77f,
                                                                         3660.16f, 5114.26f, 7622.42f };
    constexpr double baseSampleRate = 44100.0;

    constexpr float lineGain = 0.7f;

    // Lines 1, 3 and 5 (indices 0, 2, 4) run with a negative gain and hand an inverted signal on.
    constexpr bool isInvertingLine (int index) noexcept { return index % 2 == 0; }

    constexpr double glideSeconds = 0.01;

    // Past Nyquist the bilinear transform's tangent changes sign and the biquad's poles leave the
    // unit circle; inside the cross feedback that blows up within milliseconds. Close below it the
    // poles sit just inside the circle, and once the coefficients are rounded to single precision
    // they leave it from about 0.49999 of the rate on; 0.4999 keeps them clearly inside and moves
    // no cutoff that was already stable.
    constexpr double highestCutoffRatio = 0.4999;
    constexpr double lowestCutoffHz = 1.0;

    void install (juce::IIRFilter& left, juce::IIRFilter& right, const juce::IIRCoefficients& coefficients) noexcept
    {
        left.setCoefficients (coefficients);
        right.setCoefficients (coefficients);
    }
} // namespace

// Defined first and inline: it runs for every sample.
inline void SpaceReverb::updateLineDelays() noexcept
{
    const auto lengthScale = (float) rateRatio * sizeScale;

    // A modulator's output lies in [0, 1), so a line moves between (1 - depth) and 1 times its length.
    for (size_t i = 0; i < (size_t) numLines; ++i)
    {
        const auto shortening = 1.0f - lineModAmounts[i];
        leftLines[i].setDelay (leftBaseLengths[i] * shortening * lengthScale);
        rightLines[i].setDelay (rightBaseLengths[i] * shortening * lengthScale);
    }
}

SpaceReverb::SpaceReverb()
{
    for (int i = 0; i < numLines; ++i)
    {
        const auto gain = isInvertingLine (i) ? -lineGain : lineGain;
        leftLines[(size_t) i].setGain (gain);
        rightLines[(size_t) i].setGain (gain);
    }

    resizeLines();
    updateLineDelays();
}

void SpaceReverb::prepare (double newSampleRate)
{
    jassert (newSampleRate > 0.0);

    sampleRate = (float) newSampleRate;
    lastLeft = lastRight = 0.0f;
    rateRatio = (double) sampleRate / baseSampleRate;

    resizeLines();

    for (auto& modulator : lineModulators)
        modulator.prepare (newSampleRate);

    updateLineDelays();

    const auto glideSteps = (int) (glideSeconds * newSampleRate);

    for (auto* glide : { &lineModDepth, &lineModRate, &crossFeedback, &roomSize, &stereoWidth, &lowPassCutoff, &highPassCutoff })
        glide->reset (glideSteps);

    updateFilters (true);
    updateSize (true);

    reset();
}

void SpaceReverb::setSeed (juce::int64 seed)
{
    juce::Random seeds (seed);

    for (auto& modulator : lineModulators)
        modulator.setSeed (seeds.nextInt64());
}

void SpaceReverb::setRoomSize (float size) noexcept
{
    const auto s = juce::jlimit (0.0f, 1.0f, size);
    const auto q = std::sqrt (1.0f - s);

    roomSize.setTargetValue (s);
    // No feedback up to half size, 0.95 at full size.
    crossFeedback.setTargetValue (juce::jlimit (0.0f, 1.0f, (s - 0.5f) * 1.9f));
    // Small spaces wobble fast and deep, large ones barely move.
    lineModRate.setTargetValue (0.3f * q + 0.002f);
    lineModDepth.setTargetValue (0.8f * q + 0.02f);
}

void SpaceReverb::setCutoffs (float lowPassHz, float highPassHz) noexcept
{
    lowPassCutoff.setTargetValue (lowPassHz);
    highPassCutoff.setTargetValue (highPassHz);
}

void SpaceReverb::setWidth (float width) noexcept
{
    stereoWidth.setTargetValue (juce::jlimit (0.0f, 1.0f, width));
}

void SpaceReverb::process (juce::AudioBuffer<float>& block) noexcept
{
    if (block.getNumChannels() < 2)
        return;

    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);
    const auto numSamples = block.getNumSamples();

    for (int i = 0; i < numSamples; ++i)
    {
        // Most of the time every control has settled, and each costs no more than this test.
        if (lowPassCutoff.isSmoothing() || highPassCutoff.isSmoothing())
            updateFilters (false);

        if (roomSize.isSmoothing() || crossFeedback.isSmoothing())
            updateSize (false);

        auto l = left[i] + crossFeedbackGain * lastRight;
        auto r = right[i] + crossFeedbackGain * lastLeft;

        // The modulators share one rate, and a rate they already have would change nothing.
        if (const auto rate = lineModRate.getNextValue(); rate != modulatorRate)
        {
            modulatorRate = rate;

            for (auto& modulator : lineModulators)
                modulator.setRate (rate);
        }

        const auto depth = lineModDepth.getNextValue();

        for (size_t line = 0; line < (size_t) numLines; ++line)
            lineModAmounts[line] = depth * lineModulators[line].next();

        updateLineDelays();

        // In pairs: an inverting line, then one that keeps the sign.
        static_assert (numLines % 2 == 0 && isInvertingLine (0) && ! isInvertingLine (1));

        for (size_t line = 0; line < (size_t) numLines; line += 2)
        {
            l = -leftLines[line].processSample (l);
            r = -rightLines[line].processSample (r);
            l = leftLines[line + 1].processSample (l);
            r = rightLines[line + 1].processSample (r);
        }

        lastLeft = leftLowPass.processSingleSampleRaw (leftHighPass.processSingleSampleRaw (l));
        lastRight = rightLowPass.processSingleSampleRaw (rightHighPass.processSingleSampleRaw (r));

        const auto blend = 1.0f - stereoWidth.getNextValue();
        left[i] = lastLeft + blend * lastRight;
        right[i] = lastRight + blend * lastLeft;
    }
}

void SpaceReverb::reset() noexcept
{
    for (auto& line : leftLines)
        line.clear();

    for (auto& line : rightLines)
        line.clear();

    for (auto* filter : { &leftLowPass, &rightLowPass, &leftHighPass, &rightHighPass })
        filter->reset();
}

int SpaceReverb::getLineSize (int channel, int line) const noexcept
{
    jassert (juce::isPositiveAndBelow (line, numLines));
    return (channel == 0 ? leftLines : rightLines)[(size_t) line].getSize();
}

void SpaceReverb::resizeLines()
{
    for (size_t i = 0; i < (size_t) numLines; ++i)
    {
        leftLines[i].resize ((int) std::ceil (rateRatio * (double) leftBaseLengths[i]));
        rightLines[i].resize ((int) std::ceil (rateRatio * (double) rightBaseLengths[i]));
    }
}

void SpaceReverb::updateFilters (bool force) noexcept
{
    // A glide gets new coefficients on every one of its samples, so a cutoff sweep stays smooth.
    if (force || lowPassCutoff.isSmoothing())
    {
        const auto cutoff = lowPassCutoff.isSmoothing() ? lowPassCutoff.getNextValue() : lowPassCutoff.getTargetValue();
        install (leftLowPass, rightLowPass, makeLowPass (cutoff));
    }

    if (force || highPassCutoff.isSmoothing())
    {
        const auto cutoff = highPassCutoff.isSmoothing() ? highPassCutoff.getNextValue() : highPassCutoff.getTargetValue();
        install (leftHighPass, rightHighPass, makeHighPass (cutoff));
    }
}

void SpaceReverb::updateSize (bool force) noexcept
{
    if (! (force || roomSize.isSmoothing() || crossFeedback.isSmoothing()))
        return;

    const auto s = roomSize.isSmoothing() ? roomSize.getNextValue() : roomSize.getTargetValue();
    // Never a zero length, even for the smallest room.
    const auto scale = 0.99f * s + 0.01f;

    if (scale < sizeScale || scale > sizeScale)
    {
        sizeScale = juce::jlimit (0.0f, 1.0f, scale);
        updateLineDelays();
    }

    crossFeedbackGain = crossFeedback.isSmoothing() ? crossFeedback.getNextValue() : crossFeedback.getTargetValue();
}

double SpaceReverb::safeCutoff (float cutoffHz) const noexcept
{
    return juce::jlimit (lowestCutoffHz, highestCutoffRatio * (double) sampleRate, (double) cutoffHz);
}

juce::IIRCoefficients SpaceReverb::makeLowPass (float cutoffHz) const noexcept
{
    return juce::IIRCoefficients::makeLowPass ((double) sampleRate, safeCutoff (cutoffHz));
}

juce::IIRCoefficients SpaceReverb::makeHighPass (float cutoffHz) const noexcept
{
    return juce::IIRCoefficients::makeHighPass ((double) sampleRate, safeCutoff (cutoffHz));
}
} // namespace bv::Vorn
