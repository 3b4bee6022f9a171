// The run-at-a-time tanh must give exactly std::tanh (float), bit for bit: over a stride through
// every float, densely around each of the library's range boundaries, and at the values it hands
// back to the library (zero, tiny, huge, infinite, NaN), at every position in a run.
#include "effect/processor/ExactTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using bv::Vorn::ExactTanh;

namespace
{
float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

std::uint32_t toBits (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

/** The first input whose result differs from std::tanh in its bits, as a message, or empty. */
std::string firstMismatch (const std::vector<float>& inputs)
{
    std::vector<float> out (inputs.size());
    ExactTanh::process (inputs.data(), out.data(), (int) inputs.size());

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto expected = std::tanh (inputs[i]);

        if (toBits (out[i]) != toBits (expected) && ! (std::isnan (out[i]) && std::isnan (expected)))
            return "tanh (" + std::to_string (inputs[i]) + ") [bits " + std::to_string (toBits (inputs[i])) + "] gave "
                 + std::to_string (out[i]) + ", the library " + std::to_string (expected);
    }

    return {};
}
} // namespace

TEST (ExactTanh, EqualsTheLibraryOnAStrideThroughEveryFloat)
{
    std::vector<float> inputs;
    constexpr std::uint64_t stride = 1021; // odd, so every lane position meets every kind of value

    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += stride)
        inputs.push_back (fromBits ((std::uint32_t) bits));

    EXPECT_EQ (firstMismatch (inputs), "");
}

TEST (ExactTanh, EqualsTheLibraryAroundEveryRangeBoundary)
{
    // Where tanhf and expm1f change their way of computing: 2^-55, 2^-26 (expm1 of 2|x| below
    // 2^-25), ln 2 / 4 and 3 ln 2 / 4 (half and one and a half ln 2 for 2|x|), 1, 22, and the
    // thresholds of expm1's reconstruction (k = 2, 23 and 57 for 2|x| near k ln 2).
    const float boundaries[] = { fromBits (0x24000000), fromBits (0x32800000), 0.1732868f, 0.5198604f, 1.0f, 22.0f,
                                 0.6931472f, 7.9711924f, 19.7562954f, 0.34657359f, 3.0f, 12.0f };
    std::vector<float> inputs;

    for (auto boundary : boundaries)
        for (auto sign : { 1.0f, -1.0f })
            for (int step = -20000; step <= 20000; ++step)
                inputs.push_back (fromBits (toBits (sign * boundary) + (std::uint32_t) step));

    EXPECT_EQ (firstMismatch (inputs), "");
}

TEST (ExactTanh, HandsTheLibraryWhatItDoesNotComputeItself)
{
    const float specials[] = { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, std::numeric_limits<float>::denorm_min(), 25.0f, -25.0f,
                               1.0e30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(), 0.5f, -3.0f };
    std::vector<float> inputs;

    // Each special at each of the four lane positions, among ordinary values, and in the tail.
    for (int round = 0; round < 5; ++round)
        for (auto s : specials)
            for (int lane = 0; lane < 5; ++lane)
                inputs.push_back (lane == round % 5 ? s : 0.3f * (float) lane - 0.7f);

    EXPECT_EQ (firstMismatch (inputs), "");
}
