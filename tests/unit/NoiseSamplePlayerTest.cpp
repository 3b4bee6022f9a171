// Looping a recording at the host's rate: exact at 48 kHz, no drift elsewhere, silence instead of a
// bad read when the recording is missing or damaged, nothing forbidden on the audio thread.
#include "effect/processor/NoiseSample.h"
#include "effect/processor/NoiseSamplePlayer.h"

#include "RealtimeGuard.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using bv::Vorn::NoiseSampleCache;
using bv::Vorn::NoiseSamplePlayer;

namespace
{
// Plays `numSamples` in blocks of `blockSize` into one long buffer.
juce::AudioBuffer<float> play (NoiseSamplePlayer& player, int numSamples, int blockSize, int channels = 2)
{
    juce::AudioBuffer<float> result (channels, numSamples);
    juce::AudioBuffer<float> block (channels, blockSize);

    for (int done = 0; done < numSamples;)
    {
        const auto n = std::min (blockSize, numSamples - done);
        block.setSize (channels, n, false, false, true);
        player.process (block);

        for (int ch = 0; ch < channels; ++ch)
            result.copyFrom (ch, done, block, ch, 0, n);

        done += n;
    }

    return result;
}

const juce::AudioBuffer<float>& recordingOf (const NoiseSamplePlayer& player)
{
    return player.getSample()->buffer;
}

// The recording read at a fractional frame, as the player is meant to read it.
float interpolated (const juce::AudioBuffer<float>& recording, int channel, double position)
{
    const auto frames = recording.getNumSamples();
    const auto k = (int) position;
    const auto f = (float) (position - k);
    const auto a = recording.getSample (channel, k % frames);
    const auto b = recording.getSample (channel, (k + 1) % frames);
    return a + (b - a) * f;
}

// A WAV file written by hand, so that each field can be wrong on purpose.
juce::MemoryBlock makeWav (int formatTag, int channels, int bits, const juce::MemoryBlock& frameBytes,
                           juce::uint32 claimedDataBytes)
{
    juce::MemoryOutputStream out;
    const auto blockAlign = channels * bits / 8;
    out.write ("RIFF", 4);
    out.writeInt ((int) (4 + 24 + 8 + frameBytes.getSize()));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort ((short) formatTag);
    out.writeShort ((short) channels);
    out.writeInt (48000);
    out.writeInt (48000 * blockAlign);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) claimedDataBytes);
    out << frameBytes;
    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf (std::initializer_list<float> samples)
{
    juce::MemoryOutputStream out;

    for (auto s : samples)
        out.writeFloat (s);

    return out.getMemoryBlock();
}

juce::MemoryBlock pcm24 (int numBytes)
{
    juce::MemoryBlock frames ((size_t) numBytes);

    for (int i = 0; i < numBytes; ++i)
        frames[(size_t) i] = (char) (i * 37);

    return frames;
}

const NoiseSampleCache::Recording allRecordings[] = {
    NoiseSampleCache::vinylA, NoiseSampleCache::vinylB, NoiseSampleCache::reelTape, NoiseSampleCache::chromeTape,
};

std::string nameOf (const ::testing::TestParamInfo<NoiseSampleCache::Recording>& testInfo)
{
    return juce::String (testInfo.param.resourceName).upToFirstOccurrenceOf ("_", false, false).toStdString();
}
} // namespace

class NoiseSamplePlayerAt48kHz : public ::testing::TestWithParam<NoiseSampleCache::Recording> {};

// Step 1, no interpolation: sample for sample the recording times the gain, looping at its end.
TEST_P (NoiseSamplePlayerAt48kHz, PlaysTheRecordingTimesItsGain)
{
    NoiseSamplePlayer player;
    NoiseSampleCache::load (player, GetParam().resourceName, GetParam().gain);
    player.prepare (48000.0);

    const auto& recording = recordingOf (player);
    const auto frames = recording.getNumSamples();
    ASSERT_GT (frames, 0);

    const auto length = frames + 20000; // well across the loop point
    const auto output = play (player, length, 997);
    int mismatches = 0;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            if (output.getSample (ch, i) != recording.getSample (ch, i % frames) * GetParam().gain)
                ++mismatches;

    EXPECT_EQ (mismatches, 0);
    EXPECT_EQ (player.getPosition(), (double) (length % frames));
}

