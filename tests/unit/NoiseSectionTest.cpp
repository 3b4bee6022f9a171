// The noise section: its crossfades, its level floor, the envelope that makes it follow the music,
// its pass through its own cuts and the main ones, the recordings resuming where they stopped, and
// the whole plug-in running it without allocating and sharing one decoding of the recordings.
#include "effect/processor/NoiseSample.h"
#include "effect/processor/NoiseSection.h"
#include "effect/processor/VornAudioProcessor.h"

#include "ProcessorHarness.h"
#include "RealtimeGuard.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using bv::Vorn::FilterParameters;
using bv::Vorn::FilterStage;
using bv::Vorn::NoiseParameters;
using bv::Vorn::NoiseSection;

namespace
{
constexpr int vinylMode = 0;
constexpr int tapeMode = 1;
constexpr int crackleMode = 2;

// Every ramp of the section lasts 10 ms: (int) (0.01 x sample rate) samples.
int rampSamples (double sampleRate) { return (int) (0.01 * sampleRate); }

/** Audible noise of one source at 0 dB, open cuts, no envelope, and a crackle density of 0, which
    keeps the crackle silent unless the crackle is what is asked for. */
NoiseParameters noiseOf (int mode, float densityPercent = 0.0f)
{
    NoiseParameters p;
    p.enabled = true;
    p.gainDb = 0.0f;
    p.mode = mode;
    p.vinylType = 0;
    p.tapeType = 0;
    p.densityPercent = densityPercent;
    p.lowCutHz = 10.0f;
    p.hiCutHz = 20000.0f;
    p.envelope = false;
    return p;
}

NoiseParameters withCuts (NoiseParameters p, float lowCutHz, float hiCutHz)
{
    p.lowCutHz = lowCutHz;
    p.hiCutHz = hiCutHz;
    return p;
}

FilterParameters mainFilters (bool lowCutOn, float lowCutHz, bool hiCutOn, float hiCutHz)
{
    FilterParameters f;
    f.lowCutEnabled = lowCutOn;
    f.hiCutEnabled = hiCutOn;
    f.lowCutHz = lowCutHz;
    f.hiCutHz = hiCutHz;
    return f;
}

// Both main cuts switched off: their stages pass the noise sample for sample.
FilterParameters mainFiltersOff() { return mainFilters (false, 10.0f, false, 20000.0f); }

juce::AudioBuffer<float> silence (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    return buffer;
}

/** A section and the main-path filter stages it runs its noise through, driven as the engine
    drives them: the parameters handed over before every block. The settings given here apply
    before the prepare step, so every ramp starts settled. */
struct Rig
{
    Rig (double rate, int block, const NoiseParameters& p, const FilterParameters& main = mainFiltersOff())
        : sampleRate (rate), blockSize (block), parameters (p)
    {
        section.setSeed (11);
        section.setParameters (p);
        section.prepare (sampleRate, blockSize);

        mainPath.setParameters (main);
        mainPath.prepare (sampleRate, blockSize, FilterStage::maxChannels);
    }

    /** The input with the noise added, processed in blocks of the given sizes (cycled). */
    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input, std::vector<int> blockSizes = {})
    {
        if (blockSizes.empty())
            blockSizes = { blockSize };

        auto output = input;
        size_t next = 0;

        for (int start = 0; start < output.getNumSamples();)
        {
            const auto length = juce::jmin (blockSizes[next++ % blockSizes.size()], output.getNumSamples() - start);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
            section.setParameters (parameters);
            section.process (block, mainPath);
            start += length;
        }

        return output;
    }

    /** The noise alone. */
    juce::AudioBuffer<float> noise (int numSamples) { return process (silence (numSamples)); }

    double sampleRate;
    int blockSize;
    NoiseParameters parameters;
    NoiseSection section;
    FilterStage mainPath;
};

juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    auto result = a;

    for (int ch = 0; ch < result.getNumChannels(); ++ch)
        result.addFrom (ch, 0, b, ch, 0, b.getNumSamples(), -1.0f);

    return result;
}

