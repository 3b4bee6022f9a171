// What the corrected LV2 wrapper's play head tells a plug-in between a host's time:Position
// reports: the reported position, carried on with every block at the reported speed, and in beats
// and bars at the reported tempo. A probe plug-in built on that wrapper writes the position it is
// given into its output, block by block.
#include "Lv2TestHost.h"
#include "probe/PlayHeadProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vorn::test::Lv2TestHost;
using vorn::test::PlayHeadProbe;

constexpr double sampleRate = Lv2TestHost::sampleRate;
constexpr int blockSize = Lv2TestHost::blockSize;

/** What the probe was told in one block. */
struct Told
{
    bool hasPosition = false, isPlaying = false;
    float timeInSamples = 0, timeInSeconds = 0, ppqPosition = 0, barCount = 0, bpm = 0;
};

/** 4/4 at 120 bpm, with every field a host like Qtractor or Ardour sends. */
Lv2TestHost::TimePosition fullReport (int64_t frame, float speed, double beat)
{
    return { frame, speed, (int64_t) (beat / 4.0), (float) std::fmod (beat, 4.0), beat, 4, 4.0f, 120.0f };
}

class Lv2PlayHead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = host.instantiate();
        ASSERT_NE (instance, nullptr) << "the probe refused to instantiate";
        ASSERT_EQ (instance->numAudioOutputs(), 1);
    }

    Told run (const std::optional<Lv2TestHost::TimePosition>& report = {})
    {
        const auto reports = instance->run ({}, {}, report);
        EXPECT_EQ (reports.allocationsInRun, 0);

        const auto& out = instance->output (0);
        return { out[PlayHeadProbe::hasPosition] == 1.0f, out[PlayHeadProbe::isPlaying] == 1.0f,
                 out[PlayHeadProbe::timeInSamples], out[PlayHeadProbe::timeInSeconds], out[PlayHeadProbe::ppqPosition],
                 out[PlayHeadProbe::barCount], out[PlayHeadProbe::bpm] };
    }

    Lv2TestHost host { VORN_PROBE_LV2_BUNDLE, VORN_PROBE_LV2_URI };
    std::unique_ptr<Lv2TestHost::Instance> instance;
};

TEST_F (Lv2PlayHead, HasNoPositionBeforeTheFirstReportNorAfterTheHostReactivates)
{
    EXPECT_FALSE (run().hasPosition);
    EXPECT_FALSE (run().hasPosition);

    EXPECT_TRUE (run (fullReport (0, 1.0f, 0.0)).hasPosition);
    EXPECT_TRUE (run().hasPosition);

    instance->reactivate();
    EXPECT_FALSE (run().hasPosition);
    EXPECT_TRUE (run (fullReport (0, 1.0f, 0.0)).hasPosition);
}

// Reported at 48000 frames, beat 4 (bar 1), then ten blocks without a report.
TEST_F (Lv2PlayHead, MovesTheReportedPositionOnAtTheReportedSpeed)
{
    const struct
    {
        float speed;
        bool playing;
    } speeds[] { { 1.0f, true }, { 0.5f, true }, { 0.0f, false }, { -1.0f, true } };

    for (const auto& tested : speeds)
    {
        SCOPED_TRACE (tested.speed);
        instance = host.instantiate();
        ASSERT_NE (instance, nullptr);

        auto told = run (fullReport (48000, tested.speed, 4.0));

        for (int block = 0; block <= 10; ++block, told = run())
        {
            SCOPED_TRACE (block);
            const auto frames = (double) tested.speed * block * blockSize;

            ASSERT_TRUE (told.hasPosition);
            EXPECT_EQ (told.isPlaying, tested.playing);
            EXPECT_FLOAT_EQ (told.timeInSamples, (float) (48000.0 + frames));
            EXPECT_NEAR (told.timeInSeconds, (48000.0 + frames) / sampleRate, 1.0e-6);
            EXPECT_NEAR (told.ppqPosition, 4.0 + frames / 24000.0, 1.0e-5);
            EXPECT_EQ (told.barCount, (float) std::floor ((4.0 + frames / 24000.0) / 4.0));
            EXPECT_EQ (told.bpm, 120.0f);
        }
    }
}

// Beats pass at the reported tempo, and a bar ends after the reported beats per bar.
TEST_F (Lv2PlayHead, CountsBeatsAndBarsAtTheReportedTempo)
{
    // Bar 5, 3.9 beats in: 512 frames are 0.021333 beats at 120 bpm, so the fifth block after the
    // report starts in bar 6.
    auto report = fullReport (0, 1.0f, 23.9);
    report.bar = 5;
    report.barBeat = 3.9f;
    auto told = run (report);

    for (int block = 0; block <= 6; ++block, told = run())
    {
        SCOPED_TRACE (block);
        EXPECT_NEAR (told.ppqPosition, 23.9 + block * blockSize / 24000.0, 1.0e-5);
        EXPECT_EQ (told.barCount, block < 5 ? 5.0f : 6.0f);
    }

    // Half the tempo, half as many beats per block; the frames do not care.
    Lv2TestHost::TimePosition slower;
    slower.beatsPerMinute = 60.0f;
    const auto at = run (slower);
    told = run();
    EXPECT_NEAR (told.ppqPosition - at.ppqPosition, blockSize / 48000.0, 1.0e-5);
    EXPECT_FLOAT_EQ (told.timeInSamples - at.timeInSamples, (float) blockSize);
}

// A host may report some fields only; the others carry on as they were.
TEST_F (Lv2PlayHead, AReportReplacesOnlyTheFieldsItCarries)
{
    run (fullReport (96000, 1.0f, 8.0));
    run();

    // Only the musical position: the frames carry on.
    Lv2TestHost::TimePosition musical;
    musical.bar = 7;
    musical.barBeat = 0.0f;
    musical.beat = 28.0;
    auto told = run (musical);
    EXPECT_FLOAT_EQ (told.timeInSamples, 96000.0f + 2 * blockSize);
    EXPECT_FLOAT_EQ (told.ppqPosition, 28.0f);
    EXPECT_EQ (told.barCount, 7.0f);
    EXPECT_TRUE (told.isPlaying);

    // Only the speed: stopped where it is, nothing moves.
    Lv2TestHost::TimePosition stop;
    stop.speed = 0.0f;
    told = run (stop);
    EXPECT_FALSE (told.isPlaying);
    EXPECT_FLOAT_EQ (told.timeInSamples, 96000.0f + 3 * blockSize);

    for (int block = 0; block < 3; ++block)
        told = run();

    EXPECT_FLOAT_EQ (told.timeInSamples, 96000.0f + 3 * blockSize);
    EXPECT_NEAR (told.ppqPosition, 28.0 + blockSize / 24000.0, 1.0e-5);

    // Only the frame: a locate, from where the transport goes on.
    Lv2TestHost::TimePosition locate;
    locate.frame = 480000;
    told = run (locate);
    EXPECT_FLOAT_EQ (told.timeInSamples, 480000.0f);
    EXPECT_FLOAT_EQ (told.timeInSeconds, 10.0f);
    EXPECT_FALSE (told.isPlaying);
    EXPECT_EQ (told.bpm, 120.0f);
}
} // namespace
