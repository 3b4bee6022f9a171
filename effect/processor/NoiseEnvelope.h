#pragma once

#include <juce_dsp/juce_dsp.h>

namespace bv::Vorn
{
/** The level that the noise follows, for both channels of a block: a hard limiter (the
    framework's dsp::Compressor at a threshold of 0 dB, ratio 100, attack 10 ms, release 50 ms)
    followed by an RMS detector (the framework's dsp::BallisticsFilter, 1 s attack and release).

    It computes exactly what those two framework processors compute when each is run over the
    block in turn, to the bit: the same coefficients, the same single-precision steps in the same
    order, the same pow() and sqrt(), and the detector's memory snapped to zero after each block as
    the framework's does. It runs both channels side by side, sample by sample, and picks attack or
    release without a branch, where the framework runs one channel after the other and branches on
    every sample of music-driven data. */
class NoiseEnvelope
{
public:
    static constexpr int numChannels = 2;

    NoiseEnvelope() noexcept;

    /** Takes the sample rate and clears both detectors. Not on the audio thread. */
    void prepare (double sampleRate) noexcept;

    /** Replaces each of the two channels with its envelope, in place. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    static float timeConstant (double expFactor, float timeMs) noexcept;

    // The limiter.
    float threshold = 1.0f, thresholdInverse = 1.0f, ratioInverse = 1.0f;
    float limiterAttack = 0.0f, limiterRelease = 0.0f;
    float limiterState[numChannels] {};

    // The RMS detector.
    float followerAttack = 0.0f, followerRelease = 0.0f;
    float followerState[numChannels] {};
};
} // namespace bv::Vorn
