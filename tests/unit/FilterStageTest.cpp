// The Low Cut and High Cut of one signal: their responses, the switch fades, the reset after a
// transport jump and what keeps them sound at every sample rate and setting.
#include "effect/processor/FilterStage.h"

#include "RealtimeGuard.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using bv::Vorn::FilterParameters;
using bv::Vorn::FilterStage;

namespace
{
constexpr int blockSize = 256;

// Every glide (cutoff, resonance, switch) lasts 50 ms: floor (0.05 x sample rate) samples.
int fadeSamples (double sampleRate) { return (int) std::floor (0.05 * sampleRate); }

void render (FilterStage& stage, float* samples, int numSamples, int block = blockSize)
{
    for (int start = 0; start < numSamples; start += block)
        stage.process (samples + start, juce::jmin (block, numSamples - start));
}

void render (FilterStage& stage, std::vector<float>& samples, int block = blockSize)
{
    render (stage, samples.data(), (int) samples.size(), block);
}

std::vector<float> noise (int numSamples, float level, juce::int64 seed = 7)
{
    const auto buffer = vorn::test::makeNoise (numSamples, level, seed);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples };
}

FilterParameters onlyLowCut (float hz) { return { true, false, hz, 20000.0f }; }
FilterParameters onlyHighCut (float hz) { return { false, true, 10.0f, hz }; }

/** Small-signal gain of a stage at one frequency: a second of sine, measured on its second half,
    long after every glide has ended. */
float gainDb (double sampleRate, const FilterParameters& p, float resonance, float frequencyHz)
{
    FilterStage stage;
    stage.prepare (sampleRate, blockSize);
    stage.setParameters (p, resonance);

    const int n = (int) sampleRate;
    const auto input = vorn::test::makeSine (sampleRate, frequencyHz, n, 0.01f);
    auto output = input;
    render (stage, output.getWritePointer (0), n);

    return vorn::test::rmsDb (output, 0, n / 2, n / 2) - vorn::test::rmsDb (input, 0, n / 2, n / 2);
}

float maxAbs (const std::vector<float>& samples)
{
    float largest = 0.0f;

    for (auto s : samples)
        largest = std::max (largest, std::abs (s));

    return largest;
}

bool allFinite (const std::vector<float>& samples)
{
    for (auto s : samples)
        if (! std::isfinite (s))
            return false;

    return true;
}
} // namespace

//==============================================================================
struct ResponseCase
{
    const char* name;
    double sampleRate;
    bool lowCut;
    float cutoffHz;
};

class FilterStageResponse : public testing::TestWithParam<ResponseCase> {};

// Both filters are 12 dB per octave: about -2 dB (High Cut) or -4 dB (Low Cut) at the cutoff,
// about -11 dB one octave past it, then 12 dB more for each octave, and flat far on the pass side.
TEST_P (FilterStageResponse, PassesFlatCutsAtTheCutoffAndFallsTwelveDecibelsPerOctave)
{
    const auto& c = GetParam();
    const auto p = c.lowCut ? onlyLowCut (c.cutoffHz) : onlyHighCut (c.cutoffHz);
    // Octaves away from the cutoff, towards the stop band.
    const auto at = [&] (float octaves) { return gainDb (c.sampleRate, p, 0.0f, c.cutoffHz * std::exp2 (c.lowCut ? -octaves : octaves)); };

    const auto passBand = at (-3.3f);
    const auto atCutoff = at (0.0f);
    const auto oneOctavePast = at (1.0f);
    const auto slope = at (2.0f) - at (3.0f);

    EXPECT_NEAR (passBand, 0.0f, 1.5f);
    EXPECT_GT (atCutoff, -5.5f);
    EXPECT_LT (atCutoff, -1.0f);
    EXPECT_GT (oneOctavePast, -15.0f);
    EXPECT_LT (oneOctavePast, -9.0f);
    EXPECT_NEAR (slope, 12.0f, 1.5f);
}

