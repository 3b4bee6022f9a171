// Drive: its transfer curve at a few settings, its 10 ms glides, the untouched signal at rest and
// the resonance it lends the signal's filters.
#include "effect/processor/DriveStage.h"

#include "RealtimeGuard.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using bv::Vorn::DriveParameters;
using bv::Vorn::DriveStage;

namespace
{
// Glides last 10 ms: (int) (0.01 x sample rate) samples.
int rampSamples (double sampleRate) { return (int) (0.01 * sampleRate); }

juce::AudioBuffer<float> makeConstant (float value, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);
    return buffer;
}

/** Both channels sweep the whole range a signal can reasonably take, in opposite directions. */
juce::AudioBuffer<float> makeSweep (int numSamples, float peak)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s = peak * (2.0f * (float) i / (float) (numSamples - 1) - 1.0f);
        buffer.setSample (0, i, s);
        buffer.setSample (1, i, -s);
    }

    return buffer;
}

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

/** Total harmonic distortion (harmonics 2 to 10 over the fundamental) of one channel that holds a
    whole number of periods of a sine with the given period. */
double harmonicDistortion (const juce::AudioBuffer<float>& buffer, int period)
{
    const int n = buffer.getNumSamples();
    const auto* x = buffer.getReadPointer (0);

    const auto amplitude = [&] (int harmonic)
    {
        double re = 0.0, im = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * harmonic * (i % period) / period;
            re += x[i] * std::cos (phase);
            im += x[i] * std::sin (phase);
        }

        return 2.0 * std::hypot (re, im) / n;
    };

    double harmonics = 0.0;

    for (int h = 2; h <= 10; ++h)
        harmonics += std::pow (amplitude (h), 2.0);

    return std::sqrt (harmonics) / amplitude (1);
}

/** A stage prepared at the sample rate that has taken the parameters and finished its glides. */
DriveStage settledStage (double sampleRate, DriveParameters p)
{
    DriveStage stage;
    stage.prepare (sampleRate);
    stage.setParameters (p);
    auto settle = makeConstant (0.0f, rampSamples (sampleRate));
    stage.process (settle);
    return stage;
}
} // namespace

//==============================================================================
struct RestCase
{
    const char* name;
    std::vector<DriveParameters> history; // handed over one per block, before the measured block
};

class DriveStageAtRest : public testing::TestWithParam<RestCase> {};

// Whenever the shaping amount rests at 0 the signal passes bit for bit, make-up gain included.
TEST_P (DriveStageAtRest, PassesTheSignalBitForBit)
{
    constexpr double sampleRate = 44100.0;
    DriveStage stage;
    stage.prepare (sampleRate);

    for (const auto& p : GetParam().history)
    {
        stage.setParameters (p);
        auto block = vorn::test::makeNoise (rampSamples (sampleRate) + 7, 0.7f, 2);
        stage.process (block);
    }

    const auto input = vorn::test::makeNoise (1024, 0.9f, 3);
    auto output = input;
    stage.process (output);

    EXPECT_TRUE (bitIdentical (output, input));
}

