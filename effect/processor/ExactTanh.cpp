/*
 * Computes the float tanh of a run four samples at a time in SSE2 lanes, reproducing the GNU C
 * library's tanhf and the expm1f beneath it. tanhLanes folds each lane to its magnitude, picks the
 * expm1 argument for that magnitude's range and restores the sign at the end. expm1Lanes computes
 * every reduction and every reconstruction in every lane, then uses masks so each lane keeps only
 * the result of its own range. process sends lanes outside the handled range, and any samples left
 * over after the last group of four, to std::tanh.
 */
#include "ExactTanh.h"

#include <cmath>
#include <cstdint>

#if (defined (__SSE2__) || defined (_M_X64)) && defined (__GLIBC__)
 #include <emmintrin.h>
 // The vector path is compiled only where SSE2 and the GNU C library are both present, because the
 // bit-exact match is to that library's tanhf.
 #define BV_EXACT_TANH_SSE2 1
#else
 // Without the vector path, the scalar loop in process handles every sample.
 #define BV_EXACT_TANH_SSE2 0
#endif

namespace bv::Vorn
{
#if BV_EXACT_TANH_SSE2
namespace
{
    // Builds each constant from its exact bit pattern, so the vector code uses the library's
    // coefficients to the last bit.
    inline __m128 bitsToFloat (std::uint32_t bits) noexcept { return _mm_castsi128_ps (_mm_set1_epi32 ((int) bits)); }
    inline __m128i splatInt (std::int32_t v) noexcept { return _mm_set1_epi32 (v); }

    // A bitwise blend. Compare results are all ones or all zeros in each lane, so each lane takes
    // a or b whole.
    inline __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }

    inline __m128i selectInt (__m128i mask, __m128i a, __m128i b) noexcept
    {
        return _mm_or_si128 (_mm_and_si128 (mask, a), _mm_andnot_si128 (mask, b));
    }

