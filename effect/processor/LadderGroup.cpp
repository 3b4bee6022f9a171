/*
 * Runs groups of four ladder-filter lanes, each following the framework's ladder step, and steps
 * the four lanes together with either plain floats or SSE2 registers, chosen per call from a
 * process-wide flag. LadderGroup holds each lane's settings, glides and five-stage state;
 * LadderKernel copies them into registers for one block, steps them, and only storeTo writes the
 * state back. LadderRunner's loops feed the kernel three ways: independent lanes; two ladders in
 * series per channel within one group, where lanes 0 and 1 feed lanes 2 and 3 one sample later; or
 * two such groups chained through a gain glide, two samples behind. Every 32 samples the loops
 * check whether any glide moves and then use per-sample or fixed coefficients. Each Switch then
 * passes a ladder's output, its input, or a fading mix of both.
 */
#include "LadderGroup.h"

#include <atomic>
#include <cmath>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 // SSE2 builds on other compilers and x64 builds under MSVC, where SSE2 is always present, enable
 // the register path; elsewhere only ScalarOps is compiled.
 #define BV_LADDER_SSE2 1
#else
 #define BV_LADDER_SSE2 0
#endif

namespace bv::Vorn
{
namespace
{
    // Every constant is the framework's double literal narrowed to float, as its template does:
    // a float literal written directly could round differently.
    template <typename T>
    constexpr float narrow (T value) noexcept { return static_cast<float> (value); }

    // Starts on only where SSE2 code was compiled. Each process call reads it with relaxed
    // ordering, so a change made on another thread applies from the next call on.
    std::atomic<bool> vectorArithmetic { BV_LADDER_SSE2 != 0 };

    //==============================================================================
    /** The framework ladder's tanh table: 128 points over [-5, 5] plus a guard point, read by
        linear interpolation. Each entry keeps the point and the step to the next one, which is
        exactly the difference the framework's interpolation computes on every read. */
    struct SaturationTable
    {
        static constexpr int numPoints = 128;
        static constexpr float minInput = -5.0f;
        static constexpr float maxInput = 5.0f;

        // Aligned to 8 bytes so SseOps::entryAt can fetch value and step together with one 64-bit
        // load.
        struct alignas (8) Entry
        {
            float value;
            float step;
        };

        SaturationTable()
        {
            // As juce::dsp::LookupTableTransform::initialise and LookupTable::initialise do it.
            scaler = static_cast<float> (numPoints - 1) / (maxInput - minInput);
            // With 128 points over a span of 10, scaler is 127 / 10 = 12.7 and offset 5 * 12.7 =
            // 63.5: an input of -5 reads position 0, an input of 0 reads 63.5 and an input of 5
            // reads 127.
            offset = -minInput * scaler;

            // One point more than the table, so the last entry's step has a neighbour to subtract
            // from.
            std::array<float, numPoints + 1> data {};

            // Point i maps to -5 + i * 10 / 127, so i = 0 gives -5 and i = 127 gives 5; the clamp
            // keeps a rounding error from stepping outside the range.
            for (int i = 0; i < numPoints; ++i)
                data[(size_t) i] = std::tanh (juce::jlimit (minInput, maxInput,
                                                            juce::jmap (static_cast<float> (i), 0.0f, static_cast<float> (numPoints - 1),
                                                                        minInput, maxInput)));

            // The guard point repeats the last one, which makes entry 127's step 0: a position of
            // exactly 127.0 reads tanh(5) and nothing beyond the end.
            data[numPoints] = data[numPoints - 1];

            for (int i = 0; i < numPoints; ++i)
                entries[(size_t) i] = { data[(size_t) i], data[(size_t) i + 1] - data[(size_t) i] };
        }

        float scaler = 0.0f;
        float offset = 0.0f;
        std::array<Entry, numPoints> entries {};
    };

    // Built once when the library loads, never on the audio thread.
    const SaturationTable saturationTable;

    //==============================================================================
    /** Four lanes as four plain floats: the portable arithmetic. */
    struct ScalarOps
    {
        // Lanes 0 to 3 map to a row's lane entries in order, the same layout SseOps gets from load
        // and set.
        struct V
        {
            float v[4];
        };

        using M = std::array<bool, 4>;

        static forcedinline V splat (float x) noexcept { return { { x, x, x, x } }; }
        static forcedinline V set (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
        static forcedinline V load (const LadderGroup::Row& r) noexcept { return { { r.lane[0], r.lane[1], r.lane[2], r.lane[3] } }; }

        static forcedinline void store (LadderGroup::Row& r, V x) noexcept
        {
            for (int k = 0; k < 4; ++k)
                r.lane[k] = x.v[k];
        }

        // Applies f lane by lane; add, sub, mul, max and min are all built on it.
        template <typename F>
        static forcedinline V map (V a, V b, F&& f) noexcept
        {
            return { { f (a.v[0], b.v[0]), f (a.v[1], b.v[1]), f (a.v[2], b.v[2]), f (a.v[3], b.v[3]) } };
        }

        static forcedinline V add (V a, V b) noexcept { return map (a, b, [] (float x, float y) { return x + y; }); }
        static forcedinline V sub (V a, V b) noexcept { return map (a, b, [] (float x, float y) { return x - y; }); }
        static forcedinline V mul (V a, V b) noexcept { return map (a, b, [] (float x, float y) { return x * y; }); }
        // Written as x > y ? x : y, so the second operand wins whenever the comparison fails, as
        // with _mm_max_ps; both paths then agree even on unordered inputs.
        static forcedinline V max (V a, V b) noexcept { return map (a, b, [] (float x, float y) { return x > y ? x : y; }); }
        static forcedinline V min (V a, V b) noexcept { return map (a, b, [] (float x, float y) { return x < y ? x : y; }); }

        // A mask here is four bools; SseOps gives the same meaning with lanes of all ones or all
        // zeros.
        static forcedinline M mask (bool a, bool b, bool c, bool d) noexcept { return { a, b, c, d }; }

        static forcedinline V select (const M& m, V a, V b) noexcept
        {
            return { { m[0] ? a.v[0] : b.v[0], m[1] ? a.v[1] : b.v[1], m[2] ? a.v[2] : b.v[2], m[3] ? a.v[3] : b.v[3] } };
        }

        /** (a0, a1, b0, b1) */
        static forcedinline V lowHalves (V a, V b) noexcept { return { { a.v[0], a.v[1], b.v[0], b.v[1] } }; }
        /** (a2, a3, a2, a3) */
        static forcedinline V upperHalf (V a) noexcept { return { { a.v[2], a.v[3], a.v[2], a.v[3] } }; }
        // Two floats in lanes 0 and 1 with zeros above: the shape of one stereo sample.
        static forcedinline V pair (float a, float b) noexcept { return { { a, b, 0.0f, 0.0f } }; }
        static forcedinline float lane (V a, int k) noexcept { return a.v[k]; }

        /** The table read at a position within [0, 127]. */
        static forcedinline V lookUp (V index) noexcept
        {
            V out;

            for (int k = 0; k < 4; ++k)
            {
                // Truncation picks the entry and the remainder is the fraction: a position of 63.5
                // reads entry 63 plus half its step. Callers keep the position within 0 to 127, so
                // the unsigned cast and the index stay in range.
                const auto i = static_cast<unsigned int> (index.v[k]);
                const auto f = index.v[k] - static_cast<float> (i);
                const auto& e = saturationTable.entries[i];
                out.v[k] = e.value + f * e.step;
            }

            return out;
        }
    };