float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    return buffer.getRMSLevel (channel, start, length);
}

bool allZero (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (buffer.findMinMax (ch, 0, buffer.getNumSamples()) != juce::Range<float>())
            return false;

    return true;
}

//==============================================================================
struct FadeCase
{
    const char* name;
    double sampleRate;
    NoiseParameters before, after;
    bool fadesIn; // else it fades out
};

class NoiseSectionFade : public testing::TestWithParam<FadeCase> {};
} // namespace

// A change of mode, switch or level glides linearly over 10 ms. Measured against a section that
// plays the audible side all along: in short windows, the faded noise is the steady noise times
// the ramp. The tape is the source: quiet enough that the filters are linear. A low cut of 1 kHz
// keeps the filters' memory short next to the ramp.
TEST_P (NoiseSectionFade, GlidesOverTenMilliseconds)
{
    const auto& c = GetParam();
    constexpr int block = 32;
    constexpr int switchAt = 128 * block;
    const auto rate = c.sampleRate;
    const auto ramp = rampSamples (rate);
    const auto total = switchAt + ramp + (int) (0.03 * rate);

    Rig steady (rate, block, c.fadesIn ? c.after : c.before);
    Rig switching (rate, block, c.before);

    const auto reference = steady.noise (total);
    auto faded = switching.noise (switchAt);
    switching.parameters = c.after;
    const auto rest = switching.noise (total - switchAt);
    faded.setSize (2, total, true);

    for (int ch = 0; ch < 2; ++ch)
        faded.copyFrom (ch, switchAt, rest, ch, 0, total - switchAt);

    for (int ch = 0; ch < 2; ++ch)
    {
        // Before the change: the same noise, or none.
        const auto peakBefore = difference (reference, faded).getMagnitude (ch, 0, switchAt);
        EXPECT_EQ (c.fadesIn ? faded.getMagnitude (ch, 0, switchAt) : peakBefore, 0.0f);

        for (const auto share : { 0.25, 0.5, 0.75 })
        {
            const auto width = ramp / 10;
            const auto start = switchAt + (int) (share * ramp) - width / 2;
            const auto ratio = rms (faded, ch, start, width) / rms (reference, ch, start, width);
            EXPECT_NEAR (ratio, c.fadesIn ? share : 1.0 - share, 0.05) << "channel " << ch << " at " << share;
        }

        // 5 ms after the ramp's end the change is complete.
        const auto start = switchAt + ramp + (int) (0.005 * rate);
        const auto ratio = rms (faded, ch, start, total - start) / rms (reference, ch, start, total - start);
        EXPECT_NEAR (ratio, c.fadesIn ? 1.0f : 0.0f, 0.003f) << "channel " << ch;
    }
}

namespace
{
NoiseParameters switchedOff (NoiseParameters p) { p.enabled = false; return p; }
NoiseParameters atLevel (NoiseParameters p, float db) { p.gainDb = db; return p; }

const NoiseParameters tapeNoise = withCuts (noiseOf (tapeMode), 1000.0f, 20000.0f);
const NoiseParameters silentCrackle = withCuts (noiseOf (crackleMode, 0.0f), 1000.0f, 20000.0f);
} // namespace

