// A host saves and restores state on a thread of its own while the editor reads the same state
// (current preset, locked parameters) on the message thread. The two must never run at once.
#include "MessageLoop.h"
#include "ProcessorHarness.h"

#include "shared/processor/MessageThreadHold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
using bv::pluginCore::MessageThreadHold;
using vorn::test::pumpMessageLoopUntil;

/** Reads what the editor reads, on the message thread, every millisecond, taking its time. */
struct EditorLikeReader : juce::Timer
{
    explicit EditorLikeReader (bv::Vorn::VornAudioProcessor& p) : processor (p) { startTimer (1); }
    ~EditorLikeReader() override { stopTimer(); }

    void timerCallback() override
    {
        busy = true;
        const auto file = processor.presetsManager.currentPresetFile;
        const auto locked = processor.lockedParameterIds;
        std::this_thread::sleep_for (std::chrono::microseconds (300));
        juce::ignoreUnused (file, locked);
        ++reads;
        busy = false;
    }

    bv::Vorn::VornAudioProcessor& processor;
    std::atomic<bool> busy { false };
    std::atomic<int> reads { 0 };
};

/** Notes whether the message thread was busy whenever a state change reaches a parameter. */
struct OverlapProbe : juce::AudioProcessorValueTreeState::Listener
{
    explicit OverlapProbe (const EditorLikeReader& r) : reader (r) {}

    void parameterChanged (const juce::String&, float) override
    {
        ++changes;

        if (reader.busy)
            ++overlaps;
    }

    const EditorLikeReader& reader;
    std::atomic<int> changes { 0 }, overlaps { 0 };
};

juce::MemoryBlock stateWith (bv::Vorn::VornAudioProcessor& processor, float drivePercent, const juce::String& presetName)
{
    vorn::test::setParameter (processor, "drive", drivePercent);
    auto xml = processor.createStateXml();
    xml->setAttribute ("lockedParams", "wet;dry");
    auto* last = xml->createNewChildElement ("lastPreset");
    last->setAttribute ("root", "USER");
    last->setAttribute ("path", presetName);
    last->setAttribute ("dirty", 0);

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}
} // namespace

TEST (MessageThreadHold, StateSavedAndRestoredOnAHostThreadNeverRunsAlongsideTheMessageThread)
{
    bv::Vorn::VornAudioProcessor processor;
    const auto first = stateWith (processor, 10.0f, "First.bvpreset");
    const auto second = stateWith (processor, 20.0f, "Second.bvpreset");

    EditorLikeReader reader (processor);
    OverlapProbe probe (reader);
    processor.parameters.addParameterListener ("drive", &probe);

    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 150; ++i)
        {
            const auto& state = (i % 2 == 0) ? first : second;
            processor.setStateInformation (state.getData(), (int) state.getSize());

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
        }

        done = true;
    });

    pumpMessageLoopUntil ([&] { return done.load(); }, "the host thread's states");
    host.join();
    processor.parameters.removeParameterListener ("drive", &probe);

    EXPECT_GT (reader.reads.load(), 0);
    EXPECT_GE (probe.changes.load(), 150);
    EXPECT_EQ (probe.overlaps.load(), 0);
    EXPECT_EQ (processor.presetsManager.currentPresetFile.getFileName(), "Second.bvpreset");
}

TEST (MessageThreadHold, DoesNothingOnTheMessageThread)
{
    const MessageThreadHold hold;
    EXPECT_FALSE (hold.isHeld());
}

TEST (MessageThreadHold, HoldsTheMessageThreadFromAnotherThreadWhileItLives)
{
    // How long the hold lives after posting its message. While the message thread is held nothing
    // it does can be seen, so no sign tells that it would have run the message by now: this is a
    // fixed time to watch. (A slow machine can only let a hold that does not hold pass unseen.)
    constexpr auto heldFor = std::chrono::milliseconds (50);

    std::atomic<bool> messageRan { false }, holding { false }, release { false };
    std::atomic<bool> ranWhileHeld { false };

    std::thread other ([&]
    {
        const MessageThreadHold hold;
        EXPECT_TRUE (hold.isHeld());
        holding = true;
        juce::MessageManager::callAsync ([&] { ranWhileHeld = ! release.load(); messageRan = true; });
        std::this_thread::sleep_for (heldFor);
        release = true;
    });

    pumpMessageLoopUntil ([&] { return messageRan.load(); }, "the posted message");
    other.join();
    EXPECT_TRUE (holding.load());
    EXPECT_FALSE (ranWhileHeld.load());
}

// A message thread that waits for the calling thread would never let go: the hold gives up after
// its time-out instead of hanging the host.
TEST (MessageThreadHold, GivesUpWhenTheMessageThreadWaitsForTheCaller)
{
    auto attempt = std::async (std::launch::async, []
    {
        const MessageThreadHold hold (100);
        return hold.isHeld();
    });

    // The message thread is blocked right here, waiting, without running its loop.
    ASSERT_EQ (attempt.wait_for (std::chrono::seconds (20)), std::future_status::ready) << "the hold never gave up";
    EXPECT_FALSE (attempt.get());

    // The message it had posted is harmless when the loop runs again.
    vorn::test::handlePostedMessages();
}