   #if BV_LADDER_SSE2
    /** Four lanes in one SSE2 register. */
    struct SseOps
    {
        using V = __m128;
        using M = __m128;

        static forcedinline V splat (float x) noexcept { return _mm_set1_ps (x); }
        static forcedinline V set (float a, float b, float c, float d) noexcept { return _mm_setr_ps (a, b, c, d); }
        // _mm_load_ps and _mm_store_ps need r.lane on a 16-byte boundary.
        static forcedinline V load (const LadderGroup::Row& r) noexcept { return _mm_load_ps (r.lane); }
        static forcedinline void store (LadderGroup::Row& r, V x) noexcept { _mm_store_ps (r.lane, x); }

        static forcedinline V add (V a, V b) noexcept { return _mm_add_ps (a, b); }
        static forcedinline V sub (V a, V b) noexcept { return _mm_sub_ps (a, b); }
        static forcedinline V mul (V a, V b) noexcept { return _mm_mul_ps (a, b); }
        static forcedinline V max (V a, V b) noexcept { return _mm_max_ps (a, b); }
        static forcedinline V min (V a, V b) noexcept { return _mm_min_ps (a, b); }

        static forcedinline M mask (bool a, bool b, bool c, bool d) noexcept
        {
            // A lane with all bits set makes select take the first operand; a lane with all bits
            // clear makes it take the second.
            return _mm_castsi128_ps (_mm_setr_epi32 (a ? -1 : 0, b ? -1 : 0, c ? -1 : 0, d ? -1 : 0));
        }

        // Computes (m & a) | (~m & b), which picks whole lanes because each mask lane is all ones
        // or all zeros.
        static forcedinline V select (M m, V a, V b) noexcept { return _mm_or_ps (_mm_and_ps (m, a), _mm_andnot_ps (m, b)); }

        static forcedinline V lowHalves (V a, V b) noexcept { return _mm_movelh_ps (a, b); }
        static forcedinline V upperHalf (V a) noexcept { return _mm_movehl_ps (a, a); }
        // Each _mm_set_ss puts its value in lane 0 with zeros above; interleaving the two low
        // lanes gives (a, b, 0, 0).
        static forcedinline V pair (float a, float b) noexcept { return _mm_unpacklo_ps (_mm_set_ss (a), _mm_set_ss (b)); }

        static forcedinline float lane (V a, int k) noexcept
        {
            // Each case moves lane k into lane 0, where _mm_cvtss_f32 reads it; any k other than
            // 0, 1 or 2 reads lane 3.
            switch (k)
            {
                case 0: return _mm_cvtss_f32 (a);
                case 1: return _mm_cvtss_f32 (_mm_shuffle_ps (a, a, 1));
                case 2: return _mm_cvtss_f32 (_mm_movehl_ps (a, a));
                default: return _mm_cvtss_f32 (_mm_shuffle_ps (a, a, 3));
            }
        }

        // Brings the entry's value into lane 0 and its step into lane 1; the 64-bit load leaves
        // lanes 2 and 3 zero.
        static forcedinline __m128 entryAt (int i) noexcept
        {
            // __m128i may alias anything, so this 64-bit load may read the entry's two floats.
            return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (&saturationTable.entries[(size_t) i])));
        }

        static forcedinline V lookUp (V index) noexcept
        {
            // The position is never negative, so truncating to a signed integer equals the
            // framework's truncation to an unsigned one; it is below 128, so 16 bits hold it.
            const auto whole = _mm_cvttps_epi32 (index);
            const auto fraction = _mm_sub_ps (index, _mm_cvtepi32_ps (whole));

            const auto e0 = entryAt (_mm_cvtsi128_si32 (whole));
            // Each 32-bit index starts at 16-bit lanes 0, 2, 4 and 6, low half first, and every
            // index fits in 16 bits, so these extracts give the second, third and fourth indices.
            const auto e1 = entryAt (_mm_extract_epi16 (whole, 2));
            const auto e2 = entryAt (_mm_extract_epi16 (whole, 4));
            const auto e3 = entryAt (_mm_extract_epi16 (whole, 6));

            const auto e01 = _mm_unpacklo_ps (e0, e1); // value0 value1 step0 step1
            const auto e23 = _mm_unpacklo_ps (e2, e3);
            // values gathers value0 to value3 from the low halves; steps takes the high halves of
            // e01 and then e23, which are step0 to step3.
            const auto values = _mm_movelh_ps (e01, e23);
            const auto steps = _mm_movehl_ps (e23, e01);

            // The same value + fraction * step as the scalar path, lane for lane.
            return _mm_add_ps (values, _mm_mul_ps (fraction, steps));
        }
    };
   #endif
} // namespace

