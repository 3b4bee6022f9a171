#include "DriveStage.h"

#include "ExactTanh.h"

#include <algorithm>
#include <cmath>

namespace bv::Vorn
{
namespace
{
    constexpr float curveDivisor = 19.085537f; // e^3 - 1, so that the curve runs from 0 to 1
    constexpr float resonancePerDrive = 0.2f;

    struct Shape
    {
        float k; // steepness of the tanh
        float b; // share of the tanh; it takes over completely once the amount reaches 0.1
    };

    Shape shapeFor (float amount) noexcept
    {
        return { 12.0f * amount + 1.0f, juce::jlimit (0.0f, 1.0f, amount * 10.0f) };
    }

    // Samples are shaped in runs of this many: the tanh of a whole run at once, then the blend.
    constexpr int runLength = 64;

    /** s becomes (1 - b) s + b tanh (k s) for every sample of one channel's run, with k and b
        per sample. */
    void shapeRun (float* samples, const float* k, const float* b, int numSamples) noexcept
    {
        float curved[runLength];

        for (int i = 0; i < numSamples; ++i)
            curved[i] = k[i] * samples[i];

        ExactTanh::process (curved, curved, numSamples);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = (1.0f - b[i]) * samples[i] + b[i] * curved[i];
    }

    /** Shapes a run of every channel. A sample equal to the first channel's takes the first
        channel's result, as a source that reaches every channel alike gives; a zero of the other
        sign counts as equal there too. */
    void shapeChannels (float* const* channels, int numChannels, int start, const float* k, const float* b, int numSamples) noexcept
    {
        float first[runLength];
        std::copy (channels[0] + start, channels[0] + start + numSamples, first);
        shapeRun (channels[0] + start, k, b, numSamples);

        for (int ch = 1; ch < numChannels; ++ch)
        {
            auto* samples = channels[ch] + start;
            float before[runLength];
            std::copy (samples, samples + numSamples, before);
            shapeRun (samples, k, b, numSamples);

            for (int i = 0; i < numSamples; ++i)
                samples[i] = before[i] == first[i] ? channels[0][start + i] : samples[i];
        }
    }
} // namespace

void DriveStage::prepare (double sampleRate)
{
    const auto rampSteps = (int) (0.01 * sampleRate);
    driveAmount.reset (rampSteps);
    makeUpGain.reset (rampSteps);
}

void DriveStage::setParameters (const DriveParameters& p) noexcept
{
    if (p.enabled != driveOn)
    {
        driveOn = p.enabled;
        updateDrive();
    }

    auto x = p.drivePercent * 0.01f;
    x = x > 0.0f ? juce::jmin (x, 1.0f) : 0.0f; // NaN gives 0

    if (x != driveX)
    {
        driveX = x;
        updateDrive();
    }
}

void DriveStage::updateDrive() noexcept
{
    driveCurve = (std::exp (3.0f * driveX) - 1.0f) / curveDivisor;
    driveAmount.setTargetValue (driveOn ? driveCurve : 0.0f);
    makeUpGain.setTargetValue (driveOn ? 1.0f - 0.5f * driveCurve : 1.0f);
}

float DriveStage::getFilterResonance() const noexcept
{
    return driveOn ? resonancePerDrive * driveX : 0.0f;
}

void DriveStage::process (juce::AudioBuffer<float>& block) noexcept
{
    // The make-up gain glides in step with the amount, so it has settled at 1 here too.
    if (driveAmount.getTargetValue() == 0.0f && ! driveAmount.isSmoothing())
        return;

    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();
    auto* const* channels = block.getArrayOfWritePointers();

    // The amount moves one step per sample whether or not there are channels to shape.
    for (int start = 0; start < numSamples; start += runLength)
    {
        const auto length = juce::jmin (runLength, numSamples - start);
        float k[runLength], b[runLength];

        for (int i = 0; i < length; ++i)
        {
            const auto shape = shapeFor (driveAmount.getNextValue());
            k[i] = shape.k;
            b[i] = shape.b;
        }

        if (numChannels > 0)
            shapeChannels (channels, numChannels, start, k, b, length);
    }

    makeUpGain.applyGain (block, numSamples);
}
} // namespace bv::Vorn
