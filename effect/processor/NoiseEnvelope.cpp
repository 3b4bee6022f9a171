/*
 * Turns each channel of a stereo block into a level envelope. For each sample the absolute value
 * drives a peak detector, the peak sets a limiter gain, and the square of the limited sample
 * drives a mean detector whose square root replaces the sample. Both detectors' memories carry
 * over from block to block in limiterState and followerState; prepare() sets the time constants
 * for the sample rate and clears that memory. An SSE2 path runs both channels in two lanes at
 * once, while the portable path runs one channel after the other; both then snap the mean memory.
 */
#include "NoiseEnvelope.h"

#include <cmath>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 // Either macro selects the two-lane path; otherwise the channel-by-channel loop is compiled.
 #define BV_ENVELOPE_SSE2 1
#else
 #define BV_ENVELOPE_SSE2 0
#endif

namespace bv::Vorn
{
namespace
{
    // The limiter: everything above full scale is held down.
    constexpr float limiterThresholdDb = 0.0f;
    constexpr float limiterRatio = 100.0f;
    constexpr float limiterAttackMs = 10.0f;
    constexpr float limiterReleaseMs = 50.0f;

    // The detector rises and falls with the music over about a second.
    constexpr float followerAttackMs = 1000.0f;
    constexpr float followerReleaseMs = 1000.0f;

    // What the framework's detectors use until they are prepared.
    constexpr double unpreparedExpFactor = -0.142;

    double expFactorFor (double sampleRate) noexcept
    {
        // timeConstant divides this by the time in ms, so cte = exp(-2 pi 1000 / (rate x ms)); at
        // 48 kHz and 10 ms that is exp(-0.01309), about 0.987.
        return -2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
    }

    // As juce::dsp::Compressor::processSample, given the peak detector's new value.
    forcedinline float limiterGain (float env, float threshold, float thresholdInverse, float ratioInverse) noexcept
    {
        // The exponent is 1/ratio - 1 = -0.99, so a peak of 2 (6 dB over) gives a gain of about
        // 0.503, holding the output near full scale.
        return env < threshold ? 1.0f : std::pow (env * thresholdInverse, ratioInverse - 1.0f);
    }