//==============================================================================
/** One ladder step on four lanes, held in registers for the length of a loop. The operations
    are those of juce::dsp::LadderFilter<float>::processSample, in its order. */
template <typename Ops>
struct LadderKernel
{
    using V = typename Ops::V;
    using M = typename Ops::M;

    // a1 is the pole shared by all four stages, b0 and b1 weight each stage's new input and
    // previous input, and resonance4 scales the feedback into the first stage.
    struct Coefficients
    {
        V a1, b0, b1, resonance4;
    };

    // Copies the group's state and per-lane settings into registers. Changes made to the group
    // afterwards are not seen by this kernel, and the state returns to the group only through
    // storeTo.
    explicit LadderKernel (const LadderGroup& g) noexcept
        : s0 (Ops::load (g.state[0])), s1 (Ops::load (g.state[1])), s2 (Ops::load (g.state[2])),
          s3 (Ops::load (g.state[3])), s4 (Ops::load (g.state[4])),
          w0 (Ops::load (g.outputWeights[0])), w1 (Ops::load (g.outputWeights[1])), w2 (Ops::load (g.outputWeights[2])),
          w3 (Ops::load (g.outputWeights[3])), w4 (Ops::load (g.outputWeights[4])),
          comp (Ops::load (g.comp)), drive (Ops::load (g.drive)), drive2 (Ops::load (g.drive2)),
          gain (Ops::load (g.gain)), gain2 (Ops::load (g.gain2)),
          lowest (Ops::splat (SaturationTable::minInput)), highest (Ops::splat (SaturationTable::maxInput)),
          scaler (Ops::splat (saturationTable.scaler)), offset (Ops::splat (saturationTable.offset))
    {
    }

    /** A drive of exactly 1 (as the cut filters use) makes both of the ladder's drive factors
        exactly 1, and multiplying by 1 changes nothing: the step can leave them out. */
    static bool hasUnitDrive (const LadderGroup& g) noexcept
    {
        // Every lane must qualify, because the unit-drive step drops the drive factors from all
        // four lanes at once.
        for (int k = 0; k < LadderGroup::numLanes; ++k)
            if (g.drive.lane[k] != 1.0f || g.drive2.lane[k] != 1.0f)
                return false;

        return true;
    }

    // Only the five state rows go back; the other rows never change in the kernel.
    void storeTo (LadderGroup& g) const noexcept
    {
        Ops::store (g.state[0], s0);
        Ops::store (g.state[1], s1);
        Ops::store (g.state[2], s2);
        Ops::store (g.state[3], s3);
        Ops::store (g.state[4], s4);
    }

    /** The per-sample coefficients from the two glides' values, as updateSmoothers() leaves them
        and processSample() derives them. */
    static forcedinline Coefficients coefficients (V cutoffTransform, V scaledResonance) noexcept
    {
        // g = 1 - cutoffTransform, and b0 + b1 equals g up to rounding. A constant input x
        // therefore passes each stage unchanged, since y = g * x + a1 * y solves to y = x. At 1000
        // Hz and 48 kHz the transform is exp(-2π·1000/48000) ≈ 0.877, so g ≈ 0.123.
        // scaledResonance runs from 0.1 to 1, so resonance4 runs from -0.4 to -4.
        const auto g = Ops::add (Ops::mul (cutoffTransform, Ops::splat (narrow (-1))), Ops::splat (narrow (1)));
        return { cutoffTransform,
                 Ops::mul (g, Ops::splat (narrow (0.76923076923))),
                 Ops::mul (g, Ops::splat (narrow (0.23076923076))),
                 Ops::mul (scaledResonance, Ops::splat (narrow (-4))) };
    }

    /** As the framework's LookupTableTransform::processSample: clamped into the table's range. */
    forcedinline V saturate (V x) const noexcept
    {
        // The clamp keeps the position within the 0 to 127 range that lookUp requires; inputs
        // beyond ±5 read the end points.
        const auto clamped = Ops::min (Ops::max (x, lowest), highest);
        return Ops::lookUp (Ops::add (Ops::mul (scaler, clamped), offset));
    }

    /** One sample on every lane. Masked, only the active lanes' memories move. */
    template <bool masked, bool unitDrive>
    forcedinline V step (V input, const Coefficients& k, const M& active) noexcept
    {
        // With unitDrive the drive multiplies vanish, and gain stands in for gain2: setDrive
        // derives both from one formula, which yields the same number when drive and drive2 are
        // both 1.
        const auto dx = Ops::mul (gain, saturate (unitDrive ? input : Ops::mul (drive, input)));
        const auto feedback = Ops::sub (Ops::mul (unitDrive ? gain : gain2, saturate (unitDrive ? s4 : Ops::mul (drive2, s4))),
                                        Ops::mul (dx, comp));
        // a is the first stage's input: the driven input plus the resonance-scaled feedback from
        // the last stage. comp removes a share of dx from that feedback: 0.5 in the low-pass and
        // band-pass modes, 0 in the high-pass ones.
        const auto a = Ops::add (dx, Ops::mul (k.resonance4, feedback));

        // Each stage combines its previous input (b1), its own previous output (a1) and its new
        // input (b0). Every line reads the old state, so the assignments below must come after all
        // four.
        const auto b = Ops::add (Ops::add (Ops::mul (k.b1, s0), Ops::mul (k.a1, s1)), Ops::mul (k.b0, a));
        const auto c = Ops::add (Ops::add (Ops::mul (k.b1, s1), Ops::mul (k.a1, s2)), Ops::mul (k.b0, b));
        const auto d = Ops::add (Ops::add (Ops::mul (k.b1, s2), Ops::mul (k.a1, s3)), Ops::mul (k.b0, c));
        const auto e = Ops::add (Ops::add (Ops::mul (k.b1, s3), Ops::mul (k.a1, s4)), Ops::mul (k.b0, d));

        if constexpr (masked)
        {
            // select leaves an idle lane's memory untouched, so that lane resumes exactly where it
            // stopped.
            s0 = Ops::select (active, a, s0);
            s1 = Ops::select (active, b, s1);
            s2 = Ops::select (active, c, s2);
            s3 = Ops::select (active, d, s3);
            s4 = Ops::select (active, e, s4);
        }
        else
        {
            juce::ignoreUnused (active);
            s0 = a;
            s1 = b;
            s2 = c;
            s3 = d;
            s4 = e;
        }

        // The mode's weights mix the five stage values a to e; for example, LPF24 keeps only e,
        // times 1.2.
        return Ops::add (Ops::add (Ops::add (Ops::add (Ops::mul (a, w0), Ops::mul (b, w1)), Ops::mul (c, w2)), Ops::mul (d, w3)),
                         Ops::mul (e, w4));
    }

