#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

namespace bv::Vorn
{
/** A random value in [0, 1) that glides in straight lines from one random point to the next.
    A new point is drawn every 1 / rate seconds and the output reaches it one period later, so the
    result is a smooth, slowly wandering modulator. A rate of 0 holds the output where it is.

    The glide and the time to the next point are kept in double precision: at the slowest rates a
    single-precision step or countdown is smaller than the rounding of the value it is added to,
    and the modulator would stall and then jump. */
class SmoothedRandom
{
public:
    /** Seeds the generator from the clock; every instance wanders on its own. */
    SmoothedRandom();

    /** A reproducible modulator: the same seed gives the same output. */
    explicit SmoothedRandom (juce::int64 seed) noexcept;

    void setSeed (juce::int64 seed) noexcept;

    /** Sets the sample rate. The output snaps to the point it was heading for; the rate and the
        time left until the next point (in seconds) are kept. Not for the audio thread. */
    void prepare (double sampleRate) noexcept;

    /** Changes how many new points arrive per second. A running glide carries on from where it is
        towards the same point, over the new period; the next point comes no later than one new
        period from now. Zero, negative or NaN rates hold the output. */
    void setRate (float hz) noexcept;

    /** The next output sample, in [0, 1). Defined here so that the loops that run one of these
        per sample (the reverb runs six) can inline it. */
    float next() noexcept
    {
        if (rateHz == 0.0f)
            return toOutput (glide.getCurrentValue());

        if (samplesToNextDraw <= 0.0)
            drawNextPoint();

        samplesToNextDraw -= 1.0;
        return toOutput (glide.getNextValue());
    }

    /** Writes the next numSamples outputs: exactly what as many calls of next() would return,
        with the bookkeeping between two drawn points done once instead of on every sample. */
    void process (float* out, int numSamples) noexcept;

    /** Several modulators over the same stretch, their outputs interleaved: out[i * count + k]
        is what the i-th call of sources[k]->next() would return. Between draws and glide ends
        all of them step together, side by side. count is at most maxSources. */
    static constexpr int maxSources = 8;
    static void processSeveral (SmoothedRandom* const* sources, int count, float* out, int numSamples) noexcept;

private:
    void drawNextPoint() noexcept;
    void updatePeriod() noexcept;
    static int stepCountFor (double periodInSamples) noexcept;

    static float toOutput (double value) noexcept
    {
        // nextFloat never returns 1, and neither may a glide between two of its values after rounding.
        constexpr float largestOutput = 1.0f - std::numeric_limits<float>::epsilon();
        return juce::jlimit (0.0f, largestOutput, (float) value);
    }

    /** The framework's linear SmoothedValue<double>, step for step, with its step size in the
        open so that processSeveral() can take many steps at once. */
    struct Glide
    {
        double current = 0.0, target = 0.0, step = 0.0;
        int countdown = 0, stepsToTarget = 0;

        bool isSmoothing() const noexcept { return countdown > 0; }
        double getCurrentValue() const noexcept { return current; }
        double getTargetValue() const noexcept { return target; }

        void setCurrentAndTargetValue (double v) noexcept
        {
            target = current = v;
            countdown = 0;
        }

        void reset (int numSteps) noexcept
        {
            stepsToTarget = numSteps;
            setCurrentAndTargetValue (target);
        }

        void setTargetValue (double v) noexcept
        {
            if (v == target)
                return;

            if (stepsToTarget <= 0)
            {
                setCurrentAndTargetValue (v);
                return;
            }

            target = v;
            countdown = stepsToTarget;
            step = (target - current) / (double) countdown;
        }

        double getNextValue() noexcept
        {
            if (! isSmoothing())
                return target;

            --countdown;

            if (isSmoothing())
                current += step;
            else
                current = target;

            return current;
        }
    };

    /** How many coming calls of next() only add the glide's step (or hold it), with no draw and
        no end of a glide among them. */
    double plainCallsAhead() const noexcept;

    template <int count>
    static void stepTogether (double* current, const double* step, float* out, int length, int used = count) noexcept;

    float sampleRate = 0.0f;
    float rateHz = 0.0f;
    float periodSeconds = 0.0f;
    double periodSamples = 0.0;
    double samplesToNextDraw = 0.0; // 0 makes the first call draw
    juce::Random random;
    Glide glide;
};
} // namespace bv::Vorn