    forcedinline void snapToZero (float& x) noexcept
    {
       #if JUCE_DSP_ENABLE_SNAP_TO_ZERO
        JUCE_SNAP_TO_ZERO (x);
       #else
        juce::ignoreUnused (x);
       #endif
    }
} // namespace

// A time under a microsecond gives 0, so that detector follows its input at once.
float NoiseEnvelope::timeConstant (double expFactor, float timeMs) noexcept
{
    // As juce::dsp::BallisticsFilter::calculateLimitedCte.
    return timeMs < 1.0e-3f ? 0.0f : static_cast<float> (std::exp (expFactor / timeMs));
}

NoiseEnvelope::NoiseEnvelope() noexcept
{
    // 0 dB is a gain of 1, so the inverse is 1 as well.
    threshold = juce::Decibels::decibelsToGain (limiterThresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / limiterRatio;
    // Until prepare() runs, the constants come from the framework's unprepared factor rather than
    // being left at 0.
    limiterAttack = timeConstant (unpreparedExpFactor, limiterAttackMs);
    limiterRelease = timeConstant (unpreparedExpFactor, limiterReleaseMs);
    followerAttack = timeConstant (unpreparedExpFactor, followerAttackMs);
    followerRelease = timeConstant (unpreparedExpFactor, followerReleaseMs);
}

void NoiseEnvelope::prepare (double sampleRate) noexcept
{
    jassert (sampleRate > 0.0);
    const auto expFactor = expFactorFor (sampleRate);
    limiterAttack = timeConstant (expFactor, limiterAttackMs);
    limiterRelease = timeConstant (expFactor, limiterReleaseMs);
    followerAttack = timeConstant (expFactor, followerAttackMs);
    followerRelease = timeConstant (expFactor, followerReleaseMs);

    // A new rate starts both detectors from silence.
    for (int ch = 0; ch < numChannels; ++ch)
        limiterState[ch] = followerState[ch] = 0.0f;
}

void NoiseEnvelope::process (float* left, float* right, int numSamples) noexcept
{
   #if BV_ENVELOPE_SSE2
    // Lane 0 the left channel, lane 1 the right. Each detector step is the framework's
    // y = x + cte (y - x), its cte the attack while x is above y, else the release.
    const auto signBit = _mm_set1_ps (-0.0f);
    const auto limiterUp = _mm_set1_ps (limiterAttack);
    const auto limiterDown = _mm_set1_ps (limiterRelease);
    const auto followerUp = _mm_set1_ps (followerAttack);
    const auto followerDown = _mm_set1_ps (followerRelease);
    // Only lanes 0 and 1 carry channels; the upper two lanes start at 0 and are never stored.
    auto peak = _mm_setr_ps (limiterState[0], limiterState[1], 0.0f, 0.0f);
    auto mean = _mm_setr_ps (followerState[0], followerState[1], 0.0f, 0.0f);

    const auto select = [] (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    };

    for (int i = 0; i < numSamples; ++i)
    {
        // Left goes into lane 0 and right into lane 1.
        const auto x = _mm_unpacklo_ps (_mm_set_ss (left[i]), _mm_set_ss (right[i]));

        // Clearing the sign bit gives the absolute value.
        const auto level = _mm_andnot_ps (signBit, x);
        // The mask is set only where the level is strictly above the peak, so a tie takes the
        // release, as the ternary in the portable path does.
        const auto peakCte = select (_mm_cmpgt_ps (level, peak), limiterUp, limiterDown);
        peak = _mm_add_ps (level, _mm_mul_ps (peakCte, _mm_sub_ps (peak, level)));

        // The gain is computed lane by lane with the same scalar pow() as the portable path,
        // keeping both paths bit-identical.
        const auto gainLeft = limiterGain (_mm_cvtss_f32 (peak), threshold, thresholdInverse, ratioInverse);
        const auto gainRight = limiterGain (_mm_cvtss_f32 (_mm_shuffle_ps (peak, peak, 1)), threshold, thresholdInverse, ratioInverse);
        const auto limited = _mm_mul_ps (_mm_setr_ps (gainLeft, gainRight, 0.0f, 0.0f), x);

        const auto power = _mm_mul_ps (limited, limited);
        const auto meanCte = select (_mm_cmpgt_ps (power, mean), followerUp, followerDown);
        mean = _mm_add_ps (power, _mm_mul_ps (meanCte, _mm_sub_ps (mean, power)));

        // The mean never goes below 0, since it moves between its old value and a square.
        const auto rms = _mm_sqrt_ps (mean);
        left[i] = _mm_cvtss_f32 (rms);
        right[i] = _mm_cvtss_f32 (_mm_shuffle_ps (rms, rms, 1));
    }

    // The memory goes back to the members for the next block.
    limiterState[0] = _mm_cvtss_f32 (peak);
    limiterState[1] = _mm_cvtss_f32 (_mm_shuffle_ps (peak, peak, 1));
    followerState[0] = _mm_cvtss_f32 (mean);
    followerState[1] = _mm_cvtss_f32 (_mm_shuffle_ps (mean, mean, 1));
   #else
    float* const channels[] = { left, right };

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = channels[ch];
        auto peak = limiterState[ch];
        auto mean = followerState[ch];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            const auto level = std::abs (x);
            peak = level + (level > peak ? limiterAttack : limiterRelease) * (peak - level);

            const auto limited = limiterGain (peak, threshold, thresholdInverse, ratioInverse) * x;
            const auto power = limited * limited;
            mean = power + (power > mean ? followerAttack : followerRelease) * (mean - power);
            samples[i] = std::sqrt (mean);
        }

        limiterState[ch] = peak;
        followerState[ch] = mean;
    }
   #endif

    // The framework's detector clears a vanishing memory after each block it processes; the
    // limiter's own detector, run sample by sample, never does.
    for (auto& state : followerState)
        snapToZero (state);
}
} // namespace bv::Vorn
