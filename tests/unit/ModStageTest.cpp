// The Mod stage measured on signals. A ramp goes in: linear interpolation reproduces a ramp
// exactly, so the output tells the delay of every sample, which must follow the sweep of a
// softly squared sine (or of the random glide) scaled by the depth's cube law.
#include "effect/processor/ModStage.h"

#include "RealtimeGuard.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

using bv::Vorn::ModParameters;
using bv::Vorn::ModStage;

namespace
{
constexpr juce::int64 seed = 77;
constexpr float rampStep = 1.0f / 1024.0f; // a power of two keeps the ramp's samples exact

ModParameters modParameters (float depthPercent, float speedHz, float wavePercent, bool enabled = true)
{
    ModParameters p;
    p.enabled = enabled;
    p.depthPercent = depthPercent;
    p.speedHz = speedHz;
    p.wavePercent = wavePercent;
    return p;
}

/** Where the sine modulator puts the delay: it starts at the bottom of its cycle and its soft
    squaring keeps the peaks at 0 and full depth. */
double sineSweep (double cycles)
{
    const auto sine = std::sin (juce::MathConstants<double>::twoPi * (0.75 + cycles));
    return 0.5 * (1.0 + std::tanh (1.1 * sine) / std::tanh (1.1));
}

class ModStageTest : public ::testing::Test
{
protected:
    using ParametersForBlock = std::function<ModParameters (int blockIndex)>;

    void prepare (double rate, int blockSize = 256)
    {
        sampleRate = rate;
        maxBlock = blockSize;
        stage.setSeed (seed);
        stage.prepare (rate, blockSize);
    }

    /** Runs a ramp through the stage, block by block as the audio frame does, and returns the
        delay in samples that each output sample shows. Both channels must agree. */
    std::vector<double> measureDelays (int numSamples, const ParametersForBlock& parametersFor)
    {
        juce::AudioBuffer<float> block (2, maxBlock);
        std::vector<double> delays;

        for (int start = 0, index = 0; start < numSamples; start += maxBlock, ++index)
        {
            const int n = juce::jmin (maxBlock, numSamples - start);
            block.setSize (2, n, false, false, true);

            for (int i = 0; i < n; ++i)
            {
                block.setSample (0, i, (float) (start + i) * rampStep);
                block.setSample (1, i, (float) (start + i) * -0.5f * rampStep);
            }

            stage.setParameters (parametersFor (index));
            stage.process (block);

            for (int i = 0; i < n; ++i)
            {
                const auto left = (double) (start + i) - block.getSample (0, i) / rampStep;
                const auto right = (double) (start + i) - block.getSample (1, i) / (-0.5f * rampStep);
                EXPECT_NEAR (left, right, 0.02) << "sample " << start + i;
                delays.push_back (left);
            }
        }

        return delays;
    }