INSTANTIATE_TEST_SUITE_P (Cuts, FilterStageResponse,
                          testing::Values (ResponseCase { "HighCut1k_44k", 44100.0, false, 1000.0f },
                                           ResponseCase { "HighCut400_22k", 22050.0, false, 400.0f },
                                           ResponseCase { "HighCut2k_96k", 96000.0, false, 2000.0f },
                                           ResponseCase { "LowCut1k_44k", 44100.0, true, 1000.0f },
                                           ResponseCase { "LowCut200_48k", 48000.0, true, 200.0f },
                                           ResponseCase { "LowCut100_192k", 192000.0, true, 100.0f }),
                          [] (const auto& test) { return std::string (test.param.name); });

// The framework's ladder is stable at any cutoff above zero, also past Nyquist, so a cutoff is
// never lowered: at 32 kHz and 22.05 kHz the open High Cut (20 kHz) must sound as the framework's
// own ladder at 20 kHz does, not as one at just below Nyquist.
struct OpenCutCase
{
    const char* name;
    double sampleRate;
    float frequencyHz;
    float expectedDb; // what the framework's ladders at 10 Hz and 20 kHz give
};

class FilterStageOpenCuts : public testing::TestWithParam<OpenCutCase> {};

TEST_P (FilterStageOpenCuts, SoundAsTheFrameworksLaddersAtTheRequestedCutoffs)
{
    const auto& c = GetParam();

    juce::dsp::LadderFilter<float> lowCut, highCut;
    const juce::dsp::ProcessSpec spec { c.sampleRate, (juce::uint32) blockSize, 1 };

    for (auto* ladder : { &lowCut, &highCut })
    {
        ladder->prepare (spec);
        ladder->setDrive (1.0f);
        ladder->setResonance (0.0f);
    }

    lowCut.setMode (juce::dsp::LadderFilterMode::HPF12);
    lowCut.setCutoffFrequencyHz (10.0f);
    highCut.setMode (juce::dsp::LadderFilterMode::LPF12);
    highCut.setCutoffFrequencyHz (20000.0f);
    lowCut.reset();
    highCut.reset();

    const int n = (int) c.sampleRate;
    const auto input = vorn::test::makeSine (c.sampleRate, c.frequencyHz, n, 0.01f);
    auto output = input;
    juce::dsp::AudioBlock<float> block (output.getArrayOfWritePointers(), 1, (size_t) n);
    lowCut.process (juce::dsp::ProcessContextReplacing<float> (block));
    highCut.process (juce::dsp::ProcessContextReplacing<float> (block));
    const auto frameworkDb = vorn::test::rmsDb (output, 0, n / 2, n / 2) - vorn::test::rmsDb (input, 0, n / 2, n / 2);

    const auto stageDb = gainDb (c.sampleRate, { true, true, 10.0f, 20000.0f }, 0.0f, c.frequencyHz);
    EXPECT_NEAR (stageDb, frameworkDb, 0.01f);
    EXPECT_NEAR (stageDb, c.expectedDb, 0.05f);
}

INSTANTIATE_TEST_SUITE_P (Rates, FilterStageOpenCuts,
                          testing::Values (OpenCutCase { "TenKilohertzAt32k", 32000.0, 10000.0f, -0.76f },
                                           OpenCutCase { "TenKilohertzAt22k", 22050.0, 10000.0f, -5.4f },
                                           OpenCutCase { "TenKilohertzAt44k", 44100.0, 10000.0f, 2.04f }),
                          [] (const auto& test) { return std::string (test.param.name); });

// Drive lends the signal's filters resonance: a peak grows just below the High Cut's cutoff.
TEST (FilterStage, ResonanceRaisesAPeakBelowTheHighCut)
{
    const auto peakOverPassBand = [] (float resonance)
    {
        const auto p = onlyHighCut (1000.0f);
        return gainDb (48000.0, p, resonance, 707.0f) - gainDb (48000.0, p, resonance, 50.0f);
    };

    EXPECT_LT (peakOverPassBand (0.0f), 1.0f);
    EXPECT_GT (peakOverPassBand (0.2f), 5.0f);
}

//==============================================================================
namespace
{
struct FadeCase
{
    const char* name;
    double sampleRate;
    bool lowCut;
};

class FilterStageSwitch : public testing::TestWithParam<FadeCase> {};
} // namespace