    /** Adds k to the exponent of y, as the library does on the bits of a float. */
    inline __m128 addToExponent (__m128 y, __m128i k) noexcept
    {
        // Shifts k into the exponent field and adds the integers, which multiplies by 2^k while
        // the exponent stays in range: 1.5 with k = 3 gives 12.
        return _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (y), _mm_slli_epi32 (k, 23)));
    }

    /** The library's expm1f, for finite arguments in (-27 ln 2, 88.72): the argument reduction,
        the rational approximation and each of its reconstructions, every lane taking its own. */
    __m128 expm1Lanes (__m128 x) noexcept
    {
        const auto one = _mm_set1_ps (1.0f);
        const auto half = _mm_set1_ps (0.5f);
        const auto ln2Hi = bitsToFloat (0x3f317180);
        const auto ln2Lo = bitsToFloat (0x3717f7d1);
        const auto invLn2 = bitsToFloat (0x3fb8aa3b);
        const auto q1 = bitsToFloat (0xbd088889);
        const auto q2 = bitsToFloat (0x3ad00d01);
        const auto q3 = bitsToFloat (0xb8a670cd);
        const auto q4 = bitsToFloat (0x36867e54);
        const auto q5 = bitsToFloat (0xb457edbb);

        const auto bits = _mm_castps_si128 (x);
        // An arithmetic shift of the sign bit gives an all-ones mask in negative lanes. The
        // magnitude bits compare as integers in the same order as the non-negative floats they
        // hold.
        const auto negative = _mm_castsi128_ps (_mm_srai_epi32 (bits, 31));
        const auto negativeInt = _mm_castps_si128 (negative);
        const auto hx = _mm_and_si128 (bits, splatInt (0x7fffffff));

        // The reduction: k = 0 below half ln 2; k = +-1 up to one and a half ln 2; beyond, k is
        // the nearest whole multiple of ln 2 (the cast truncates x / ln 2 +- 0.5).
        const auto reduced = _mm_cmpgt_epi32 (hx, splatInt (0x3eb17218));
        const auto nearOne = _mm_and_si128 (reduced, _mm_cmplt_epi32 (hx, splatInt (0x3f851592)));
        const auto tiny = _mm_cmplt_epi32 (hx, splatInt (0x33000000));

        // For k = +-1, ln 2 is taken off in two parts, a high part and a small remainder, so that
        // hi - lo keeps more precision than one rounded subtraction.
        const auto kNear = selectInt (negativeInt, splatInt (-1), splatInt (1));
        const auto hiNear = select (negative, _mm_add_ps (x, ln2Hi), _mm_sub_ps (x, ln2Hi));
        const auto loNear = select (negative, _mm_sub_ps (_mm_setzero_ps(), ln2Lo), ln2Lo);

        // Adding +-0.5 before truncating rounds away from zero. For x = 3, x / ln 2 is about 4.33,
        // plus 0.5 gives 4.83, so k = 4; for x = -3, k = -4.
        const auto kFar = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (invLn2, x), select (negative, _mm_set1_ps (-0.5f), half)));
        const auto tFar = _mm_cvtepi32_ps (kFar);
        const auto hiFar = _mm_sub_ps (x, _mm_mul_ps (tFar, ln2Hi));
        const auto loFar = _mm_mul_ps (tFar, ln2Lo);

        const auto nearMask = _mm_castsi128_ps (nearOne);
        const auto hi = select (nearMask, hiNear, hiFar);
        const auto lo = select (nearMask, loNear, loFar);
        const auto kReduced = selectInt (nearOne, kNear, kFar);

        const auto reducedMask = _mm_castsi128_ps (reduced);
        // xr is the reduced argument, and c is the rounding error of computing hi - lo; c corrects
        // every reconstruction where k is nonzero.
        const auto xr = select (reducedMask, _mm_sub_ps (hi, lo), x);
        const auto c = _mm_sub_ps (_mm_sub_ps (hi, xr), lo); // only read where reduced
        const auto k = _mm_and_si128 (reduced, kReduced);    // 0 where not reduced

        // The primary range.
        const auto hfx = _mm_mul_ps (half, xr);
        // hxs is xr squared over two, and r1 is the library's polynomial in it. e is the
        // correction term shared by every reconstruction below.
        const auto hxs = _mm_mul_ps (xr, hfx);
        auto r1 = _mm_add_ps (q4, _mm_mul_ps (hxs, q5));
        r1 = _mm_add_ps (q3, _mm_mul_ps (hxs, r1));
        r1 = _mm_add_ps (q2, _mm_mul_ps (hxs, r1));
        r1 = _mm_add_ps (q1, _mm_mul_ps (hxs, r1));
        r1 = _mm_add_ps (one, _mm_mul_ps (hxs, r1));
        const auto t = _mm_sub_ps (_mm_set1_ps (3.0f), _mm_mul_ps (r1, hfx));
        const auto e = _mm_mul_ps (hxs, _mm_div_ps (_mm_sub_ps (r1, t), _mm_sub_ps (_mm_set1_ps (6.0f), _mm_mul_ps (xr, t))));

        // k == 0
        const auto resultZero = _mm_sub_ps (xr, _mm_sub_ps (_mm_mul_ps (xr, e), hxs));

        // k != 0
        const auto e2 = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (xr, _mm_sub_ps (e, c)), c), hxs);
        const auto resultMinusOne = _mm_sub_ps (_mm_mul_ps (half, _mm_sub_ps (xr, e2)), half);
        const auto resultOne = select (_mm_cmplt_ps (xr, _mm_set1_ps (-0.25f)),
                                       _mm_mul_ps (_mm_set1_ps (-2.0f), _mm_sub_ps (e2, _mm_add_ps (xr, half))),
                                       _mm_add_ps (one, _mm_mul_ps (_mm_set1_ps (2.0f), _mm_sub_ps (xr, e2))));
        const auto resultWide = _mm_sub_ps (addToExponent (_mm_sub_ps (one, _mm_sub_ps (e2, xr)), k), one);

        // 2^-k from its exponent bits (only used where 2 <= k <= 56).
        const auto twoToMinusK = _mm_castsi128_ps (_mm_slli_epi32 (_mm_sub_epi32 (splatInt (0x7f), k), 23));
        const auto resultSmallK = addToExponent (_mm_sub_ps (_mm_sub_ps (one, twoToMinusK), _mm_sub_ps (e2, xr)), k);
        const auto resultLargeK = addToExponent (_mm_add_ps (_mm_sub_ps (xr, _mm_add_ps (e2, twoToMinusK)), one), k);

        const auto isK = [&] (int value) { return _mm_castsi128_ps (_mm_cmpeq_epi32 (k, splatInt (value))); };
        const auto wide = _mm_castsi128_ps (_mm_or_si128 (_mm_cmplt_epi32 (k, splatInt (-1)), _mm_cmpgt_epi32 (k, splatInt (56))));
        const auto smallK = _mm_castsi128_ps (_mm_cmplt_epi32 (k, splatInt (23)));

        // Later selects override earlier ones, and smallK also holds for k = 0, +-1 and every
        // negative k. The order therefore gives priority to tiny, then k = 0, then -1, then 1,
        // then wide, and only then small or large k.
        auto result = select (smallK, resultSmallK, resultLargeK);
        result = select (wide, resultWide, result);
        result = select (isK (1), resultOne, result);
        result = select (isK (-1), resultMinusOne, result);
        result = select (isK (0), resultZero, result);
        return select (_mm_castsi128_ps (tiny), x, result);
    }

    /** The library's tanhf for 2^-55 <= |x| < 22; other lanes come back as anything. */
    __m128 tanhLanes (__m128 x) noexcept
    {
        const auto one = _mm_set1_ps (1.0f);
        const auto two = _mm_set1_ps (2.0f);
        const auto signBit = _mm_set1_ps (-0.0f);

        const auto magnitude = _mm_andnot_ps (signBit, x);
        // Compares the magnitude's bits as integers, which for non-negative floats orders them as
        // their values.
        const auto atLeastOne = _mm_castsi128_ps (_mm_cmpgt_epi32 (_mm_castps_si128 (magnitude), splatInt (0x3f7fffff)));

        // |x| >= 1: t = expm1 (2|x|), z = 1 - 2 / (t + 2); below: t = expm1 (-2|x|), z = -t / (t + 2).
        const auto t = expm1Lanes (select (atLeastOne, _mm_mul_ps (two, magnitude), _mm_mul_ps (_mm_set1_ps (-2.0f), magnitude)));
        const auto tPlusTwo = _mm_add_ps (t, two);
        const auto z = select (atLeastOne, _mm_sub_ps (one, _mm_div_ps (two, tPlusTwo)),
                               _mm_div_ps (_mm_xor_ps (t, signBit), tPlusTwo));

        // tanh is odd, so the result for |x| takes back x's sign bit: -0.5 gives minus the value
        // for 0.5.
        return _mm_xor_ps (z, _mm_and_ps (x, signBit));
    }
} // namespace
#endif

