#include "DriveStage.h"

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

    float shapeSample (float s, Shape shape) noexcept
    {
        return (1.0f - shape.b) * s + shape.b * std::tanh (shape.k * s);
    }

    // A mono source reaches every channel alike, and a sample equal to the first channel's shapes
    // to the same value: the tanh, by far the dearest step, then runs once per sample, not once
    // per channel.
    void shapeFrame (float* const* channels, int numChannels, int i, Shape shape) noexcept
    {
        const auto first = channels[0][i];
        const auto shapedFirst = shapeSample (first, shape);

        for (int ch = 1; ch < numChannels; ++ch)
        {
            const auto s = channels[ch][i];
            channels[ch][i] = s == first ? shapedFirst : shapeSample (s, shape);
        }

        channels[0][i] = shapedFirst;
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

    if (driveAmount.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto shape = shapeFor (driveAmount.getNextValue());

            if (numChannels > 0)
                shapeFrame (channels, numChannels, i, shape);
        }
    }
    else if (numChannels > 0)
    {
        const auto shape = shapeFor (driveAmount.getTargetValue());

        for (int i = 0; i < numSamples; ++i)
            shapeFrame (channels, numChannels, i, shape);
    }

    makeUpGain.applyGain (block, numSamples);
}
} // namespace bv::Vorn
