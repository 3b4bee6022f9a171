/*
 * Builds test signals and measures results. It makes a sine or seeded noise in two channels, and
 * measures RMS in dB, the largest sample difference, whether every sample is finite, and the level
 * of a frequency band from averaged windowed FFT frames. Each function reads or writes the
 * buffer's samples one at a time, and none keeps state between calls.
 */
#include "TestSignals.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace vorn::test
{
juce::AudioBuffer<float> makeSine (double sampleRate, float frequencyHz, int numSamples, float level)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // The phase 2*pi*f*i/rate is computed in double. For example, at 1 kHz and 48 kHz sample
        // 12 is a quarter period, giving level*sin(pi/2) = level.
        const auto value = level * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate);
        buffer.setSample (0, i, value);
        buffer.setSample (1, i, value);
    }

    return buffer;
}

juce::AudioBuffer<float> makeNoise (int numSamples, float level, juce::int64 seed)
{
    // The same seed gives the same samples. Channel 1 continues the generator after channel 0,
    // which is why the two channels differ.
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

float rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    // The -200 dB floor makes an all-zero range give -200 rather than minus infinity.
    return juce::Decibels::gainToDecibels (buffer.getRMSLevel (channel, start, length), -200.0f);
}

float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    jassert (a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples());
    float largest = 0.0f;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return largest;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

float bandLevelDb (const float* samples, int numSamples, double sampleRate, float lowHz, float highHz)
{
    constexpr int order = 12;
    constexpr int size = 1 << order;
    jassert (numSamples >= size);

    juce::dsp::FFT fft (order);
    std::vector<float> window ((size_t) size), frame (2 * (size_t) size);

    for (int i = 0; i < size; ++i)
        window[(size_t) i] = 0.5f - 0.5f * (float) std::cos (juce::MathConstants<double>::twoPi * i / size);

    const auto binHz = sampleRate / size;
    // Bin 0 (DC) is never included. At 48 kHz a bin is about 11.72 Hz, so 100 to 1000 Hz covers
    // bins 9 through 85.
    const auto firstBin = juce::jmax (1, (int) std::ceil (lowHz / binHz));
    const auto lastBin = juce::jmin (size / 2, (int) std::floor (highHz / binHz));
    double power = 0.0;
    int frames = 0;

    // Frames advance by half a frame, 2048 samples; 10000 samples give frames at 0, 2048 and 4096,
    // three in all.
    for (int start = 0; start + size <= numSamples; start += size / 2, ++frames)
    {
        // The frame holds twice the size because the transform works in place on 2*size floats; it
        // is cleared for each frame.
        std::fill (frame.begin(), frame.end(), 0.0f);

        for (int i = 0; i < size; ++i)
            frame[(size_t) i] = samples[start + i] * window[(size_t) i];

        // Only the non-negative frequencies are computed, which are all the bins that are read
        // here.
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        for (int bin = firstBin; bin <= lastBin; ++bin)
            power += (double) frame[(size_t) bin] * frame[(size_t) bin];
    }

    // Mean power per frame, in dB. The 1e-30 keeps log10 finite for a silent band, which then
    // gives -300 dB.
    return (float) (10.0 * std::log10 (power / juce::jmax (1, frames) + 1.0e-30));
}
} // namespace vorn::test