void ExactTanh::process (const float* in, float* out, int numSamples) noexcept
{
    int i = 0;

   #if BV_EXACT_TANH_SSE2
    // Each output is stored only after its input has been loaded, so in and out may be the same
    // array.
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto x = _mm_loadu_ps (in + i);
        const auto ix = _mm_and_si128 (_mm_castps_si128 (x), _mm_set1_epi32 (0x7fffffff));

        // The ranges computed here: 2^-55 <= |x| < 22.
        const auto handled = _mm_and_si128 (_mm_cmpgt_epi32 (ix, _mm_set1_epi32 (0x23ffffff)),
                                            _mm_cmplt_epi32 (ix, _mm_set1_epi32 (0x41b00000)));
        const auto y = tanhLanes (x);

        // When all four lanes are in range, the vector result is stored directly and the per-lane
        // fallback below is skipped.
        if (_mm_movemask_ps (_mm_castsi128_ps (handled)) == 0xf)
        {
            _mm_storeu_ps (out + i, y);
            continue;
        }

        // In a mixed group, each lane outside the range is recomputed by the library, and the
        // others keep the vector value.
        alignas (16) float values[4];
        alignas (16) float inputs[4];
        _mm_store_ps (values, y);
        _mm_store_ps (inputs, x);
        const auto handledLanes = _mm_movemask_ps (_mm_castsi128_ps (handled));

        for (int lane = 0; lane < 4; ++lane)
            out[i + lane] = (handledLanes & (1 << lane)) != 0 ? values[lane] : std::tanh (inputs[lane]);
    }
   #endif

    // Finishes the last fewer-than-four samples, or every sample when the vector path is not
    // compiled.
    for (; i < numSamples; ++i)
        out[i] = std::tanh (in[i]);
}
} // namespace bv::Vorn