    // The five stage memories, updated on every step; the other members stay fixed for the
    // kernel's lifetime.
    V s0, s1, s2, s3, s4;
    const V w0, w1, w2, w3, w4, comp, drive, drive2, gain, gain2;
    const V lowest, highest, scaler, offset;
};

//==============================================================================
/** The loops over a block, for one kind of arithmetic. */
template <typename Ops>
struct LadderRunner
{
    using V = typename Ops::V;
    using M = typename Ops::M;
    using Kernel = LadderKernel<Ops>;
    using Coefficients = typename Kernel::Coefficients;
    using Glide = LadderGroup::Glide;

    // How many steps run between two looks at whether a glide is under way.
    static constexpr int glideCheckInterval = 32;

    // True if any lane's cutoff or resonance glide still moves, idle lanes included, so one moving
    // lane sends all four lanes through the per-sample path.
    static bool isGliding (const LadderGroup& g) noexcept
    {
        for (int k = 0; k < LadderGroup::numLanes; ++k)
            if (g.cutoffTransform[(size_t) k].isSmoothing() || g.scaledResonance[(size_t) k].isSmoothing())
                return true;

        return false;
    }

    /** The coefficients of the active lanes' next step, their glides moving on as the
        framework's updateSmoothers() moves them. */
    static forcedinline Coefficients nextCoefficients (LadderGroup& g, bool lane0, bool lane1, bool lane2, bool lane3) noexcept
    {
        const bool active[] = { lane0, lane1, lane2, lane3 };
        float cutoff[4], res[4];

        for (size_t k = 0; k < 4; ++k)
        {
            // An idle lane reads its current value without advancing, so each lane's glide
            // advances once per sample that lane actually processes. In a Pair, the second
            // ladders' lanes therefore move in step with the samples they run one behind.
            cutoff[k] = active[k] ? g.cutoffTransform[k].getNextValue() : g.cutoffTransform[k].getCurrentValue();
            res[k] = active[k] ? g.scaledResonance[k].getNextValue() : g.scaledResonance[k].getCurrentValue();
        }

        return Kernel::coefficients (Ops::set (cutoff[0], cutoff[1], cutoff[2], cutoff[3]), Ops::set (res[0], res[1], res[2], res[3]));
    }

    /** While nothing glides, every step of the framework's ladder gets its glides' targets. */
    static Coefficients settledCoefficients (const LadderGroup& g) noexcept
    {
        const auto& c = g.cutoffTransform;
        const auto& r = g.scaledResonance;
        return Kernel::coefficients (Ops::set (c[0].getTargetValue(), c[1].getTargetValue(), c[2].getTargetValue(), c[3].getTargetValue()),
                                     Ops::set (r[0].getTargetValue(), r[1].getTargetValue(), r[2].getTargetValue(), r[3].getTargetValue()));
    }

    //==============================================================================
    static void processLanes (LadderGroup& g, float* const* laneSamples, int numSamples) noexcept
    {
        // A null pointer marks a lane as idle: it reads zeros, keeps its state and glides, and
        // nothing is written back for it.
        const bool used[] = { laneSamples[0] != nullptr, laneSamples[1] != nullptr, laneSamples[2] != nullptr, laneSamples[3] != nullptr };
        const auto active = Ops::mask (used[0], used[1], used[2], used[3]);
        Kernel kernel (g);

        const auto read = [&] (int k, int i) { return used[k] ? laneSamples[k][i] : 0.0f; };

        // Steps run in chunks of 32, with a glide check at the start of each chunk; 100 samples
        // make chunks starting at 0, 32, 64 and 96, the last one 4 long.
        for (int start = 0; start < numSamples; start += glideCheckInterval)
        {
            const auto end = juce::jmin (numSamples, start + glideCheckInterval);
            // A glide that ends inside a chunk keeps receiving per-sample values until the chunk
            // closes; once the glide reaches its target, getNextValue returns that target, the
            // value the settled path would use.
            const auto gliding = isGliding (g);
            const auto settled = settledCoefficients (g);

            for (int i = start; i < end; ++i)
            {
                const auto k = gliding ? nextCoefficients (g, used[0], used[1], used[2], used[3]) : settled;
                // Always masked, because the idle lanes stay the same for the whole call.
                const auto out = kernel.template step<true, false> (Ops::set (read (0, i), read (1, i), read (2, i), read (3, i)), k, active);

                for (int lane = 0; lane < 4; ++lane)
                    if (used[lane])
                        laneSamples[lane][i] = Ops::lane (out, lane);
            }
        }

        // Without this, the state changes from the block would be lost.
        kernel.storeTo (g);
    }

    //==============================================================================
    /** What a Switch does with its ladder's output over one block: settled on or off it passes
        the filtered signal or the input as they are; fading it mixes them as the framework's
        DryWetMixer does, its gains moving one step per sample. */
    struct SwitchModes
    {
        // Each switch is read once here, so the three masks hold for the whole block, and exactly
        // one of them is set for each lane pair.
        SwitchModes (const LadderGroup::Switch& first, const LadderGroup::Switch& second) noexcept
            : firstFading (first.isFading()),
              secondFading (second.isFading()),
              filtered (Ops::mask (! firstFading && first.isOn(), ! firstFading && first.isOn(),
                                   ! secondFading && second.isOn(), ! secondFading && second.isOn())),
              input (Ops::mask (! firstFading && ! first.isOn(), ! firstFading && ! first.isOn(),
                                ! secondFading && ! second.isOn(), ! secondFading && ! second.isOn())),
              mixed (Ops::mask (firstFading, firstFading, secondFading, secondFading))
        {
        }

