// When does a change of the host's play head count as a jump that clears the delay memory?
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

using vorn::test::FakePlayHead;

namespace
{
// One block of a case: what the fake play head reports before the block, the block size passed to
// hasJumped, and whether a jump is expected.
struct Step
{
    juce::int64 time;
    bool playing;
    bool looping;
    double bpm; // 0: the host reports no tempo
    // Sets the jump limit at two blocks. With 2048, going from 0 to 4096 is exactly 4096 and not a
    // jump, while going from 4096 to 8193 is 4097 and is one.
    int blockSize;
    bool jump;
};

struct JumpCase
{
    const char* name;
    // Passed to the watcher's constructor. It selects the rule under which a jump that comes with
    // a changed or non-numeric tempo is ignored.
    bool abletonLive;
    std::vector<Step> steps;
};

// Prepared for 512-sample blocks: a jump is a step of more than 1024 samples.
const JumpCase cases[] = {
    { "normal playback never jumps", false,
      { { 0, true, false, 120, 512, false }, { 512, true, false, 120, 512, false }, { 1024, true, false, 120, 512, false } } },
    { "starting far from zero is a jump", false, { { 480000, true, false, 120, 512, true } } },
    { "starting within two blocks of zero is not", false, { { 1024, true, false, 120, 512, false } } },
    { "one sample past two blocks is", false, { { 1025, true, false, 120, 512, true } } },
    { "stopped at 10 s, restarted at 0 s", false,
      { { 480000, true, false, 120, 512, true }, { 480512, true, false, 120, 512, false },
        { 0, false, false, 120, 512, false }, { 0, true, false, 120, 512, true } } },
    { "stop and restart at the same place is no jump", false,
      { { 0, true, false, 120, 512, false }, { 512, false, false, 120, 512, false }, { 512, true, false, 120, 512, false } } },
    { "a loop back is no jump while looping", false,
      { { 480000, true, true, 120, 512, true }, { 240000, true, true, 120, 512, false } } },
    { "the same step without looping is one", false,
      { { 480000, true, false, 120, 512, true }, { 240000, true, false, 120, 512, true } } },
    { "a forward leap is a jump even while looping", false,
      { { 0, true, true, 120, 512, false }, { 2000, true, true, 120, 512, true } } },
    { "larger blocks widen the limit", false,
      { { 0, true, false, 120, 2048, false }, { 4096, true, false, 120, 2048, false }, { 8193, true, false, 120, 2048, true } } },
    { "Live: a jump with a tempo change is ignored", true,
      { { 0, true, false, 120, 512, false }, { 480000, true, false, 130, 512, false } } },
    { "Live: a jump at a steady tempo counts", true,
      { { 0, true, false, 120, 512, false }, { 480000, true, false, 120, 512, true } } },
    { "Live: a tempo that is not a number counts as changed", true,
      { { 0, true, false, 120, 512, false }, { 480000, true, false, std::numeric_limits<double>::quiet_NaN(), 512, false } } },
    { "other hosts: a jump with a tempo change counts", false,
      { { 0, true, false, 120, 512, false }, { 480000, true, false, 130, 512, true } } },
    { "no tempo keeps the last two", true,
      { { 0, true, false, 120, 512, false }, { 512, true, false, 120, 512, false }, { 480000, true, false, 0, 512, true } } },
};
} // namespace

class TransportJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P (TransportJump, Cases)
{
    bv::Vorn::VornAudioProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    bv::Vorn::TransportWatcher watcher (processor, GetParam().abletonLive);
    // Prepared for 512 whatever the steps' block sizes. From the first case, a first position of
    // 1024 is no jump and 1025 is one.
    watcher.prepare (512);

    int index = 0;

    for (const auto& step : GetParam().steps)
    {
        // A bpm of 0 becomes an empty Optional, the host reporting no tempo.
        playHead.set (step.time, step.playing, step.looping,
                      step.bpm != 0.0 ? juce::Optional<double> (step.bpm) : juce::Optional<double>());
        EXPECT_EQ (watcher.hasJumped (step.blockSize), step.jump) << "step " << index;
        ++index;
    }

    // The processor is declared before the play head and so outlives it. Clearing the pointer
    // keeps it from pointing at a destroyed object.
    processor.setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Watcher, TransportJump, ::testing::ValuesIn (cases),
                          [] (const auto& paramInfo)
                          {
                              // Google Test needs parameter names made of letters, digits and
                              // underscores. All other characters are dropped and spaces become
                              // underscores, so "Live: a jump..." becomes "Live_a_jump_...".
                              auto name = juce::String (paramInfo.param.name).retainCharacters (
                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter (' ', '_').toStdString();
                          });

TEST (TransportWatcher, WithoutPlayHeadOrPositionNothingIsAJump)
{
    bv::Vorn::VornAudioProcessor processor;
    bv::Vorn::TransportWatcher watcher (processor, false);
    watcher.prepare (64);
    // With no play head set, hasJumped reports no jump.
    EXPECT_FALSE (watcher.hasJumped (64));

    FakePlayHead playHead; // no position at all
    processor.setPlayHead (&playHead);
    EXPECT_FALSE (watcher.hasJumped (64));
    processor.setPlayHead (nullptr);
}
