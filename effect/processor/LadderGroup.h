#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace bv::Vorn
{
/** Four resonant ladder filters computed side by side, one in each lane of a vector register
    (SSE2 on x86-64, four plain floats elsewhere). Each lane computes exactly what the framework's
    juce::dsp::LadderFilter<float> computes for one channel: the same coefficient updates, the same
    saturation table read with the same interpolation, the same 50 ms glides of cutoff and
    resonance, and the same single-precision operations in the same order, so its output is the
    framework's to the bit.

    A ladder's step depends on its own previous step through a long chain of operations (the
    saturation table read sits in the middle of it), so one ladder alone keeps the processor
    waiting. Four independent ladders in one register cost about what one costs. The cut filters
    of a stereo signal are two ladders in series per channel, which are not independent; they fill
    the four lanes by running the second ladder one sample behind the first: in each step the
    first ladder of both channels takes sample i while the second takes the first's output for
    sample i - 1.

    A Switch fades a ladder in and out the way the framework's DryWetMixer (linear rule) does in
    front of it: output = filtered x wet + input x dry, both gains gliding over 50 ms. Once a fade
    has ended, the output is the filtered signal (on) or the input (off) as such.

    Nothing here allocates or locks; everything but prepare() is for the audio thread. */
class LadderGroup
{
public:
    static constexpr int numLanes = 4;

    using Mode = juce::dsp::LadderFilterMode;
    using Glide = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** Every lane as a freshly made framework ladder: LPF12, resonance 0, drive 1.2, cutoff
        200 Hz, not yet prepared. */
    LadderGroup();

    /** As the framework's prepare() on every lane: takes the sample rate, places the cutoffs
        again, clears the memory and ends every glide. Not on the audio thread. */
    void prepare (double sampleRate);

    /** As the framework's setters, for one lane. A new mode clears that lane and ends its glides. */
    void setMode (int lane, Mode newMode) noexcept;
    void setCutoffFrequencyHz (int lane, float hz) noexcept;
    void setResonance (int lane, float resonance) noexcept;
    void setDrive (int lane, float drive) noexcept;

    /** Clears the memory of one lane, or of all, and lets their cutoff and resonance glides
        jump to their targets. */
    void reset (int lane) noexcept;
    void reset() noexcept;

    /** Four independent ladders: lane k filters laneSamples[k] in place. A lane whose pointer is
        null stands still: its memory and glides do not move. */
    void process (float* const* laneSamples, int numSamples) noexcept;

    //==============================================================================
    /** The dry/wet fade that switches one ladder in and out. */
    class Switch
    {
    public:
        Switch() noexcept;

        /** Fades take 50 ms at this rate; a fade under way ends. Not on the audio thread. */
        void prepare (double sampleRate) noexcept;

        /** On (wet 1) or off (wet 0); a change starts a 50 ms fade from where the gains are. */
        void set (bool on) noexcept;

        bool isFading() const noexcept { return wet.isSmoothing(); }
        bool isOn() const noexcept { return wet.getTargetValue() == 1.0f; }

    private:
        template <typename Ops> friend struct LadderRunner;
        Glide dry, wet;
    };

    /** The cuts of a stereo signal: lanes 0 and 1 are the first ladder of channels 0 and 1, lanes
        2 and 3 the second. Each channel runs through the first ladder behind `first`, then
        through the second behind `second`, in place. With one channel, lanes 1 and 3 stand still.
        A block may be of any length. */
    void processInSeries (float* const* channels, int numChannels, int numSamples,
                          Switch& first, Switch& second) noexcept;

    /** Two such pairs in series on a stereo signal with a gain between them, sample by sample
        exactly as: a.processInSeries, then gain.applyGain over the block (a settled gain of 0
        clears), then b.processInSeries. The two groups run in one pass, so their steps overlap. */
    static void processInSeries (LadderGroup& a, Switch& aFirst, Switch& aSecond, Glide& gain,
                                 LadderGroup& b, Switch& bFirst, Switch& bSecond,
                                 float* left, float* right, int numSamples) noexcept;

    /** Whether the vector arithmetic is in use. Tests switch it off to check the portable
        arithmetic, which gives the same bits; it applies from the next call of a process function. */
    static bool usesVectorArithmetic() noexcept;
    static void setVectorArithmetic (bool shouldUseVectors) noexcept;

    /** One lane's filter memory, for looking at in tests. */
    std::array<float, 5> getLaneState (int lane) const noexcept;

    // Laid out as the kernels load them: one row of four lanes per quantity.
    struct alignas (16) Row
    {
        float lane[numLanes];
    };

private:
    void setSampleRate (float newSampleRate) noexcept;
    void updateCutoff (int lane) noexcept;
    void updateResonance (int lane) noexcept;

    std::array<Row, 5> state {};
    std::array<Row, 5> outputWeights {};
    Row comp {}, drive {}, drive2 {}, gain {}, gain2 {};

    std::array<Glide, numLanes> cutoffTransform, scaledResonance;
    std::array<float, numLanes> cutoffHz {}, resonance {};
    std::array<Mode, numLanes> mode {};
    float cutoffScaler = 0.0f;

    template <typename Ops> friend struct LadderKernel;
    template <typename Ops> friend struct LadderRunner;
};
} // namespace bv::Vorn