        bool any() const noexcept { return firstFading || secondFading; }

        const bool firstFading, secondFading;
        const M filtered, input, mixed;
    };

    /** The switched output of a step: the first switch's on lanes 0 and 1 (active when
        `firstActive`), the second's on lanes 2 and 3. */
    template <bool fading>
    static forcedinline V applySwitches (V filtered, V input, const SwitchModes& modes,
                                         LadderGroup::Switch& first, bool firstActive,
                                         LadderGroup::Switch& second, bool secondActive) noexcept
    {
        // Lanes marked input get the unfiltered input; filtered lanes and, for now, fading lanes
        // get the ladder output, and the mix below overwrites the fading ones.
        auto out = Ops::select (modes.filtered, filtered, Ops::select (modes.input, input, filtered));

        if constexpr (fading)
        {
            float firstWet = 0.0f, firstDry = 0.0f, secondWet = 0.0f, secondDry = 0.0f;

            // Gains advance only when their ladder processed a sample this step, so each fade
            // moves once per sample. An idle side keeps zero gains, and its lanes are not written
            // out.
            if (modes.firstFading && firstActive)
            {
                firstWet = first.wet.getNextValue();
                firstDry = first.dry.getNextValue();
            }

            if (modes.secondFading && secondActive)
            {
                secondWet = second.wet.getNextValue();
                secondDry = second.dry.getNextValue();
            }

            // The mixer scales the wet block, scales its copy of the dry block, then adds them.
            const auto mixed = Ops::add (Ops::mul (filtered, Ops::set (firstWet, firstWet, secondWet, secondWet)),
                                         Ops::mul (input, Ops::set (firstDry, firstDry, secondDry, secondDry)));
            out = Ops::select (modes.mixed, mixed, out);
        }
        else
        {
            juce::ignoreUnused (first, firstActive, second, secondActive);
        }

        return out;
    }

    //==============================================================================
    /** One group as two ladders in series per channel. Step j runs the first ladder on sample j
        (while j < n) and the second on sample j - 1 (while j >= 1); only the first and the last
        steps leave lanes idle. */
    struct Pair
    {
        LadderGroup& group;
        LadderGroup::Switch& first;
        LadderGroup::Switch& second;
        // Without a right channel, lanes 1 and 3 are masked off and fed zeros.
        const bool stereo = true; // else lanes 1 and 3 stand still
        Kernel kernel { group };
        SwitchModes modes { first, second };
        // Starts at zero on each call: one block fills and drains the pipeline, so nothing carries
        // over to the next block.
        V carry = Ops::splat (0.0f); // lanes 0 and 1: the first ladders' switched output of the last step

        /** Step j: takes sample j of both channels, returns the switched step (lanes 2 and 3:
            the finished samples j - 1). Only an edge step may leave lanes idle. */
        template <bool edge, bool gliding, bool fading, bool unitDrive>
        forcedinline V run (V samples, const Coefficients& settled, bool firstActive, bool secondActive) noexcept
        {
            // Lanes 0 and 1 take the new samples; lanes 2 and 3 take the first ladders' switched
            // output from the previous step, which is sample j - 1.
            const auto input = Ops::lowHalves (samples, carry);
            // Gliding coefficients follow each lane's own activity, so lanes 1 and 3 don't advance
            // their glides in mono.
            const auto k = gliding ? nextCoefficients (group, firstActive, firstActive && stereo, secondActive, secondActive && stereo)
                                   : settled;
            const auto active = Ops::mask (firstActive, firstActive && stereo, secondActive, secondActive && stereo);
            // Only edge steps are masked; in a full step every lane is active, so the selects are
            // skipped.
            const auto filtered = kernel.template step<edge, unitDrive> (input, k, active);
            const auto out = applySwitches<fading> (filtered, input, modes, first, firstActive, second, secondActive);
            // Lanes 0 and 1 of this output become the second ladders' input on the next step.
            carry = out;
            return out;
        }
    };

    template <bool gliding, bool fading, bool unitDrive>
    static void runPairSteps (Pair& pair, float* left, float* right, int from, int to) noexcept
    {
        // Fixed coefficients are built once per chunk; the gliding path never reads them, so it
        // gets an empty value.
        const auto settled = gliding ? Coefficients {} : settledCoefficients (pair.group);

        for (int j = from; j < to; ++j)
        {
            // Both sides are always active here, because these steps lie strictly between the
            // first and the last.
            const auto out = pair.template run<false, gliding, fading, unitDrive> (Ops::pair (left[j], right[j]), settled, true, true);
            // Sample j has already been read when sample j - 1 is overwritten, so processing in
            // place never overwrites input that is still needed.
            left[j - 1] = Ops::lane (out, 2);
            right[j - 1] = Ops::lane (out, 3);
        }
    }

    template <bool fading, bool unitDrive>
    static void processPairBlock (Pair& pair, float* left, float* right, int numSamples) noexcept
    {
        // One step with possibly idle lanes. It checks the glides itself, since edge steps run
        // outside the chunk loop.
        const auto edgeStep = [&] (int j)
        {
            const auto firstActive = j < numSamples;
            const auto secondActive = j >= 1;
            // At j == numSamples there is no new sample, so the first ladders get zeros and stay
            // masked off.
            const auto samples = firstActive ? Ops::pair (left[j], pair.stereo ? right[j] : 0.0f) : Ops::splat (0.0f);

            // While nothing glides, every lane's coefficients are its glides' targets.
            const auto out = isGliding (pair.group)
                               ? pair.template run<true, true, fading, unitDrive> (samples, Coefficients {}, firstActive, secondActive)
                               : pair.template run<true, false, fading, unitDrive> (samples, settledCoefficients (pair.group), firstActive, secondActive);

            if (secondActive)
            {
                left[j - 1] = Ops::lane (out, 2);

                if (pair.stereo)
                    right[j - 1] = Ops::lane (out, 3);
            }
        };

        // In mono every step is an edge step, so the masks keep lanes 1 and 3 still; n samples
        // take n + 1 steps.
        if (! pair.stereo)
        {
            for (int j = 0; j <= numSamples; ++j)
                edgeStep (j);

            return;
        }

        // Step 0 fills the pipeline and step numSamples drains it; a one-sample block runs only
        // these two steps.
        edgeStep (0);

        // Full steps 1 to n - 1 run in chunks of 32, with a glide check at the start of each
        // chunk.
        for (int start = 1; start < numSamples; start += glideCheckInterval)
        {
            const auto end = juce::jmin (numSamples, start + glideCheckInterval);

            if (isGliding (pair.group))
                runPairSteps<true, fading, unitDrive> (pair, left, right, start, end);
            else
                runPairSteps<false, fading, unitDrive> (pair, left, right, start, end);
        }

        edgeStep (numSamples);
    }