// A signal that the filter removes completely once settled (DC for the Low Cut, a tone at Nyquist
// for the High Cut) shows the mixer's share directly: switching the filter off must bring the signal
// back along a straight 50 ms line, and switching it on must take it away along one.
TEST_P (FilterStageSwitch, FadesOverFiftyMillisecondsInsteadOfCutting)
{
    const auto& c = GetParam();
    constexpr float level = 0.5f;
    const auto on = c.lowCut ? onlyLowCut (1000.0f) : onlyHighCut (100.0f);
    auto off = on;
    (c.lowCut ? off.lowCutEnabled : off.hiCutEnabled) = false;

    const auto signal = [&] (int i) { return c.lowCut ? level : (i % 2 == 0 ? level : -level); };
    const int fade = fadeSamples (c.sampleRate);
    const int length = 2 * fade;

    FilterStage stage;
    stage.prepare (c.sampleRate, blockSize);
    std::vector<float> samples ((size_t) length);

    // Settle with the filter on: the signal is gone.
    stage.setParameters (on);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = signal (i);
    render (stage, samples);
    ASSERT_LT (std::abs (samples.back()), 1.0e-3f);

    for (const bool switchOn : { false, true })
    {
        stage.setParameters (switchOn ? on : off);

        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = signal (i);
        render (stage, samples);

        for (int i = 0; i < length; ++i)
        {
            const auto share = (float) juce::jmin (i + 1, fade) / (float) fade;
            const auto expected = level * (switchOn ? 1.0f - share : share);
            ASSERT_NEAR (std::abs (samples[(size_t) i]), expected, 2.0e-3f) << (switchOn ? "on" : "off") << ", sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Switches, FilterStageSwitch,
                          testing::Values (FadeCase { "LowCut_44k", 44100.0, true },
                                           FadeCase { "HighCut_44k", 44100.0, false },
                                           FadeCase { "LowCut_48k", 48000.0, true },
                                           FadeCase { "HighCut_96k", 96000.0, false }),
                          [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
// The engine filters both channels of its signal with one stage: each channel must come out
// exactly as from a one-channel stage of its own, while switches fade, cutoffs and resonance glide,
// a block breaks the prepared length and a transport jump resets the filters.
TEST (FilterStage, EachChannelOfAStereoStageSoundsLikeItsOwnStage)
{
    constexpr double sampleRate = 44100.0;
    constexpr int preparedBlock = 128;

    FilterStage stereo;
    std::array<FilterStage, 2> mono;
    stereo.prepare (sampleRate, preparedBlock, 2);

    for (auto& stage : mono)
        stage.prepare (sampleRate, preparedBlock);

    const auto input = vorn::test::makeNoise (20000, 0.7f, 11);
    auto together = input;
    auto apart = input;
    const int lengths[] = { 128, 1, 77, 300, 128, 5 };

    for (int start = 0, block = 0; start < input.getNumSamples(); ++block)
    {
        const FilterParameters p { block % 9 < 5, block % 13 < 8, 20.0f + 41.0f * (float) (block % 30),
                                   18000.0f - 400.0f * (float) (block % 40) };
        const auto resonance = 0.01f * (float) (block % 25);
        const auto length = juce::jmin (lengths[block % 6], input.getNumSamples() - start);

        if (block % 50 == 49)
        {
            stereo.reset();

            for (auto& stage : mono)
                stage.reset();
        }

        stereo.setParameters (p, resonance);
        float* channels[] = { together.getWritePointer (0, start), together.getWritePointer (1, start) };
        stereo.process (channels, 2, length);

        for (int ch = 0; ch < 2; ++ch)
        {
            mono[(size_t) ch].setParameters (p, resonance);
            mono[(size_t) ch].process (apart.getWritePointer (ch, start), length);
        }

        start += length;
    }

    EXPECT_GT (vorn::test::maxAbsDifference (together, input), 0.1f);
    EXPECT_EQ (vorn::test::maxAbsDifference (together, apart), 0.0f);
}

//==============================================================================
// A transport jump: the stage must sound exactly like a fresh one at the same settings, with no
// ringing from before and no glide still on its way from the old cutoffs and resonance.
TEST (FilterStage, ResetClearsTheFiltersAndEndsTheirGlides)
{
    constexpr double sampleRate = 48000.0;
    const FilterParameters settings { true, true, 300.0f, 3000.0f };

    FilterStage used;
    used.prepare (sampleRate, blockSize);
    used.setParameters ({ true, true, 60.0f, 12000.0f }, 0.0f);
    auto before = noise (24000, 0.8f, 3);
    render (used, before);
    used.setParameters (settings, 0.2f);
    auto partWay = noise (500, 0.8f, 4);
    render (used, partWay);
    used.reset();

    FilterStage fresh;
    fresh.prepare (sampleRate, blockSize);
    fresh.setParameters (settings, 0.2f);
    fresh.reset();

    auto fromUsed = noise (4800, 0.5f, 5);
    auto fromFresh = fromUsed;
    render (used, fromUsed);
    render (fresh, fromFresh);

    EXPECT_EQ (fromUsed, fromFresh);
}

TEST (FilterStage, ResetSilencesTheTailThatWouldOtherwiseRing)
{
    const auto tailAfterNoise = [] (bool resetFirst)
    {
        FilterStage stage;
        stage.prepare (44100.0, blockSize);
        stage.setParameters ({ true, true, 200.0f, 2000.0f }, 0.2f);
        auto loud = noise (44100, 0.9f);
        render (stage, loud);

        if (resetFirst)
            stage.reset();

        std::vector<float> silence (1024, 0.0f);
        render (stage, silence);
        return maxAbs (silence);
    };

    EXPECT_GT (tailAfterNoise (false), 1.0e-3f);
    EXPECT_EQ (tailAfterNoise (true), 0.0f);
}

// The switch fades belong to the mixers, which a transport jump leaves alone.
TEST (FilterStage, ResetLetsASwitchFadeCarryOn)
{
    constexpr double sampleRate = 44100.0;
    const int fade = fadeSamples (sampleRate);
    FilterStage stage;
    stage.prepare (sampleRate, blockSize);
    stage.setParameters (onlyLowCut (1000.0f));
    std::vector<float> dc (22050, 0.5f);
    render (stage, dc);

    stage.setParameters ({ false, false, 1000.0f, 20000.0f });
    std::vector<float> firstPart (1000, 0.5f);
    render (stage, firstPart);
    stage.reset();
    std::vector<float> rest (1000, 0.5f);
    render (stage, rest);

    // The dry share keeps climbing from where it was; the reset low cut only adds a short step.
    EXPECT_NEAR (firstPart.back(), 0.5f * 1000.0f / (float) fade, 2.0e-3f);
    EXPECT_NEAR (rest.back(), 0.5f * 2000.0f / (float) fade, 2.0e-3f);
}

//==============================================================================
struct ExtremeCase
{
    const char* name;
    FilterParameters parameters;
    float resonance;
};

class FilterStageExtremes : public testing::TestWithParam<std::tuple<double, ExtremeCase>> {};

// Whatever the owner hands over, at whatever sample rate, a loud signal must come out finite and
// bounded: cutoffs of zero or below would make the ladders unstable, and the top of the High Cut's
// range lies beyond Nyquist at 22.05 kHz.
TEST_P (FilterStageExtremes, StaysFiniteAndBounded)
{
    const auto [sampleRate, c] = GetParam();
    FilterStage stage;
    stage.prepare (sampleRate, blockSize);

    auto samples = noise ((int) sampleRate / 2, 4.0f, 11);
    samples[100] = 1.0e6f;
    samples[101] = -1.0e6f;

    // Back and forth between the extreme and the defaults, so glides run towards the extreme too.
    const FilterParameters defaults;

    for (int start = 0, block = 0; start < (int) samples.size(); start += blockSize, ++block)
    {
        if (block % 40 == 0)
            stage.setParameters (block % 80 == 0 ? c.parameters : defaults, block % 80 == 0 ? c.resonance : 0.0f);

        stage.process (samples.data() + start, juce::jmin (blockSize, (int) samples.size() - start));
    }

    EXPECT_TRUE (allFinite (samples));
    EXPECT_LT (maxAbs (std::vector<float> (samples.begin() + 200, samples.end())), 100.0f);
}

namespace
{
constexpr auto infinity = std::numeric_limits<float>::infinity();
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

const ExtremeCase extremeCases[] = {
    { "WidestOpenWithDriveResonance", { true, true, 10.0f, 20000.0f }, 0.2f },
    { "CrossedTopLowCutBottomHighCut", { true, true, 3000.0f, 100.0f }, 0.2f },
    { "FullResonance", { true, true, 10.0f, 20000.0f }, 1.0f },
    { "ZeroAndNegativeCutoffs", { true, true, 0.0f, -500.0f }, 0.0f },
    { "CutoffsFarBeyondNyquist", { true, true, 1.0e6f, infinity }, 0.2f },
    { "NotANumberEverywhere", { true, true, notANumber, notANumber }, notANumber },
    { "ResonanceOutOfRange", { true, true, 100.0f, 5000.0f }, 7.0f },
};
} // namespace

INSTANTIATE_TEST_SUITE_P (Rates, FilterStageExtremes,
                          testing::Combine (testing::Values (22050.0, 44100.0, 96000.0, 192000.0),
                                            testing::ValuesIn (extremeCases)),
                          [] (const auto& test)
                          {
                              return std::string (std::get<1> (test.param).name) + "_"
                                     + std::to_string ((int) std::get<0> (test.param));
                          });

// A non-finite sample would be carried in the ladders' memory for good (and indexes the framework's
// saturation table out of range); it is taken as silence instead.
TEST (FilterStage, NonFiniteInputIsTakenAsSilence)
{
    FilterStage stage;
    stage.prepare (44100.0, blockSize);
    stage.setParameters ({ true, true, 100.0f, 5000.0f }, 0.2f);
    auto samples = noise (4096, 0.5f);
    auto silenced = samples;
    samples[10] = notANumber;
    samples[300] = infinity;
    samples[301] = -infinity;
    silenced[10] = silenced[300] = silenced[301] = 0.0f;

    FilterStage reference;
    reference.prepare (44100.0, blockSize);
    reference.setParameters ({ true, true, 100.0f, 5000.0f }, 0.2f);
    render (stage, samples);
    render (reference, silenced);

    EXPECT_TRUE (allFinite (samples));
    EXPECT_EQ (samples, silenced);
}

//==============================================================================
// The host promises blocks no longer than the prepared maximum; one that breaks the promise must
// still come out as if it had been split.
TEST (FilterStage, ABlockLongerThanPreparedSoundsLikeItsPieces)
{
    const FilterParameters p { true, false, 500.0f, 20000.0f };
    FilterStage whole, pieces;

    for (auto* stage : { &whole, &pieces })
    {
        stage->prepare (48000.0, 64);
        stage->setParameters (p, 0.1f);
    }

    auto fromWhole = noise (1000, 0.5f);
    auto fromPieces = fromWhole;
    whole.process (fromWhole.data(), (int) fromWhole.size());
    render (pieces, fromPieces, 64);

    EXPECT_EQ (fromWhole, fromPieces);
}

TEST (FilterStage, PassesTheSignalUntouchedBeforeItIsPrepared)
{
    FilterStage stage;
    stage.setParameters ({ true, true, 1000.0f, 2000.0f });
    const auto input = noise (512, 0.5f);
    auto samples = input;
    stage.process (samples.data(), (int) samples.size());

    EXPECT_EQ (samples, input);
}

// The audio thread's share of the stage: parameters every block, switches, cutoffs and resonance
// always on the move, blocks of every length up to the prepared maximum.
TEST (FilterStage, ProcessesWithoutAllocatingOrLocking)
{
    FilterStage stage;
    stage.prepare (44100.0, 512);
    auto samples = noise (512, 0.5f);

    vorn::test::ScopedRealtimeCheck check;

    for (int block = 0; block < 400; ++block)
    {
        const FilterParameters p { block % 7 < 4, block % 5 < 3, 10.0f + 37.0f * (float) (block % 80),
                                   20000.0f - 150.0f * (float) (block % 120) };
        stage.setParameters (p, 0.0005f * (float) (block % 400));
        stage.process (samples.data(), 1 + (block * 37) % 512);

        if (block % 100 == 99)
            stage.reset();
    }

    const auto v = check.violations();
    EXPECT_TRUE (v.none()) << vorn::test::describe (v);
}