INSTANTIATE_TEST_SUITE_P (Changes, NoiseSectionFade,
                          testing::Values (FadeCase { "ModeAwayFromTape", 44100.0, tapeNoise, silentCrackle, false },
                                           FadeCase { "ModeToTape", 48000.0, silentCrackle, tapeNoise, true },
                                           FadeCase { "ModeToTapeAt96k", 96000.0, silentCrackle, tapeNoise, true },
                                           FadeCase { "SwitchedOff", 48000.0, tapeNoise, switchedOff (tapeNoise), false },
                                           FadeCase { "SwitchedOn", 44100.0, switchedOff (tapeNoise), tapeNoise, true },
                                           FadeCase { "LevelUpFromTheFloor", 48000.0, atLevel (tapeNoise, -60.0f), tapeNoise, true }),
                          [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
struct LevelCase
{
    const char* name;
    bool enabled;
    float gainDb;
    float gain; // relative to 0 dB
};

class NoiseSectionLevel : public testing::TestWithParam<LevelCase> {};

// The level is 10^(dB / 20) down to the floor of -60 dB; at or below the floor, or switched off,
// the section adds nothing at all.
TEST_P (NoiseSectionLevel, FollowsTheDecibelsDownToSilenceAtMinusSixty)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int n = 24000;

    auto p = noiseOf (tapeMode);
    Rig unity (rate, 256, p);
    p.enabled = c.enabled;
    p.gainDb = c.gainDb;
    Rig rig (rate, 256, p);

    const auto reference = unity.noise (n);
    const auto noise = rig.noise (n);

    if (c.gain == 0.0f)
    {
        EXPECT_TRUE (allZero (noise));
        return;
    }

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (rms (noise, ch, 0, n) / rms (reference, ch, 0, n), c.gain, 1.0e-4f * c.gain) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P (Levels, NoiseSectionLevel,
                          testing::Values (LevelCase { "MinusInfinity", true, -145.0f, 0.0f },
                                           LevelCase { "AtTheFloor", true, -60.0f, 0.0f },
                                           LevelCase { "JustAboveTheFloor", true, -59.9f, 0.0010115795f },
                                           LevelCase { "Quiet", true, -20.0f, 0.1f },
                                           LevelCase { "Unity", true, 0.0f, 1.0f },
                                           LevelCase { "Loudest", true, 24.0f, 15.848932f },
                                           LevelCase { "SwitchedOff", false, 0.0f, 0.0f },
                                           LevelCase { "NotANumber", true, std::numeric_limits<float>::quiet_NaN(), 0.0f }),
                          [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
namespace
{
constexpr double envelopeRate = 48000.0;

juce::AudioBuffer<float> sineThenSilenceThenSine (float level)
{
    const auto second = (int) envelopeRate;
    auto input = vorn::test::makeSine (envelopeRate, 1000.0f, 9 * second, level);
    input.clear (3 * second, 3 * second);
    return input;
}

float levelDb (const juce::AudioBuffer<float>& buffer, double fromSeconds, double toSeconds)
{
    const auto start = (int) (fromSeconds * envelopeRate);
    return vorn::test::rmsDb (buffer, 0, start, (int) (toSeconds * envelopeRate) - start);
}
} // namespace

// With the envelope on, the noise takes the level of the music: the RMS of the signal raised by
// 12 dB, rising and falling slowly. It dies away when the music stops and returns with it.
TEST (NoiseSectionEnvelope, FollowsTheLevelOfTheMusic)
{
    constexpr float level = 0.05f; // 12 dB up it stays below the limiter
    const auto input = sineThenSilenceThenSine (level);

    auto p = noiseOf (tapeMode);
    Rig plain (envelopeRate, 256, p);
    p.envelope = true;
    Rig following (envelopeRate, 256, p);

    const auto reference = difference (plain.process (input), input);
    const auto noise = difference (following.process (input), input);

    const auto expected = juce::Decibels::gainToDecibels (4.0f * level / std::sqrt (2.0f));
    const auto plateau = levelDb (noise, 2.0, 3.0) - levelDb (reference, 2.0, 3.0);
    EXPECT_NEAR (plateau, expected, 0.5f);

    // The music stops at 3 s: the noise fades rather than stops, and is gone two seconds later.
    EXPECT_GT (levelDb (noise, 3.0, 3.1) - levelDb (reference, 3.0, 3.1), expected - 6.0f);
    EXPECT_LT (levelDb (noise, 5.0, 6.0) - levelDb (reference, 5.0, 6.0), expected - 40.0f);

    // It comes back with the music.
    EXPECT_NEAR (levelDb (noise, 8.0, 9.0) - levelDb (reference, 8.0, 9.0), expected, 0.5f);
}

TEST (NoiseSectionEnvelope, SilentMusicSilencesTheNoise)
{
    auto p = noiseOf (vinylMode);
    p.envelope = true;
    Rig rig (envelopeRate, 256, p);

    EXPECT_TRUE (allZero (rig.noise ((int) envelopeRate)));
}

struct LimiterCase
{
    const char* name;
    float inputPeak;
    float lowestDb, highestDb; // of the noise with the envelope, against the noise without
};

class NoiseSectionLimiter : public testing::TestWithParam<LimiterCase> {};

// Loud music does not push the noise past its own level: once the raised signal reaches full
// scale the limiter holds it there, and the envelope settles just below 0 dB however loud the
// music gets. Below that the envelope is the RMS of the raised signal.
TEST_P (NoiseSectionLimiter, CapsTheEnvelopeNearFullScale)
{
    const auto& c = GetParam();
    const auto n = (int) (2 * envelopeRate);
    const auto input = vorn::test::makeSine (envelopeRate, 1000.0f, n, c.inputPeak);

    auto p = noiseOf (tapeMode);
    Rig plain (envelopeRate, 256, p);
    p.envelope = true;
    Rig following (envelopeRate, 256, p);

    const auto reference = difference (plain.process (input), input);
    const auto noise = difference (following.process (input), input);
    const auto level = levelDb (noise, 1.0, 2.0) - levelDb (reference, 1.0, 2.0);
    EXPECT_GE (level, c.lowestDb);
    EXPECT_LE (level, c.highestDb);
}

INSTANTIATE_TEST_SUITE_P (Levels, NoiseSectionLimiter,
                          testing::Values (LimiterCase { "WellBelowTheLimiter", 0.01f, -31.5f, -30.5f }, // 0.04 / sqrt 2
                                           LimiterCase { "BelowTheLimiter", 0.05f, -17.5f, -16.5f },     // 0.2 / sqrt 2
                                           LimiterCase { "HalfScale", 0.5f, -2.0f, 0.0f },
                                           LimiterCase { "FullScale", 1.0f, -2.0f, 0.0f },
                                           LimiterCase { "FarAboveFullScale", 8.0f, -2.0f, 0.0f }),
                          [] (const auto& test) { return std::string (test.param.name); });

// A sample that is not a number must not leave the detectors stuck: the noise keeps following.
TEST (NoiseSectionEnvelope, RecoversFromANonFiniteSample)
{
    const auto clean = sineThenSilenceThenSine (0.05f);
    auto damaged = clean;
    damaged.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    damaged.setSample (1, 1001, std::numeric_limits<float>::infinity());

    auto p = noiseOf (tapeMode);
    p.envelope = true;
    Rig cleanRig (envelopeRate, 256, p);
    Rig damagedRig (envelopeRate, 256, p);

    const auto expected = cleanRig.process (clean);
    auto output = damagedRig.process (damaged);
    output.setSample (0, 1000, 0.0f);
    output.setSample (1, 1001, 0.0f);

    EXPECT_TRUE (vorn::test::allFinite (output));
    EXPECT_NEAR (levelDb (difference (output, damaged), 2.0, 3.0), levelDb (difference (expected, clean), 2.0, 3.0), 0.1f);
}

//==============================================================================
struct CutCase
{
    const char* name;
    float noiseLowCutHz, noiseHiCutHz;
    FilterParameters main;
    bool lowsCut, highsCut;
};

class NoiseSectionCuts : public testing::TestWithParam<CutCase> {};

// The noise passes its own Low Cut and High Cut and then the main ones: each of them takes the
// band it cuts out of the noise, and leaves the band it does not. Continuous crackle (pink noise)
// is the source; bands are measured against a section with every cut open. (The ladder's low cut
// lifts its passband by up to 1.6 dB, most at its lowest cutoffs, hence the 2 dB allowance.)
TEST_P (NoiseSectionCuts, TakeTheirBandsOutOfTheNoise)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int n = 1 << 17;

    Rig open (rate, 512, noiseOf (crackleMode, 100.0f));
    Rig cut (rate, 512, withCuts (noiseOf (crackleMode, 100.0f), c.noiseLowCutHz, c.noiseHiCutHz), c.main);
    const auto reference = open.noise (n);
    const auto noise = cut.noise (n);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto band = [&] (float low, float high)
        {
            return vorn::test::bandLevelDb (noise.getReadPointer (ch), n, rate, low, high)
                 - vorn::test::bandLevelDb (reference.getReadPointer (ch), n, rate, low, high);
        };

        const auto lows = band (100.0f, 200.0f);
        const auto highs = band (8000.0f, 12000.0f);

        if (c.lowsCut)
            EXPECT_LT (lows, -20.0f) << "channel " << ch;
        else
            EXPECT_NEAR (lows, 0.0f, 2.0f) << "channel " << ch;

        if (c.highsCut)
            EXPECT_LT (highs, -20.0f) << "channel " << ch;
        else
            EXPECT_NEAR (highs, 0.0f, 2.0f) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (Cuts, NoiseSectionCuts,
                          testing::Values (CutCase { "NoiseLowCut", 2000.0f, 20000.0f, mainFiltersOff(), true, false },
                                           CutCase { "NoiseHighCut", 10.0f, 1000.0f, mainFiltersOff(), false, true },
                                           CutCase { "MainLowCut", 10.0f, 20000.0f, mainFilters (true, 2000.0f, false, 20000.0f), true, false },
                                           CutCase { "MainHighCut", 10.0f, 20000.0f, mainFilters (false, 10.0f, true, 1000.0f), false, true },
                                           CutCase { "NoiseLowCutAndMainHighCut", 2000.0f, 20000.0f, mainFilters (false, 10.0f, true, 1000.0f), true, true }),
                          [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
// Only the selected recording of each kind plays (in every mode); the other stands still and
// resumes where it stopped when it is chosen again.
TEST (NoiseSection, EachRecordingResumesWhereItStopped)
{
    constexpr double rate = 44100.0; // a step that is not a whole number of frames
    constexpr int block = 512;
    Rig rig (rate, block, noiseOf (vinylMode));

    const int vinylTypes[] = { 0, 0, 0, 1, 1, 0 };
    const int tapeTypes[] = { 1, 0, 0, 0, 1, 1 };
    int vinylBlocks[2] = {}, tapeBlocks[2] = {};

    for (size_t i = 0; i < std::size (vinylTypes); ++i)
    {
        rig.parameters.vinylType = vinylTypes[i];
        rig.parameters.tapeType = tapeTypes[i];
        rig.noise (block);
        ++vinylBlocks[vinylTypes[i]];
        ++tapeBlocks[tapeTypes[i]];
    }

    const auto expectedPosition = [] (const bv::Vorn::NoiseSamplePlayer& player, int blocks)
    {
        return std::fmod (blocks * block * player.getStep(), (double) player.getSample()->buffer.getNumSamples());
    };

    for (int type = 0; type < 2; ++type)
    {
        const auto& vinyl = rig.section.getVinylPlayer (type);
        const auto& tape = rig.section.getTapePlayer (type);
        EXPECT_NEAR (vinyl.getPosition(), expectedPosition (vinyl, vinylBlocks[type]), 1.0e-6) << "vinyl " << type;
        EXPECT_NEAR (tape.getPosition(), expectedPosition (tape, tapeBlocks[type]), 1.0e-6) << "tape " << type;
    }
}

// The section works sample by sample: how the stream is cut into blocks changes nothing, also
// while every ramp moves and for blocks longer than prepared.
TEST (NoiseSection, OutputDoesNotDependOnTheBlockSize)
{
    constexpr double rate = 48000.0;
    constexpr int prepared = 256;
    const auto input = vorn::test::makeNoise ((int) rate / 2, 0.3f, 4);

    auto moving = withCuts (noiseOf (crackleMode, 60.0f), 300.0f, 7000.0f);
    moving.envelope = true;
    moving.gainDb = -6.0f;

    const auto render = [&] (std::vector<int> sizes)
    {
        Rig rig (rate, prepared, noiseOf (vinylMode), mainFilters (true, 100.0f, true, 9000.0f));
        rig.parameters = moving; // every ramp starts with the first block
        return rig.process (input, sizes);
    };

    const auto reference = render ({ prepared });
    ASSERT_TRUE (vorn::test::allFinite (reference));
    ASSERT_GT (vorn::test::maxAbsDifference (reference, input), 0.0f);

    juce::Random random (8);
    std::vector<int> randomSizes;

    for (int i = 0; i < 300; ++i)
        randomSizes.push_back (1 + random.nextInt (prepared));

    const std::pair<const char*, std::vector<int>> patterns[] = {
        { "1", { 1 } }, { "37", { 37 } }, { "random", randomSizes }, { "longer than prepared", { 1000, 3 * prepared + 5 } },
    };

    for (const auto& [name, sizes] : patterns)
        EXPECT_EQ (vorn::test::maxAbsDifference (render (sizes), reference), 0.0f) << name;
}

TEST (NoiseSection, LeavesBlocksAloneBeforePrepare)
{
    NoiseSection section;
    FilterStage mainPath;
    section.setParameters (noiseOf (vinylMode));

    const auto input = vorn::test::makeNoise (256, 0.5f, 3);
    auto block = input;
    section.process (block, mainPath);

    EXPECT_EQ (vorn::test::maxAbsDifference (block, input), 0.0f);
}

// The noise is stereo; a mono block gets the left noise, and channels past the second none.
TEST (NoiseSection, AddsItsTwoChannelsToBlocksOfAnyWidth)
{
    constexpr int n = 4096;
    const auto stereo = Rig (48000.0, 512, noiseOf (vinylMode)).noise (n);

    for (const int width : { 1, 3 })
    {
        Rig rig (48000.0, 512, noiseOf (vinylMode));
        juce::AudioBuffer<float> block (width, n);
        block.clear();
        rig.section.process (block, rig.mainPath);

        for (int ch = 0; ch < width; ++ch)
        {
            for (int i = 0; i < n; ++i)
            {
                const auto expected = ch < 2 ? stereo.getSample (ch, i) : 0.0f;
                ASSERT_EQ (block.getSample (ch, i), expected) << width << " channels, channel " << ch << ", sample " << i;
            }
        }
    }
}

//==============================================================================
namespace
{
using CacheHolder = juce::SharedResourcePointer<bv::Vorn::NoiseSampleCache>;
} // namespace

class NoiseInThePlugin : public testing::TestWithParam<int> {};

// The plug-in's audio callback, noise on in the mode under test with the envelope, while the
// noise's parameters and the main cuts move before every block: no allocation, no lock, no
// number that is not finite.
TEST_P (NoiseInThePlugin, NeverAllocatesOrBlocks)
{
    using vorn::test::setParameter;

    bv::Vorn::VornAudioProcessor processor;
    setParameter (processor, "noiseModeParamID", (float) GetParam());
    setParameter (processor, "noiseEnvelope", 1.0f);
    setParameter (processor, "noiseGain", -6.0f);
    processor.prepareToPlay (48000.0, 512);

    const auto input = vorn::test::makeNoise (512, 0.5f, 6);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (12);
    vorn::test::RealtimeViolations seen;

    for (int i = 0; i < 300; ++i)
    {
        setParameter (processor, "noiseGain", -70.0f + 80.0f * random.nextFloat());
        setParameter (processor, "noiseDensityParamID", 100.0f * random.nextFloat());
        setParameter (processor, "noiseLowCut", 10.0f + 2000.0f * random.nextFloat());
        setParameter (processor, "noiseHiCut", 1000.0f + 19000.0f * random.nextFloat());
        setParameter (processor, "vinylTypeParamID", (float) (i / 7 % 2));
        setParameter (processor, "tapeTypeParamID", (float) (i / 5 % 2));
        setParameter (processor, "noiseEnabled", i % 40 < 30 ? 1.0f : 0.0f);
        setParameter (processor, "lowCut", 10.0f + 500.0f * random.nextFloat());
        setParameter (processor, "hiCutEnabled", i % 60 < 40 ? 1.0f : 0.0f);

        const int length = 1 + random.nextInt (512);
        block.setSize (2, length, false, false, true);

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, 0, length);

        {
            vorn::test::ScopedRealtimeCheck check;
            processor.processBlock (block, midi);
            const auto v = check.violations();
            seen.allocations += v.allocations;
            seen.deallocations += v.deallocations;
            seen.blockingCalls += v.blockingCalls;

            if (seen.firstViolation.empty())
                seen.firstViolation = v.firstViolation;
        }

        ASSERT_TRUE (vorn::test::allFinite (block)) << "block " << i;
    }

    EXPECT_TRUE (seen.none()) << vorn::test::describe (seen);
}

INSTANTIATE_TEST_SUITE_P (Modes, NoiseInThePlugin, testing::Values (vinylMode, tapeMode, crackleMode),
                          [] (const auto& test) { return std::string (test.param == vinylMode ? "Vinyl" : test.param == tapeMode ? "Tape" : "Crackling"); });

// The noise reaches the plug-in's output, and a switched-off section adds nothing to it.
TEST (NoiseInThePlugin, ReachesTheOutput)
{
    using vorn::test::setParameter;

    for (const bool enabled : { true, false })
    {
        bv::Vorn::VornAudioProcessor processor;
        setParameter (processor, "noiseEnabled", enabled ? 1.0f : 0.0f);
        setParameter (processor, "noiseGain", 0.0f);
        setParameter (processor, "noiseModeParamID", (float) tapeMode);
        processor.prepareToPlay (48000.0, 512);

        const auto output = vorn::test::render (processor, silence (48000), { 512 });

        if (enabled)
            EXPECT_GT (vorn::test::rmsDb (output, 0, 24000, 24000), -80.0f);
        else
            EXPECT_TRUE (allZero (output));
    }
}

// Each plug-in instance holds five uses of the recording cache (the section's own and one per
// player); the second instance finds the recordings decoded, and the last one frees them.
TEST (NoiseInThePlugin, TwoInstancesDecodeTheRecordingsOnce)
{
    {
        CacheHolder probe;
        ASSERT_EQ (probe.getReferenceCount(), 1) << "another test left a holder alive";
    }

    {
        bv::Vorn::VornAudioProcessor first, second;
        CacheHolder probe;
        EXPECT_EQ (probe.getReferenceCount(), 11);
        EXPECT_EQ (probe->getNumSamples(), 4);

        for (int type = 0; type < 2; ++type)
        {
            for (const auto* players : { &first.effectProcessor.noise, &second.effectProcessor.noise })
            {
                ASSERT_NE (players->getVinylPlayer (type).getSample(), nullptr);
                EXPECT_GT (players->getVinylPlayer (type).getSample()->buffer.getNumSamples(), 0);
                EXPECT_GT (players->getTapePlayer (type).getSample()->buffer.getNumSamples(), 0);
            }

            EXPECT_EQ (first.effectProcessor.noise.getVinylPlayer (type).getSample(),
                       second.effectProcessor.noise.getVinylPlayer (type).getSample());
            EXPECT_EQ (first.effectProcessor.noise.getTapePlayer (type).getSample(),
                       second.effectProcessor.noise.getTapePlayer (type).getSample());
        }
    }

    CacheHolder afterwards;
    EXPECT_EQ (afterwards.getReferenceCount(), 1);
    EXPECT_EQ (afterwards->getNumSamples(), 0);
}