    static void processInSeries (LadderGroup& g, float* left, float* right, int numSamples,
                                 LadderGroup::Switch& first, LadderGroup::Switch& second) noexcept
    {
        // Stereo exactly when a right channel was given.
        Pair pair { g, first, second, right != nullptr };

        // Chosen once per block, together with whether any switch fades; each combination runs its
        // own compiled loop, which keeps these tests out of the per-sample path.
        const auto unitDrive = Kernel::hasUnitDrive (g);

        if (pair.modes.any())
        {
            if (unitDrive)
                processPairBlock<true, true> (pair, left, right, numSamples);
            else
                processPairBlock<true, false> (pair, left, right, numSamples);
        }
        else
        {
            if (unitDrive)
                processPairBlock<false, true> (pair, left, right, numSamples);
            else
                processPairBlock<false, false> (pair, left, right, numSamples);
        }

        // Writes back both ladders' state, since they share this group's four lanes.
        pair.kernel.storeTo (g);
    }

    //==============================================================================
    /** The gain between two pairs, as juce::SmoothedValue::applyGain on a buffer: per sample
        while it glides, else a constant factor, where 0 clears. */
    struct GainStep
    {
        // The glide's state is sampled once at construction, so the choice between a per-sample
        // and a fixed gain holds for the whole block.
        Glide& glide;
        const bool gliding = glide.isSmoothing();
        const float settled = glide.getTargetValue();

        forcedinline V apply (V x) noexcept
        {
            if (gliding)
                return Ops::mul (x, Ops::splat (glide.getNextValue()));

            // A settled zero gives exact zeros rather than x * 0, matching applyGain's clear.
            return settled == 0.0f ? Ops::splat (0.0f) : Ops::mul (x, Ops::splat (settled));
        }
    };

    /** Two pairs, a then b, with a gain between. Step j: a's first ladders take sample j and its
        second ones sample j - 1, whose result, after the gain, b's first ladders take in the same
        step; b's second ones take sample j - 2. */
    template <bool edge, bool gliding, bool fading, bool unitDrive>
    static forcedinline V runChainStep (Pair& a, GainStep& gain, Pair& b, V samples, int j, int numSamples,
                                        const Coefficients& settledA, const Coefficients& settledB) noexcept
    {
        // With n samples there are n + 2 steps: a's first ladders work on steps 0 to n - 1, a's
        // second and b's first on steps 1 to n, and b's second from step 2 on. For n = 1, a's
        // first runs at step 0, a's second and b's first at step 1, and b's second at step 2.
        const auto aFirst = ! edge || j < numSamples;
        const auto aSecond = ! edge || (j >= 1 && j <= numSamples);
        const auto bSecond = ! edge || j >= 2;

        const auto fromA = a.template run<edge, gliding, fading, unitDrive> (samples, settledA, aFirst, aSecond);
        // Lanes 2 and 3 of a's output hold the finished sample j - 1; upperHalf copies them into
        // lanes 0 and 1, where b takes its new samples. The gain advances only on steps where that
        // sample exists.
        const auto toB = aSecond ? gain.apply (Ops::upperHalf (fromA)) : Ops::splat (0.0f);
        // b's first ladders are active exactly when a's second ones are, because both process the
        // same sample.
        return b.template run<edge, gliding, fading, unitDrive> (toB, settledB, aSecond, bSecond);
    }

    template <bool gliding, bool fading, bool unitDrive>
    static void runChainSteps (Pair& a, GainStep& gain, Pair& b, float* left, float* right, int from, int to) noexcept
    {
        const auto settledA = gliding ? Coefficients {} : settledCoefficients (a.group);
        const auto settledB = gliding ? Coefficients {} : settledCoefficients (b.group);

        for (int j = from; j < to; ++j)
        {
            // Passes to as numSamples, a value the full step does not read.
            const auto out = runChainStep<false, gliding, fading, unitDrive> (a, gain, b, Ops::pair (left[j], right[j]), j, to,
                                                                   settledA, settledB);
            // Writes sample j - 2, two behind the sample just read, so unread input is never
            // overwritten.
            left[j - 2] = Ops::lane (out, 2);
            right[j - 2] = Ops::lane (out, 3);
        }
    }

