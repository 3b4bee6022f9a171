#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn::test
{
/** A stereo sine of the given frequency and peak level. */
juce::AudioBuffer<float> makeSine (double sampleRate, float frequencyHz, int numSamples, float level = 0.5f);

/** Stereo white noise, reproducible from the seed; the channels differ. */
juce::AudioBuffer<float> makeNoise (int numSamples, float level = 0.5f, juce::int64 seed = 1);

/** RMS level in decibels of one channel over [start, start + length). */
float rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length);

/** The largest absolute difference between two buffers of equal shape. */
float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** True when every sample of the buffer is a finite number. */
bool allFinite (const juce::AudioBuffer<float>& buffer);

/** Power in decibels of the part of a signal between two frequencies: Hann-windowed spectra of
    4096 samples, half overlapping, averaged over the whole signal (at least 4096 samples). Only
    differences between such levels mean anything. */
float bandLevelDb (const float* samples, int numSamples, double sampleRate, float lowHz, float highHz);
} // namespace vorn::test
