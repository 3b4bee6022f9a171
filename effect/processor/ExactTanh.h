#pragma once

namespace bv::Vorn
{
/** The single-precision hyperbolic tangent of a run of samples, equal to the bit to what
    std::tanh (float) gives on this platform, four samples at a time where that can be done
    exactly.

    With the GNU C library on x86-64, tanhf is a fixed sequence of single-precision operations
    (tanhf over expm1f) with a branch for each range of its argument; here every range is
    computed in SSE2 registers and each lane takes the result of its own range, so the values
    are the library's, bit for bit, at a fraction of the cost of one call per sample. Zero, tiny
    and very large arguments, and anything that is not a finite number, are handed to the
    library itself. Elsewhere every sample goes to std::tanh. */
class ExactTanh
{
public:
    /** out[i] = tanh (in[i]); in and out may be the same array. */
    static void process (const float* in, float* out, int numSamples) noexcept;
};
} // namespace bv::Vorn