    template <bool fading, bool unitDrive>
    static void processChainBlock (Pair& a, GainStep& gain, Pair& b, float* left, float* right, int numSamples) noexcept
    {
        const auto edgeStep = [&] (int j)
        {
            // Past the end the inputs are zeros; those lanes are masked off anyway.
            const auto samples = j < numSamples ? Ops::pair (left[j], right[j]) : Ops::splat (0.0f);
            const auto out = isGliding (a.group) || isGliding (b.group)
                               ? runChainStep<true, true, fading, unitDrive> (a, gain, b, samples, j, numSamples, Coefficients {}, Coefficients {})
                               : runChainStep<true, false, fading, unitDrive> (a, gain, b, samples, j, numSamples,
                                                                               settledCoefficients (a.group), settledCoefficients (b.group));

            if (j >= 2)
            {
                left[j - 2] = Ops::lane (out, 2);
                right[j - 2] = Ops::lane (out, 3);
            }
        };

        // Steps 0 and 1 fill the pipeline, the last two drain it; a block of fewer than two
        // samples is all edges.
        const auto fullFrom = juce::jmin (2, numSamples);
        // For 5 samples this gives edge steps 0 and 1, full steps 2 to 4, and edge steps 5 and 6.
        // For 1 sample, fullFrom and fullTo are both 1, so steps 0, 1 and 2 all run as edges.
        const auto fullTo = juce::jmax (fullFrom, numSamples);

        for (int j = 0; j < fullFrom; ++j)
            edgeStep (j);

        for (int start = fullFrom; start < fullTo; start += glideCheckInterval)
        {
            const auto end = juce::jmin (fullTo, start + glideCheckInterval);

            if (isGliding (a.group) || isGliding (b.group))
                runChainSteps<true, fading, unitDrive> (a, gain, b, left, right, start, end);
            else
                runChainSteps<false, fading, unitDrive> (a, gain, b, left, right, start, end);
        }

        // Drains the pipeline with the last two steps, numSamples and numSamples + 1.
        for (int j = fullTo; j < numSamples + 2; ++j)
            edgeStep (j);
    }

    static void processChain (LadderGroup& ga, LadderGroup::Switch& aFirst, LadderGroup::Switch& aSecond, Glide& gainGlide,
                              LadderGroup& gb, LadderGroup::Switch& bFirst, LadderGroup::Switch& bSecond,
                              float* left, float* right, int numSamples) noexcept
    {
        // Both pairs run in stereo, because the public entry returns early unless both channels
        // exist.
        Pair a { ga, aFirst, aSecond };
        Pair b { gb, bFirst, bSecond };
        GainStep gain { gainGlide };

        // The drive multiplies are dropped only if every lane of both groups has unit drive.
        const auto unitDrive = Kernel::hasUnitDrive (ga) && Kernel::hasUnitDrive (gb);

        if (a.modes.any() || b.modes.any())
        {
            if (unitDrive)
                processChainBlock<true, true> (a, gain, b, left, right, numSamples);
            else
                processChainBlock<true, false> (a, gain, b, left, right, numSamples);
        }
        else
        {
            if (unitDrive)
                processChainBlock<false, true> (a, gain, b, left, right, numSamples);
            else
                processChainBlock<false, false> (a, gain, b, left, right, numSamples);
        }

        // Each group keeps its own state, written back after the whole block.
        a.kernel.storeTo (ga);
        b.kernel.storeTo (gb);
    }
};

//==============================================================================
LadderGroup::LadderGroup()
{
    // As the framework's constructor: an unrealistic rate that prepare() replaces, resonance 0,
    // drive 1.2, then the mode, which clears everything and ends the glides.
    setSampleRate (1000.0f);

    for (int lane = 0; lane < numLanes; ++lane)
    {
        cutoffHz[(size_t) lane] = 200.0f;
        updateCutoff (lane);
        setResonance (lane, 0.0f);
        setDrive (lane, narrow (1.2));
        // Setting LPF24 first makes setMode see a change; with an equal mode it would return early
        // and skip its weights and reset.
        mode[(size_t) lane] = Mode::LPF24;
        setMode (lane, Mode::LPF12);
    }
}

void LadderGroup::setSampleRate (float newSampleRate) noexcept
{
    jassert (newSampleRate > 0.0f);
    // updateCutoff turns this into exp(-2π · hz / rate); at the starting rate of 1000 Hz and a
    // cutoff of 200 Hz that is exp(-1.2566) ≈ 0.285.
    cutoffScaler = narrow (-2.0 * juce::MathConstants<double>::pi) / newSampleRate;

    // Glides last 50 ms, about 2400 steps at 48 kHz.
    constexpr auto glideSeconds = narrow (0.05);

    for (int lane = 0; lane < numLanes; ++lane)
    {
        cutoffTransform[(size_t) lane].reset (newSampleRate, glideSeconds);
        scaledResonance[(size_t) lane].reset (newSampleRate, glideSeconds);
        // The target depends on the scaler that just changed, so each lane recomputes it.
        updateCutoff (lane);
    }
}

void LadderGroup::prepare (double sampleRate)
{
    setSampleRate (static_cast<float> (sampleRate));
    // reset then snaps every glide to its target and clears the state, so a new rate starts
    // without a glide.
    reset();
}

void LadderGroup::updateCutoff (int lane) noexcept
{
    cutoffTransform[(size_t) lane].setTargetValue (std::exp (cutoffHz[(size_t) lane] * cutoffScaler));
}

void LadderGroup::updateResonance (int lane) noexcept
{
    // Resonance 0 to 1 maps onto 0.1 to 1; for example, 0.5 gives 0.55.
    scaledResonance[(size_t) lane].setTargetValue (juce::jmap (resonance[(size_t) lane], narrow (0.1), narrow (1.0)));
}

void LadderGroup::setMode (int lane, Mode newMode) noexcept
{
    jassert (juce::isPositiveAndBelow (lane, numLanes));

    // An unchanged mode returns before reset, so a repeated call keeps the lane's state and
    // glides.
    if (newMode == mode[(size_t) lane])
        return;

    std::array<float, 5> a {};
    float c = 0.0f;

    // The weights index the stages a to e; c is the share of the driven input removed from the
    // feedback.
    switch (newMode)
    {
        case Mode::LPF12: a = { 0, 0, 1, 0, 0 }; c = narrow (0.5); break;
        case Mode::HPF12: a = { 1, -2, 1, 0, 0 }; c = 0; break;
        case Mode::BPF12: a = { 0, 0, -1, 1, 0 }; c = narrow (0.5); break;
        case Mode::LPF24: a = { 0, 0, 0, 0, 1 }; c = narrow (0.5); break;
        case Mode::HPF24: a = { 1, -4, 6, -4, 1 }; c = 0; break;
        case Mode::BPF24: a = { 0, 0, 1, -2, 1 }; c = narrow (0.5); break;
        default: jassertfalse; break;
    }

    constexpr auto outputGain = narrow (1.2);

    // The output gain of 1.2 is folded into the weights: LPF24 weights e by 1.2, and HPF24 spreads
    // 1.2 over 1, -4, 6, -4, 1.
    for (size_t i = 0; i < a.size(); ++i)
        outputWeights[i].lane[lane] = a[i] * outputGain;

    comp.lane[lane] = c;
    mode[(size_t) lane] = newMode;
    // A mode change clears the lane's state and ends its glides.
    reset (lane);
}

