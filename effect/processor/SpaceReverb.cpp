#include "SpaceReverb.h"

#include <cmath>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define BV_REVERB_SSE2 1
#else
 #define BV_REVERB_SSE2 0
#endif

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

   #if BV_REVERB_SSE2
    processVectorised (block.getWritePointer (0), block.getWritePointer (1), block.getNumSamples());
   #else
    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);
    const auto numSamples = block.getNumSamples();

    for (int i = 0; i < numSamples; ++i)
    {
        stepControls();

        auto l = left[i] + crossFeedbackGain * lastRight;
        auto r = right[i] + crossFeedbackGain * lastLeft;

        stepModulators();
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
   #endif
}

forcedinline void SpaceReverb::stepControls() noexcept
{
    // Most of the time every control has settled, and each costs no more than this test.
    if (lowPassCutoff.isSmoothing() || highPassCutoff.isSmoothing())
        updateFilters (false);

    if (roomSize.isSmoothing() || crossFeedback.isSmoothing())
        updateSize (false);
}

forcedinline void SpaceReverb::setModulatorRate (float rate) noexcept
{
    // The modulators share one rate, and a rate they already have would change nothing.
    if (rate != modulatorRate)
    {
        modulatorRate = rate;

        for (auto& modulator : lineModulators)
            modulator.setRate (rate);
    }
}

forcedinline void SpaceReverb::stepModulators() noexcept
{
    setModulatorRate (lineModRate.getNextValue());

    const auto depth = lineModDepth.getNextValue();

    for (size_t line = 0; line < (size_t) numLines; ++line)
        lineModAmounts[line] = depth * lineModulators[line].next();
}

#if BV_REVERB_SSE2
namespace
{
    inline __m128 loadPair (const float* p) noexcept
    {
        // __m128i may alias anything, so this 64-bit load may read two floats.
        return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)));
    }
} // namespace

/** The same per-sample arithmetic as the plain loop, with the twelve lines side by side in three
    registers, the left and the right line of each index next to each other: the delays and read
    positions four lines at a time, the two channels' sections in step, the output filters of
    both channels in one register. Only the reads from the rings remain one line at a time. */