INSTANTIATE_TEST_SUITE_P (Recordings, NoiseSamplePlayerAt48kHz, ::testing::ValuesIn (allRecordings), nameOf);

class NoiseSamplePlayerAtHostRate : public ::testing::TestWithParam<int> {};

// A minute of playback: the position is where rate / host rate puts it, to a thousandth of a
// frame, and the next block reads the recording there.
TEST_P (NoiseSamplePlayerAtHostRate, AdvancesByRateRatioWithoutDrift)
{
    const auto hostRate = GetParam();
    NoiseSamplePlayer player;
    NoiseSampleCache::load (player, NoiseSampleCache::reelTape.resourceName, 1.0f);
    player.prepare (hostRate);

    const auto& recording = recordingOf (player);
    const juce::int64 frames = recording.getNumSamples();
    const juce::int64 played = 60 * (juce::int64) hostRate + 123;

    juce::AudioBuffer<float> block (2, 4096);

    for (juce::int64 done = 0; done < played;)
    {
        const auto n = (int) std::min<juce::int64> (4096, played - done);
        block.setSize (2, n, false, false, true);
        player.process (block);
        done += n;
    }

    // n x 48000 / hostRate, reduced modulo the loop in whole numbers, so the reference is exact.
    const auto expectedPosition = (double) ((played * 48000) % (frames * hostRate)) / hostRate;
    EXPECT_EQ (player.getStep(), 48000.0 / hostRate);
    EXPECT_NEAR (player.getPosition(), expectedPosition, 1.0e-3);

    const auto next = play (player, 512, 512);
    float worst = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
        {
            const auto position = std::fmod (expectedPosition + i * 48000.0 / hostRate, (double) frames);
            worst = std::max (worst, std::abs (next.getSample (ch, i) - interpolated (recording, ch, position)));
        }

    EXPECT_LT (worst, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Rates, NoiseSamplePlayerAtHostRate,
                          ::testing::Values (22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000));

TEST (NoiseSamplePlayer, StepIsRecordingRateOverHostRate)
{
    NoiseSamplePlayer player;
    NoiseSampleCache::load (player, NoiseSampleCache::vinylA.resourceName, 1.0f);
    EXPECT_EQ (player.getStep(), 1.0); // loaded: its own rate until prepared

    player.prepare (44100.0);
    EXPECT_NEAR (player.getStep(), 1.0884354, 1.0e-7);
    player.prepare (96000.0);
    EXPECT_EQ (player.getStep(), 0.5);
}

TEST (NoiseSamplePlayer, PrepareRestartsFromTheFirstFrame)
{
    NoiseSamplePlayer reference, player;
    NoiseSampleCache::load (reference, NoiseSampleCache::vinylB.resourceName, NoiseSampleCache::vinylB.gain);
    NoiseSampleCache::load (player, NoiseSampleCache::vinylB.resourceName, NoiseSampleCache::vinylB.gain);
    reference.prepare (44100.0);
    const auto fromStart = play (reference, 4096, 256);

    player.prepare (96000.0);
    play (player, 30000, 512);
    player.prepare (44100.0);

    EXPECT_EQ (player.getPosition(), 0.0);
    EXPECT_EQ (vorn::test::maxAbsDifference (play (player, 4096, 256), fromStart), 0.0f);
}

// The noise section runs only the selected player of each kind; the other must resume where it
// stopped, not where it would have been.
TEST (NoiseSamplePlayer, EachPlayerResumesWhereItStopped)
{
    NoiseSamplePlayer a, b, continuous;
    NoiseSampleCache::load (a, NoiseSampleCache::vinylA.resourceName, 1.0f);
    NoiseSampleCache::load (b, NoiseSampleCache::vinylB.resourceName, 1.0f);
    NoiseSampleCache::load (continuous, NoiseSampleCache::vinylA.resourceName, 1.0f);

    for (auto* p : { &a, &b, &continuous })
        p->prepare (44100.0);

    const auto first = play (a, 3000, 500);
    play (b, 7000, 500);
    const auto second = play (a, 3000, 500);
    const auto whole = play (continuous, 6000, 500);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
        {
            ASSERT_EQ (first.getSample (ch, i), whole.getSample (ch, i));
            ASSERT_EQ (second.getSample (ch, i), whole.getSample (ch, 3000 + i));
        }
}

// A player that is not heard only moves on; when it is heard again it must play exactly what it
// would have played had it read all along, at any rate and over many turns of the loop.
class NoiseSamplePlayerSkip : public ::testing::TestWithParam<int> {};

TEST_P (NoiseSamplePlayerSkip, LandsWhereReadingWouldHave)
{
    const auto hostRate = GetParam();
    NoiseSamplePlayer reading, skipping;

    for (auto* p : { &reading, &skipping })
    {
        NoiseSampleCache::load (*p, NoiseSampleCache::chromeTape.resourceName, 1.0f);
        p->prepare (hostRate);
    }

    const auto played = 3 * recordingOf (reading).getNumSamples() + 777;
    play (reading, played, 512);

    for (int done = 0; done < played; done += 512)
        skipping.skip (std::min (512, played - done));

    EXPECT_EQ (skipping.getPosition(), reading.getPosition());
    EXPECT_EQ (vorn::test::maxAbsDifference (play (skipping, 2048, 512), play (reading, 2048, 512)), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, NoiseSamplePlayerSkip, ::testing::Values (44100, 48000, 96000, 192000));

TEST (NoiseSamplePlayer, SkipWithoutARecordingStaysPut)
{
    NoiseSamplePlayer player;
    player.prepare (44100.0);
    player.skip (1000);
    EXPECT_EQ (player.getPosition(), 0.0);
}

TEST (NoiseSamplePlayer, NeitherAllocatesNorLocks)
{
    NoiseSamplePlayer player;
    NoiseSampleCache::load (player, NoiseSampleCache::chromeTape.resourceName, NoiseSampleCache::chromeTape.gain);
    juce::AudioBuffer<float> small (2, 1), large (2, 4096);

    vorn::test::ScopedRealtimeCheck check;
    player.prepare (44100.0);

    for (int i = 0; i < 200; ++i)
    {
        player.process (large);
        player.process (small);
        player.skip (4096);
    }

    const auto v = check.violations();
    EXPECT_TRUE (v.none()) << vorn::test::describe (v);
}

// Buffers of other shapes than the stereo block: channels past the recording's repeat its last.
TEST (NoiseSamplePlayer, FillsBuffersOfAnyShape)
{
    NoiseSamplePlayer player, reference;
    NoiseSampleCache::load (player, NoiseSampleCache::vinylA.resourceName, 1.0f);
    NoiseSampleCache::load (reference, NoiseSampleCache::vinylA.resourceName, 1.0f);

    juce::AudioBuffer<float> empty (2, 0), none (0, 64);
    player.process (empty);
    player.process (none); // moves on by 64 frames like any block
    EXPECT_EQ (player.getPosition(), 64.0);

    play (reference, 64, 64);
    const auto three = play (player, 100, 100, 3);
    const auto two = play (reference, 100, 100, 2);

    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ (three.getSample (0, i), two.getSample (0, i));
        ASSERT_EQ (three.getSample (1, i), two.getSample (1, i));
        ASSERT_EQ (three.getSample (2, i), two.getSample (1, i));
    }
}

// Host rates no host should send: the output stays a reading of the recording, never a wild read.
TEST (NoiseSamplePlayer, SurvivesImpossibleHostRates)
{
    for (auto rate : { 0.0, -44100.0, 0.5, 1.0, 7.0, 1.0e9, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity() })
    {
        NoiseSamplePlayer player;
        NoiseSampleCache::load (player, NoiseSampleCache::reelTape.resourceName, 1.0f);
        player.prepare (rate);

        const auto& recording = recordingOf (player);
        const auto peak = std::max (recording.getMagnitude (0, 0, recording.getNumSamples()),
                                    recording.getMagnitude (1, 0, recording.getNumSamples()));
        const auto output = play (player, 5000, 512);

        EXPECT_TRUE (vorn::test::allFinite (output)) << rate;
        EXPECT_LE (std::max (output.getMagnitude (0, 0, 5000), output.getMagnitude (1, 0, 5000)), peak) << rate;
        EXPECT_GE (player.getPosition(), 0.0) << rate;
        EXPECT_LT (player.getPosition(), recording.getNumSamples()) << rate;
    }
}

namespace
{
struct BrokenCase
{
    const char* name;
    juce::MemoryBlock bytes;
};

std::vector<BrokenCase> brokenRecordings()
{
    const auto stereoFloat = bytesOf ({ 0.1f, 0.2f, std::numeric_limits<float>::quiet_NaN(), 0.3f });
    const char text[] = "This is not audio at all, just some text.";

    return {
        { "no bytes", {} },
        { "not a WAV file", juce::MemoryBlock (text, sizeof (text) - 1) },
        { "header without frames", makeWav (1, 2, 24, {}, 0) },
        { "20-bit samples the reader cannot convert", makeWav (1, 2, 20, pcm24 (600), 600) },
        { "a sample that is not a number", makeWav (3, 2, 32, stereoFloat, (juce::uint32) stereoFloat.getSize()) },
        { "no channels", makeWav (1, 0, 24, pcm24 (600), 600) },
    };
}
} // namespace

// Recordings are part of the build; if one is missing or damaged anyway, its player is silent.
TEST (NoiseSamplePlayer, MissingOrUndecodableRecordingIsSilent)
{
    const auto check = [] (NoiseSamplePlayer& player, const std::string& what)
    {
        for (auto rate : { 48000.0, 44100.0 })
        {
            player.prepare (rate);
            juce::AudioBuffer<float> block (2, 256);

            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (block.getWritePointer (ch), 1.0f, 256);

            player.process (block);
            EXPECT_EQ (block.getMagnitude (0, 256), 0.0f) << what << " at " << rate;
        }
    };

    {
        NoiseSamplePlayer unloaded;
        check (unloaded, "a player never loaded");
    }

    // The embedded lookup hashes the name; "WJnylA_wav" hashes like "VinylA_wav" but is not it.
    for (const auto* name : { "NoSuchRecording_wav", "WJnylA_wav", "" })
    {
        NoiseSamplePlayer player;
        NoiseSampleCache::load (player, name, 1.0f);
        check (player, std::string ("the name \"") + name + "\"");
    }

    for (const auto& broken : brokenRecordings())
    {
        NoiseSamplePlayer player;
        NoiseSampleCache::load (player, juce::String ("broken: ") + broken.name,
                                { broken.bytes.getData(), broken.bytes.getSize() }, 1.0f);
        check (player, broken.name);
        EXPECT_EQ (player.getSample()->buffer.getNumSamples(), 0) << broken.name;
    }
}

// A header that claims more frames than the file holds: what the file can hold loops, and no
// memory is set aside for the rest.
TEST (NoiseSamplePlayer, PlaysOnlyTheFramesAFileCanHold)
{
    const auto wav = makeWav (1, 2, 24, pcm24 (6 * 100), 0x7ffffff0u);
    NoiseSamplePlayer player;
    NoiseSampleCache::load (player, "claims too much", { wav.getData(), wav.getSize() }, 1.0f);

    const auto frames = player.getSample()->buffer.getNumSamples();
    EXPECT_GE (frames, 100);
    EXPECT_LE (frames, (int) wav.getSize() / 6);

    const auto output = play (player, 3 * frames, 64);
    EXPECT_TRUE (vorn::test::allFinite (output));

    for (int i = 0; i < frames; ++i)
        ASSERT_EQ (output.getSample (1, i), output.getSample (1, i + 2 * frames));
}