INSTANTIATE_TEST_SUITE_P (States, DriveStageAtRest,
                          testing::Values (RestCase { "OnAtZeroPercent", { { true, 0.0f } } },
                                           RestCase { "OffAtFiftyPercentFromTheStart", { { false, 50.0f } } },
                                           RestCase { "SwitchedOffAtFiftyPercent", { { true, 50.0f }, { false, 50.0f } } },
                                           RestCase { "TurnedBackToZeroPercent", { { true, 100.0f }, { true, 0.0f } } }),
                          [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
struct CurveCase
{
    const char* name;
    float drivePercent;
    std::function<float (float)> expected;
};

class DriveStageCurve : public testing::TestWithParam<CurveCase> {};

// Once settled, each sample s becomes (1 - b) s + b tanh (k s), times the make-up gain, with the
// blend b, the steepness k and the make-up gain bent from the setting by the exponential curve.
TEST_P (DriveStageCurve, ShapesEachSampleByTheCurveOfItsSetting)
{
    const auto& c = GetParam();
    auto stage = settledStage (48000.0, { true, c.drivePercent });

    const auto input = makeSweep (2001, 1.5f);
    auto output = input;
    stage.process (output);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (ch, i), c.expected (input.getSample (ch, i)), 5.0e-4f)
                << "input " << input.getSample (ch, i);
}

INSTANTIATE_TEST_SUITE_P (Settings, DriveStageCurve,
                          testing::Values (CurveCase { "TwentyPercent", 20.0f, [] (float s) { return 0.97846f * (0.5692f * s + 0.4308f * std::tanh (1.5169f * s)); } },
                                           CurveCase { "FiftyPercent", 50.0f, [] (float s) { return 0.908785f * std::tanh (3.18916f * s); } },
                                           CurveCase { "FullDrive", 100.0f, [] (float s) { return 0.5f * std::tanh (13.0f * s); } }),
                          [] (const auto& test) { return std::string (test.param.name); });

// The tanh adds odd harmonics; the more drive, the more of them.
TEST (DriveStage, HarmonicDistortionRisesWithDrive)
{
    constexpr double sampleRate = 48000.0;
    constexpr int period = 48; // 1 kHz
    double previous = -1.0;

    for (const float drive : { 0.0f, 5.0f, 15.0f, 30.0f, 50.0f, 75.0f, 100.0f })
    {
        auto stage = settledStage (sampleRate, { true, drive });
        auto sine = vorn::test::makeSine (sampleRate, 1000.0f, 100 * period, 0.5f);
        stage.process (sine);
        const auto distortion = harmonicDistortion (sine, period);

        if (drive == 0.0f)
            EXPECT_LT (distortion, 1.0e-6);
        else
            EXPECT_GT (distortion, previous + 1.0e-3) << "drive " << drive << " %";

        previous = distortion;
    }

    EXPECT_GT (previous, 0.25) << "full drive should sound clearly distorted";
}

//==============================================================================
class DriveStageRamp : public testing::TestWithParam<double> {};

// Switching Drive on at 100 % over a constant signal: the level glides from the input to
// 0.5 tanh (13 s) and arrives exactly after the 10 ms ramp; switching off glides back the same way,
// after which the signal is left alone again.
TEST_P (DriveStageRamp, GlidesOverTenMillisecondsBothWays)
{
    const double sampleRate = GetParam();
    const int ramp = rampSamples (sampleRate);
    constexpr float input = 0.1f;
    const float shaped = 0.5f * std::tanh (13.0f * input);

    DriveStage stage;
    stage.prepare (sampleRate);

    for (const bool on : { true, false })
    {
        const auto from = on ? input : shaped;
        const auto to = on ? shaped : input;
        stage.setParameters ({ on, 100.0f });
        auto block = makeConstant (input, 2 * ramp);
        stage.process (block);

        const auto* out = block.getReadPointer (1);
        // The blend takes over within the first tenth of the glide, so steps there are steeper
        // than the average; still nothing like a jump.
        const auto largestStep = 8.0f * std::abs (to - from) / (float) ramp;

        EXPECT_NE (out[ramp - 2], to);
        EXPECT_EQ (out[ramp - 1], to);
        EXPECT_EQ (out[2 * ramp - 1], to);
        EXPECT_LT (std::abs (out[0] - from), largestStep);

        for (int i = 1; i < ramp; ++i)
            ASSERT_LT (std::abs (out[i] - out[i - 1]), largestStep) << "sample " << i;
    }

    const auto afterwards = makeConstant (input, 64);
    auto block = afterwards;
    stage.process (block);
    EXPECT_TRUE (bitIdentical (block, afterwards));
}

INSTANTIATE_TEST_SUITE_P (Rates, DriveStageRamp, testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0),
                          [] (const auto& test) { return std::to_string ((int) test.param); });

// A block without channels still moves the glide on by its length.
TEST (DriveStage, ABlockWithoutChannelsStillMovesTheGlide)
{
    constexpr double sampleRate = 44100.0;
    DriveStage stage;
    stage.prepare (sampleRate);
    stage.setParameters ({ true, 100.0f });

    juce::AudioBuffer<float> noChannels (0, rampSamples (sampleRate));
    stage.process (noChannels);

    constexpr float input = 0.1f;
    auto block = makeConstant (input, 16);
    stage.process (block);
    EXPECT_EQ (block.getSample (0, 0), 0.5f * std::tanh (13.0f * input));
}