void SpaceReverb::processVectorised (float* left, float* right, int numSamples) noexcept
{
    constexpr int numVectors = numLines / 2;

    // Lane 2m of vector v is left line 2v + m, lane 2m + 1 the right line of that index.
    std::array<AllPassFilter*, 2 * numLines> lines;
    alignas (16) std::array<float, 2 * numLines> baseLengths, ringLengths;
    alignas (16) std::array<int, 2 * numLines> sizes, writeStart;
    std::array<float*, 2 * numLines> rings;

    for (size_t line = 0; line < (size_t) numLines; ++line)
    {
        for (size_t side = 0; side < 2; ++side)
        {
            const auto k = 2 * line + side;
            lines[k] = side == 0 ? &leftLines[line] : &rightLines[line];
            baseLengths[k] = side == 0 ? leftBaseLengths[line] : rightBaseLengths[line];
            sizes[k] = lines[k]->getSize();
            ringLengths[k] = (float) sizes[k];
            writeStart[k] = lines[k]->getWriteIndex();
            rings[k] = lines[k]->getRing();
        }
    }

    __m128 base[numVectors], ringLength[numVectors];
    __m128i size[numVectors], writePosition[numVectors];

    for (size_t v = 0; v < (size_t) numVectors; ++v)
    {
        base[v] = _mm_load_ps (baseLengths.data() + 4 * v);
        ringLength[v] = _mm_load_ps (ringLengths.data() + 4 * v);
        size[v] = _mm_load_si128 (reinterpret_cast<const __m128i*> (sizes.data() + 4 * v));
        writePosition[v] = _mm_load_si128 (reinterpret_cast<const __m128i*> (writeStart.data() + 4 * v));
    }

    __m128 gains[numLines];

    for (size_t line = 0; line < (size_t) numLines; ++line)
        gains[line] = _mm_setr_ps (leftLines[line].getGain(), rightLines[line].getGain(), 0.0f, 0.0f);

    // The output filters' memories, the left channel's in lane 0 and the right's in lane 1.
    auto highPassV1 = _mm_setr_ps (leftHighPass.v1, rightHighPass.v1, 0.0f, 0.0f);
    auto highPassV2 = _mm_setr_ps (leftHighPass.v2, rightHighPass.v2, 0.0f, 0.0f);
    auto lowPassV1 = _mm_setr_ps (leftLowPass.v1, rightLowPass.v1, 0.0f, 0.0f);
    auto lowPassV2 = _mm_setr_ps (leftLowPass.v2, rightLowPass.v2, 0.0f, 0.0f);

    __m128 highPass[5], lowPass[5];

    const auto loadCoefficients = [&]
    {
        for (size_t c = 0; c < 5; ++c)
        {
            highPass[c] = _mm_setr_ps (leftHighPass.coefficient ((int) c), rightHighPass.coefficient ((int) c), 0.0f, 0.0f);
            lowPass[c] = _mm_setr_ps (leftLowPass.coefficient ((int) c), rightLowPass.coefficient ((int) c), 0.0f, 0.0f);
        }
    };

    loadCoefficients();

    const auto one = _mm_set1_ps (1.0f);
    const auto signBit = _mm_set1_ps (-0.0f);
    const auto snapLimit = _mm_set1_ps (1.0e-8f);
    const auto oneInt = _mm_set1_epi32 (1);

    // The framework's biquad step: out = c0 x + v1, snapped to zero when tiny (as its Intel
    // builds do), then v1 = c1 x - c3 out + v2 and v2 = c2 x - c4 out.
    const auto biquad = [&] (__m128 x, const __m128 (&c)[5], __m128& v1, __m128& v2) noexcept
    {
        auto out = _mm_add_ps (_mm_mul_ps (c[0], x), v1);
       #if JUCE_INTEL
        out = _mm_and_ps (out, _mm_cmpgt_ps (_mm_andnot_ps (signBit, out), snapLimit));
       #endif
        v1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (c[1], x), _mm_mul_ps (c[3], out)), v2);
        v2 = _mm_sub_ps (_mm_mul_ps (c[2], x), _mm_mul_ps (c[4], out));
        return out;
    };

    // While their shared rate holds still, the modulators run side by side for a stretch.
    constexpr int modulatorRun = 64;
    float modulated[modulatorRun * numLines];
    SmoothedRandom* modulators[numLines];

    for (size_t line = 0; line < (size_t) numLines; ++line)
        modulators[line] = &lineModulators[line];

    for (int start = 0; start < numSamples; start += modulatorRun)
    {
        const auto end = juce::jmin (numSamples, start + modulatorRun);
        const auto settledRate = ! lineModRate.isSmoothing();

        if (settledRate)
        {
            setModulatorRate (lineModRate.getTargetValue());
            SmoothedRandom::processSeveral (modulators, numLines, modulated, end - start);
        }

        for (int i = start; i < end; ++i)
        {
            if (lowPassCutoff.isSmoothing() || highPassCutoff.isSmoothing())
            {
                updateFilters (false);
                loadCoefficients();
            }

            if (roomSize.isSmoothing() || crossFeedback.isSmoothing())
                updateSize (false);

            const auto l = left[i] + crossFeedbackGain * lastRight;
            const auto r = right[i] + crossFeedbackGain * lastLeft;

            if (settledRate)
            {
                const auto depth = lineModDepth.getNextValue();
                const auto* frame = modulated + (i - start) * numLines;

                for (size_t line = 0; line < (size_t) numLines; ++line)
                    lineModAmounts[line] = depth * frame[line];
            }
            else
            {
                stepModulators();
            }

            // As updateLineDelays() and AllPassFilter::setDelay(), then the read of
            // AllPassFilter::processSample(), without a branch.
            const auto lengthScale = _mm_set1_ps ((float) rateRatio * sizeScale);
            __m128 delayed[numVectors];

            for (size_t v = 0; v < (size_t) numVectors; ++v)
            {
                const auto a0 = lineModAmounts[2 * v];
                const auto a1 = lineModAmounts[2 * v + 1];
                const auto shortening = _mm_sub_ps (one, _mm_setr_ps (a0, a0, a1, a1));
                const auto d = _mm_mul_ps (_mm_mul_ps (base[v], shortening), lengthScale);

                // min() as std::min (d, length) gives it: the length only when it is below d.
                const auto limited = _mm_min_ps (d, ringLength[v]);
                const auto atLeastOne = _mm_cmpge_ps (d, one); // false for NaN too
                const auto delay = _mm_or_ps (_mm_and_ps (atLeastOne, limited), _mm_andnot_ps (atLeastOne, one));

                const auto readPosition = _mm_sub_ps (_mm_cvtepi32_ps (writePosition[v]), delay);
                auto index = _mm_cvttps_epi32 (readPosition);
                index = _mm_add_epi32 (index, _mm_castps_si128 (_mm_cmpgt_ps (_mm_cvtepi32_ps (index), readPosition))); // floor
                const auto fraction = _mm_sub_ps (readPosition, _mm_cvtepi32_ps (index));
                index = _mm_add_epi32 (index, _mm_and_si128 (_mm_cmplt_epi32 (index, _mm_setzero_si128()), size[v]));

                // Each line's two neighbouring samples in one 64-bit load, then sorted into the
                // four first and the four second samples.
                alignas (16) int at[4];
                _mm_store_si128 (reinterpret_cast<__m128i*> (at), index);
                const auto p0 = loadPair (rings[4 * v] + at[0]);
                const auto p1 = loadPair (rings[4 * v + 1] + at[1]);
                const auto p2 = loadPair (rings[4 * v + 2] + at[2]);
                const auto p3 = loadPair (rings[4 * v + 3] + at[3]);
                const auto p01 = _mm_unpacklo_ps (p0, p1); // here0 here1 next0 next1
                const auto p23 = _mm_unpacklo_ps (p2, p3);
                const auto here = _mm_movelh_ps (p01, p23);
                const auto next = _mm_movehl_ps (p23, p01);
                delayed[v] = _mm_add_ps (here, _mm_mul_ps (_mm_sub_ps (next, here), fraction));
            }

            // The sections one after the other, both channels at once; in pairs, an inverting line,
            // then one that keeps the sign.
            static_assert (numLines % 2 == 0 && isInvertingLine (0) && ! isInvertingLine (1));

            alignas (16) int writeAt[2 * numLines];

            for (size_t v = 0; v < (size_t) numVectors; ++v)
                _mm_store_si128 (reinterpret_cast<__m128i*> (writeAt + 4 * v), writePosition[v]);

            auto x = _mm_setr_ps (l, r, 0.0f, 0.0f);

            for (size_t line = 0; line < (size_t) numLines; ++line)
            {
                const auto y = line % 2 == 0 ? delayed[line / 2] : _mm_movehl_ps (delayed[line / 2], delayed[line / 2]);
                const auto toLine = _mm_sub_ps (x, _mm_mul_ps (gains[line], y));

                for (size_t side = 0; side < 2; ++side)
                {
                    const auto k = 2 * line + side;
                    const auto value = _mm_cvtss_f32 (side == 0 ? toLine : _mm_shuffle_ps (toLine, toLine, 1));
                    rings[k][writeAt[k]] = value;

                    if (writeAt[k] == 0)
                        rings[k][sizes[k]] = value;
                }

                const auto out = _mm_add_ps (y, _mm_mul_ps (gains[line], toLine));
                x = isInvertingLine ((int) line) ? _mm_xor_ps (out, signBit) : out;
            }

            for (size_t v = 0; v < (size_t) numVectors; ++v)
            {
                const auto next = _mm_add_epi32 (writePosition[v], oneInt);
                writePosition[v] = _mm_andnot_si128 (_mm_cmpeq_epi32 (next, size[v]), next);
            }

            const auto filtered = biquad (biquad (x, highPass, highPassV1, highPassV2), lowPass, lowPassV1, lowPassV2);
            lastLeft = _mm_cvtss_f32 (filtered);
            lastRight = _mm_cvtss_f32 (_mm_shuffle_ps (filtered, filtered, 1));

            const auto blend = 1.0f - stereoWidth.getNextValue();
            left[i] = lastLeft + blend * lastRight;
            right[i] = lastRight + blend * lastLeft;
        }
    }

    alignas (16) int writeEnd[2 * numLines];

    for (size_t v = 0; v < (size_t) numVectors; ++v)
        _mm_store_si128 (reinterpret_cast<__m128i*> (writeEnd + 4 * v), writePosition[v]);

    for (size_t k = 0; k < lines.size(); ++k)
        lines[k]->setWriteIndex (writeEnd[k]);

    leftHighPass.v1 = _mm_cvtss_f32 (highPassV1);
    rightHighPass.v1 = _mm_cvtss_f32 (_mm_shuffle_ps (highPassV1, highPassV1, 1));
    leftHighPass.v2 = _mm_cvtss_f32 (highPassV2);
    rightHighPass.v2 = _mm_cvtss_f32 (_mm_shuffle_ps (highPassV2, highPassV2, 1));
    leftLowPass.v1 = _mm_cvtss_f32 (lowPassV1);
    rightLowPass.v1 = _mm_cvtss_f32 (_mm_shuffle_ps (lowPassV1, lowPassV1, 1));
    leftLowPass.v2 = _mm_cvtss_f32 (lowPassV2);
    rightLowPass.v2 = _mm_cvtss_f32 (_mm_shuffle_ps (lowPassV2, lowPassV2, 1));

    // The lines keep the delays of the last sample, as the plain loop leaves them.
    if (numSamples > 0)
        updateLineDelays();
}
#endif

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