    ModStage stage;
    double sampleRate = 44100.0;
    int maxBlock = 256;
};

//==============================================================================
struct SweepCase
{
    double sampleRate;
    float depthPercent;
    double expectedDepthMs; // the cube law
    float speedHz;
};

void PrintTo (const SweepCase& c, std::ostream* os)
{
    *os << c.depthPercent << " % at " << c.speedHz << " Hz, " << c.sampleRate << " Hz";
}

class ModStageSweep : public ModStageTest, public ::testing::WithParamInterface<SweepCase>
{
};

TEST_P (ModStageSweep, DelayFollowsTheSquaredSineFromZeroToTheDepth)
{
    const auto c = GetParam();
    prepare (c.sampleRate);

    // Parameters handed over before the prepare step are snapped to: no depth ramp here.
    const auto p = modParameters (c.depthPercent, c.speedHz, 0.0f);
    stage.setParameters (p);
    stage.prepare (c.sampleRate, maxBlock);

    const auto depthSamples = c.expectedDepthMs * 0.001 * c.sampleRate;
    const auto period = (int) std::lround (c.sampleRate / c.speedHz);
    const auto delays = measureDelays (2 * period, [&] (int) { return p; });

    for (size_t n = 0; n < delays.size(); ++n)
    {
        const auto expected = depthSamples * sineSweep ((double) n * c.speedHz / c.sampleRate);
        ASSERT_NEAR (delays[n], expected, 0.02 + 1.0e-5 * depthSamples) << "sample " << n;
    }

    EXPECT_NEAR (delays[0], 0.0, 1.0e-3);
    EXPECT_NEAR (delays[(size_t) period / 2], depthSamples, 0.02);
    EXPECT_NEAR (delays[(size_t) period], 0.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P (ModStage, ModStageSweep,
                          ::testing::Values (SweepCase { 44100.0, 100.0f, 100.0, 1.0f },
                                             SweepCase { 48000.0, 50.0f, 12.5, 2.0f },
                                             SweepCase { 96000.0, 20.0f, 0.8, 10.0f },
                                             SweepCase { 22050.0, 80.0f, 51.2, 0.5f }));

//==============================================================================
TEST_F (ModStageTest, DepthGlidesToItsTargetOver50Milliseconds)
{
    prepare (48000.0);
    constexpr int rampSamples = 2400;
    constexpr double fullDepth = 4800.0;

    const auto delays = measureDelays (24000, [] (int) { return modParameters (100.0f, 1.0f, 0.0f); });

    for (size_t n = 0; n < delays.size(); ++n)
    {
        const auto depth = fullDepth * juce::jmin (1.0, (double) (n + 1) / rampSamples);
        ASSERT_NEAR (delays[n], depth * sineSweep ((double) n / 48000.0), 0.02) << "sample " << n;
    }
}

TEST_F (ModStageTest, ASpeedChangeKeepsThePhaseAndTakesEffectAtTheNextBlock)
{
    prepare (44100.0, 441);
    stage.setParameters (modParameters (60.0f, 1.0f, 0.0f));
    stage.prepare (44100.0, 441);

    const auto delays = measureDelays (44100, [] (int block) {
        return modParameters (60.0f, block < 25 ? 1.0f : 4.0f, 0.0f);
    });

    const auto depthSamples = 21.6 * 0.001 * 44100.0;
    double cycles = 0.0;

    for (size_t n = 0; n < delays.size(); ++n)
    {
        ASSERT_NEAR (delays[n], depthSamples * sineSweep (cycles), 0.02) << "sample " << n;
        cycles += (n < 25 * 441 ? 1.0 : 4.0) / 44100.0;
    }
}

TEST_F (ModStageTest, FullWaveFollowsTheRandomGlide)
{
    prepare (48000.0);
    const auto p = modParameters (100.0f, 8.0f, 100.0f); // a new point every 6000 samples
    stage.setParameters (p);
    stage.prepare (48000.0, maxBlock);

    const auto delays = measureDelays (5 * 6000, [&] (int) { return p; });

    juce::Random points (seed);
    double from = 0.0, to = points.nextFloat();

    for (size_t n = 0; n < delays.size(); ++n)
    {
        const auto step = (double) (n % 6000 + 1) / 6000.0;
        ASSERT_NEAR (delays[n], 4800.0 * (from + (to - from) * step), 0.03) << "sample " << n;

        if (n % 6000 == 5999)
        {
            from = to;
            to = points.nextFloat();
        }
    }
}

//==============================================================================
struct PassThroughCase
{
    const char* name;
    ModParameters parameters;
    int settleSamples; // let a ramp end before comparing
};

void PrintTo (const PassThroughCase& c, std::ostream* os) { *os << c.name; }

class ModStagePassThrough : public ModStageTest, public ::testing::WithParamInterface<PassThroughCase>
{
};

TEST_P (ModStagePassThrough, OutputEqualsInputBitForBit)
{
    const auto c = GetParam();
    prepare (44100.0, 512);
    stage.setParameters (modParameters (100.0f, 3.0f, 30.0f));

    // Arrive from a deep, moving setting, so the switch away from it is part of the test.
    auto warmUp = vorn::test::makeNoise (4096, 0.5f, 5);
    for (int start = 0; start + 512 <= 4096; start += 512)
    {
        juce::AudioBuffer<float> chunk (warmUp.getArrayOfWritePointers(), 2, start, 512);
        stage.process (chunk);
    }

    if (c.settleSamples == 0)
    {
        stage.setParameters (c.parameters);
        stage.prepare (44100.0, 512);
    }

    const auto input = vorn::test::makeNoise (c.settleSamples + 44100, 0.5f, 9);
    auto output = input;

    for (int start = 0; start < output.getNumSamples(); start += 512)
    {
        const int n = juce::jmin (512, output.getNumSamples() - start);
        juce::AudioBuffer<float> chunk (output.getArrayOfWritePointers(), 2, start, n);
        stage.setParameters (c.parameters);
        stage.process (chunk);
    }

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (0, std::memcmp (input.getReadPointer (ch, c.settleSamples), output.getReadPointer (ch, c.settleSamples),
                                   sizeof (float) * 44100))
            << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P (ModStage, ModStagePassThrough,
                          ::testing::Values (PassThroughCase { "depth 0", modParameters (0.0f, 10.0f, 50.0f), 2205 },
                                             PassThroughCase { "switched off", modParameters (100.0f, 7.0f, 100.0f, false), 2205 },
                                             // The sine stands at its lowest point after a prepare.
                                             PassThroughCase { "speed 0 after prepare", modParameters (100.0f, 0.0f, 0.0f), 0 }),
                          [] (const auto& testInfo) {
                              auto name = juce::String (testInfo.param.name).replaceCharacter (' ', '_');
                              return name.toStdString();
                          });

// At the head of the ring a delay a whisker above zero wraps to the ring's end, the one slot that
// is never written. The output must still be the input, not a dropped sample.
TEST_F (ModStageTest, AVanishingDelayAtTheRingsWrapDropsNoSample)
{
    prepare (44100.0, 512);
    const auto p = modParameters (0.0005f, 10.0f, 0.0f);
    stage.setParameters (p);
    stage.prepare (44100.0, 512);

    const auto input = vorn::test::makeNoise (3 * 22094 + 100, 0.5f, 3);
    auto output = input;

    for (int start = 0; start < output.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> chunk (output.getArrayOfWritePointers(), 2, start, juce::jmin (512, output.getNumSamples() - start));
        stage.setParameters (p);
        stage.process (chunk);
    }

    EXPECT_LT (vorn::test::maxAbsDifference (input, output), 1.0e-6f);
}

//==============================================================================
TEST_F (ModStageTest, ResetDelaySilencesTheDelayMemory)
{
    const auto p = modParameters (100.0f, 1.0f, 0.0f);

    auto runNoiseThenSilence = [&] (bool jump) {
        ModStage other;
        other.setSeed (seed);
        other.setParameters (p);
        other.prepare (44100.0, 512);

        auto noise = vorn::test::makeNoise (512, 0.5f, 4);
        for (int i = 0; i < 40; ++i) // about 0.46 s: the delay is deep by now
        {
            auto block = noise;
            other.setParameters (p);
            other.process (block);
        }

        if (jump)
            other.resetDelay();

        juce::AudioBuffer<float> silence (2, 512);
        float loudest = 0.0f;

        for (int i = 0; i < 10; ++i)
        {
            silence.clear();
            other.setParameters (p);
            other.process (silence);
            loudest = juce::jmax (loudest, silence.getMagnitude (0, 512));
        }

        return loudest;
    };

    EXPECT_GT (runNoiseThenSilence (false), 0.1f); // the delayed noise is still in the line...
    EXPECT_EQ (runNoiseThenSilence (true), 0.0f);  // ...unless a jump cleared it
}

//==============================================================================
TEST_F (ModStageTest, ProcessesWithoutAllocatingOrLockingWhileParametersMove)
{
    prepare (48000.0, 512);
    auto block = vorn::test::makeNoise (512);
    vorn::test::ScopedRealtimeCheck check;

    for (int i = 0; i < 300; ++i)
    {
        stage.setParameters (modParameters ((float) (i % 101), 0.1f * (float) (i % 97), (float) ((i * 7) % 101), i % 50 < 40));

        if (i % 60 == 59)
            stage.resetDelay();

        juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 2, 0, 1 + (i * 37) % 512);
        stage.process (part);
    }

    const auto v = check.violations();
    EXPECT_TRUE (v.none()) << vorn::test::describe (v);
}

//==============================================================================
struct ExtremeCase
{
    double sampleRate;
    ModParameters parameters;
};

void PrintTo (const ExtremeCase& c, std::ostream* os)
{
    *os << c.parameters.depthPercent << " %, " << c.parameters.speedHz << " Hz, wave " << c.parameters.wavePercent
        << " at " << c.sampleRate << " Hz";
}

class ModStageExtremes : public ModStageTest, public ::testing::WithParamInterface<ExtremeCase>
{
};

// Whatever the setting, the output is an interpolation between input samples: finite and never
// louder than the input. Blocks come in odd lengths, some longer than the prepared maximum.
TEST_P (ModStageExtremes, OutputStaysFiniteAndWithinTheInputsPeak)
{
    const auto c = GetParam();
    prepare (c.sampleRate, 256);

    const auto input = vorn::test::makeNoise ((int) c.sampleRate, 1.0f, 11);
    auto output = input;

    for (int start = 0, i = 0; start < output.getNumSamples(); ++i)
    {
        const int n = juce::jmin (1 + (i * 131) % 700, output.getNumSamples() - start);
        juce::AudioBuffer<float> chunk (output.getArrayOfWritePointers(), 2, start, n);
        stage.setParameters (c.parameters);
        stage.process (chunk);
        start += n;
    }

    EXPECT_TRUE (vorn::test::allFinite (output));
    EXPECT_LE (output.getMagnitude (0, output.getNumSamples()), input.getMagnitude (0, input.getNumSamples()));
}

std::vector<ExtremeCase> extremeCases()
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const ModParameters settings[] = {
        modParameters (100.0f, 10.0f, 0.0f),
        modParameters (100.0f, 10.0f, 100.0f),
        modParameters (100.0f, 1.0e-7f, 50.0f),
        modParameters (1.0e9f, inf, -3.0f),   // out of range: clamped to the parameters' ranges
        modParameters (nan, nan, nan),
        modParameters (100.0f, -4.0f, 1.0e9f),
    };

    std::vector<ExtremeCase> cases;

    for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const auto& s : settings)
            cases.push_back ({ rate, s });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (ModStage, ModStageExtremes, ::testing::ValuesIn (extremeCases()));
} // namespace
