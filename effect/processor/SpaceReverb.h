#pragma once

#include "AllPassFilter.h"
#include "SmoothedRandom.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace bv::Vorn
{
/** A diffuse, slowly moving stereo reverb. Each channel runs through six all-pass lines whose
    delays glide under random modulators, each channel's filtered output feeds the other channel's
    input, a Butterworth high pass and low pass band-limit the result inside that feedback loop,
    and the width narrows the image at the output.

    Every control glides over 10 ms. The lines and the filters are sized and set up in prepare();
    process() allocates nothing. The filters' spin locks are taken only while a cutoff glides, in
    prepare() and in reset(). */
class SpaceReverb
{
public:
    static constexpr int numLines = 6;

    SpaceReverb();

    /** Sizes the lines for the sample rate (they only grow), clears them and snaps every glide to
        its target. Not on the audio thread. */
    void prepare (double sampleRate);

    /** Reseeds the line modulators, so that a test hears the same reverb every run. */
    void setSeed (juce::int64 seed);

    /** size in [0, 1]: from a short, fast-wobbling space to a long one with strong cross feedback
        that barely moves. */
    void setRoomSize (float size) noexcept;

    /** The band the reverb keeps, in Hz. Cutoffs above what the sample rate can carry are pulled
        just below its Nyquist frequency. */
    void setCutoffs (float lowPassHz, float highPassHz) noexcept;

    /** width in [0, 1]: 1 keeps the channels apart, 0 gives both the sum of the two. */
    void setWidth (float width) noexcept;

    /** Reverberates channels 0 and 1 of the block in place. A block with fewer than two channels
        is left as it is. */
    void process (juce::AudioBuffer<float>& block) noexcept;

    /** Silences the lines and the filters after a jump of the host's play head; the modulators,
        the last outputs and the glides keep their state. */
    void reset() noexcept;

    /** Ring length of one line, channel 0 left, 1 right, line 0 to 5. */
    int getLineSize (int channel, int line) const noexcept;

private:
    void resizeLines();
    void updateFilters (bool force) noexcept;
    void updateSize (bool force) noexcept;
    void updateLineDelays() noexcept;
    void stepControls() noexcept;
    void setModulatorRate (float rate) noexcept;
    void stepModulators() noexcept;
    void processVectorised (float* left, float* right, int numSamples) noexcept;
    juce::IIRCoefficients makeLowPass (float cutoffHz) const noexcept;
    juce::IIRCoefficients makeHighPass (float cutoffHz) const noexcept;
    double safeCutoff (float cutoffHz) const noexcept;

    using Glide = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    float sampleRate = 0.0f;
    Glide lineModDepth { 0.0f };
    Glide lineModRate { 0.0f };
    Glide crossFeedback { 0.0f };
    Glide roomSize { 1.0f };
    Glide stereoWidth { 1.0f };
    Glide lowPassCutoff { 20000.0f };
    Glide highPassCutoff { 20.0f };

    std::array<AllPassFilter, numLines> leftLines;
    std::array<AllPassFilter, numLines> rightLines;

    double rateRatio = 1.0;
    float sizeScale = 1.0f;

    std::array<SmoothedRandom, numLines> lineModulators;
    std::array<float, numLines> lineModAmounts {};
    float modulatorRate = 0.0f; // the rate last handed to every modulator

    /** The framework's IIR filter, whose memory and coefficients the reverb's vector loop takes
        over for a block: it runs the same arithmetic as processSingleSampleRaw() on both channels
        at once. Coefficients are still installed, and the memory cleared, under the filter's
        own lock. */
    class OutputFilter : public juce::IIRFilter
    {
    public:
        float coefficient (int index) const noexcept { return coefficients.coefficients[index]; }

        using juce::IIRFilter::v1;
        using juce::IIRFilter::v2;
    };

    OutputFilter leftLowPass, rightLowPass, leftHighPass, rightHighPass;

    float lastLeft = 0.0f;
    float lastRight = 0.0f;
    float crossFeedbackGain = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (SpaceReverb)
};
} // namespace bv::Vorn