void LadderGroup::setCutoffFrequencyHz (int lane, float hz) noexcept
{
    jassert (hz > 0.0f);
    cutoffHz[(size_t) lane] = hz;
    updateCutoff (lane);
}

void LadderGroup::setResonance (int lane, float newResonance) noexcept
{
    jassert (newResonance >= 0.0f && newResonance <= 1.0f);
    resonance[(size_t) lane] = newResonance;
    updateResonance (lane);
}

void LadderGroup::setDrive (int lane, float newDrive) noexcept
{
    jassert (newDrive >= 1.0f);
    drive.lane[lane] = newDrive;
    // gain and gain2 apply one formula to drive and to drive2. Drive 1.2 gives gain ≈ 0.767.
    gain.lane[lane] = std::pow (newDrive, narrow (-2.642)) * narrow (0.6103) + narrow (0.3903);
    // drive2 drives the feedback and lies only 4% as far from 1 as drive does: drive 1.2 gives 1.2
    // * 0.04 + 0.96 = 1.008.
    drive2.lane[lane] = newDrive * narrow (0.04) + narrow (0.96);
    gain2.lane[lane] = std::pow (drive2.lane[lane], narrow (-2.642)) * narrow (0.6103) + narrow (0.3903);
}

void LadderGroup::reset (int lane) noexcept
{
    // Clears the five stage rows for this lane only.
    for (auto& row : state)
        row.lane[lane] = 0.0f;

    auto& c = cutoffTransform[(size_t) lane];
    auto& r = scaledResonance[(size_t) lane];
    // Snapping each glide to its target ends it, so the next block uses fixed coefficients for
    // this lane.
    c.setCurrentAndTargetValue (c.getTargetValue());
    r.setCurrentAndTargetValue (r.getTargetValue());
}

void LadderGroup::reset() noexcept
{
    for (int lane = 0; lane < numLanes; ++lane)
        reset (lane);
}

// Copies the lane's five stage memories, stage a first.
std::array<float, 5> LadderGroup::getLaneState (int lane) const noexcept
{
    std::array<float, 5> s {};

    for (size_t i = 0; i < s.size(); ++i)
        s[i] = state[i].lane[lane];

    return s;
}

bool LadderGroup::usesVectorArithmetic() noexcept
{
    return vectorArithmetic.load (std::memory_order_relaxed);
}

void LadderGroup::setVectorArithmetic (bool shouldUseVectors) noexcept
{
    // Asking for vectors without SSE2 code compiled leaves the flag off.
    vectorArithmetic.store (shouldUseVectors && BV_LADDER_SSE2 != 0, std::memory_order_relaxed);
}

//==============================================================================
void LadderGroup::process (float* const* laneSamples, int numSamples) noexcept
{
    // No buffer or an empty block does nothing and leaves the state as it was.
    if (laneSamples == nullptr || numSamples <= 0)
        return;

   #if BV_LADDER_SSE2
    // The flag is read once per call, so the whole block uses one kind of arithmetic.
    if (usesVectorArithmetic())
    {
        LadderRunner<SseOps>::processLanes (*this, laneSamples, numSamples);
        return;
    }
   #endif

    LadderRunner<ScalarOps>::processLanes (*this, laneSamples, numSamples);
}

void LadderGroup::processInSeries (float* const* channels, int numChannels, int numSamples,
                                   Switch& first, Switch& second) noexcept
{
    if (channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    // With one channel, lanes 1 and 3 stand still.
    auto* const left = channels[0];
    // Channels beyond the second are left untouched.
    auto* const right = numChannels > 1 ? channels[1] : nullptr;

   #if BV_LADDER_SSE2
    if (usesVectorArithmetic())
    {
        LadderRunner<SseOps>::processInSeries (*this, left, right, numSamples, first, second);
        return;
    }
   #endif

    LadderRunner<ScalarOps>::processInSeries (*this, left, right, numSamples, first, second);
}

void LadderGroup::processInSeries (LadderGroup& a, Switch& aFirst, Switch& aSecond, Glide& gainBetween,
                                   LadderGroup& b, Switch& bFirst, Switch& bSecond,
                                   float* left, float* right, int numSamples) noexcept
{
    // The chain handles stereo only; without both channels nothing is processed.
    if (left == nullptr || right == nullptr || numSamples <= 0)
        return;

   #if BV_LADDER_SSE2
    if (usesVectorArithmetic())
    {
        LadderRunner<SseOps>::processChain (a, aFirst, aSecond, gainBetween, b, bFirst, bSecond, left, right, numSamples);
        return;
    }
   #endif

    LadderRunner<ScalarOps>::processChain (a, aFirst, aSecond, gainBetween, b, bFirst, bSecond, left, right, numSamples);
}

//==============================================================================
LadderGroup::Switch::Switch() noexcept
{
    // As a fresh DryWetMixer: fully wet, its fades sized for 44.1 kHz until prepared.
    prepare (44100.0);
    // A new Switch starts fully on: all filtered signal, no dry.
    dry.setCurrentAndTargetValue (0.0f);
    wet.setCurrentAndTargetValue (1.0f);
}

void LadderGroup::Switch::prepare (double sampleRate) noexcept
{
    // At the default 44.1 kHz, 0.05 s is about 2205 steps.
    dry.reset (sampleRate, 0.05);
    wet.reset (sampleRate, 0.05);
}

void LadderGroup::Switch::set (bool on) noexcept
{
    // On glides wet toward 1 and dry toward 0, off does the reverse, over the fade length set in
    // prepare.
    const auto mix = on ? 1.0f : 0.0f;
    dry.setTargetValue (1.0f - mix);
    wet.setTargetValue (mix);
}
} // namespace bv::Vorn