// A channel that carries the same samples as the first (a mono source) is shaped once for both;
// wherever it differs it must still get its own value, while the amount glides and once settled.
TEST (DriveStage, EachChannelIsShapedAsIfAlone)
{
    constexpr double sampleRate = 48000.0;
    constexpr int numSamples = 2000; // the 480-sample glide, then settled
    const DriveParameters p { true, 70.0f };

    auto stereo = vorn::test::makeNoise (numSamples, 0.8f, 21);
    const auto other = vorn::test::makeNoise (numSamples, 0.8f, 22);

    for (int i = 0; i < numSamples; ++i)
        if (i % 3 != 0 && (i / 600) % 2 == 0)
            stereo.setSample (1, i, stereo.getSample (0, i));
        else if (i % 7 == 0)
            stereo.setSample (1, i, other.getSample (0, i));

    std::array<juce::AudioBuffer<float>, 2> alone;
    std::array<DriveStage, 3> stages;

    for (auto& stage : stages)
    {
        stage.prepare (sampleRate);
        stage.setParameters (p);
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        alone[(size_t) ch].setSize (1, numSamples);
        alone[(size_t) ch].copyFrom (0, 0, stereo, ch, 0, numSamples);
        stages[(size_t) ch + 1].process (alone[(size_t) ch]);
    }

    stages[0].process (stereo);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_EQ (stereo.getSample (ch, i), alone[(size_t) ch].getSample (0, i)) << "channel " << ch << ", sample " << i;
}

//==============================================================================
// Drive lends the signal's filters a resonance of a fifth of its setting, only while it is on.
TEST (DriveStage, LendsTheFiltersResonanceWhileOn)
{
    struct Case
    {
        std::vector<DriveParameters> history;
        float resonance;
    };

    const Case cases[] = {
        { {}, 0.0f },
        { { { true, 0.0f } }, 0.0f },
        { { { true, 50.0f } }, 0.1f },
        { { { true, 100.0f } }, 0.2f },
        { { { false, 50.0f } }, 0.0f },
        { { { true, 50.0f }, { false, 50.0f } }, 0.0f },
        { { { false, 80.0f }, { true, 80.0f } }, 0.16f },
        { { { true, 250.0f } }, 0.2f }, // beyond the range: taken as 100 %
        { { { true, -30.0f } }, 0.0f },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        DriveStage stage;
        stage.prepare (44100.0);

        for (const auto& p : cases[i].history)
            stage.setParameters (p);

        EXPECT_FLOAT_EQ (stage.getFilterResonance(), cases[i].resonance) << "case " << i;
    }
}

// Settings outside 0 to 100 % are held to the range: the curve never runs away.
TEST (DriveStage, SettingsBeyondTheRangeShapeLikeTheirLimit)
{
    for (const auto& [setting, limit] : { std::pair { 400.0f, 100.0f }, std::pair { -50.0f, 0.0f } })
    {
        auto beyond = settledStage (44100.0, { true, setting });
        auto atLimit = settledStage (44100.0, { true, limit });
        auto a = makeSweep (512, 2.0f);
        auto b = a;
        beyond.process (a);
        atLimit.process (b);
        EXPECT_TRUE (bitIdentical (a, b)) << "setting " << setting;
    }
}

//==============================================================================
TEST (DriveStage, ProcessesWithoutAllocatingOrLocking)
{
    DriveStage stage;
    stage.prepare (44100.0);
    auto block = vorn::test::makeNoise (512, 0.5f);

    vorn::test::ScopedRealtimeCheck check;

    for (int i = 0; i < 400; ++i)
    {
        stage.setParameters ({ i % 9 < 6, (float) ((i * 13) % 101) });
        stage.process (block);
    }

    const auto v = check.violations();
    EXPECT_TRUE (v.none()) << vorn::test::describe (v);
}
