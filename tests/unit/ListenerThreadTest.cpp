// Hosts build the processor, and apply its state, on a thread of their own: the LV2 wrapper runs
// its own message thread on Linux, and the VST3 wrapper runs messages on an internal thread until
// an editor attaches. Whatever thread moves a parameter or applies a state, the presets manager's
// listeners (the presets bar among them) must only ever be called on the framework's message
// thread, one call at a time.
#include "MessageLoop.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace
{
using bv::pluginCore::PresetsManager;
using vorn::test::pumpMessageLoopUntil;

/** Takes its time, as a listener that repaints would, and notes every call made off the message
    thread or while another call was still running. */
struct SlowListener : PresetsManager::Listener
{
    void presetLoaded (PresetsManager*, const juce::File& file) override
    {
        enter();
        loadedFiles.add (file);
        leave();
    }

    void presetDirtyStateChanged (PresetsManager*, bool isDirty) override
    {
        enter();
        lastDirty = isDirty;
        ++dirtyCalls;
        leave();
    }

    void enter()
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++callsOffMessageThread;

        if (inside.fetch_add (1) != 0)
            ++overlappingCalls;

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    void leave() { inside.fetch_sub (1); }

    std::atomic<int> inside { 0 }, callsOffMessageThread { 0 }, overlappingCalls { 0 }, dirtyCalls { 0 };
    std::atomic<bool> lastDirty { false };
    juce::Array<juce::File> loadedFiles; // written on the message thread only, if all is well
};

/** A host state that names a current preset and says it is unchanged, so that every application
    clears the changed flag that the automation keeps setting. */
juce::MemoryBlock cleanStateNaming (bv::Vorn::VornAudioProcessor& processor, const juce::String& relativePath)
{
    auto xml = processor.createStateXml();
    auto* last = xml->createNewChildElement ("lastPreset");
    last->setAttribute ("root", "USER");
    last->setAttribute ("path", relativePath);
    last->setAttribute ("dirty", 0);

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}
} // namespace

TEST (ListenerThreads, StateAppliedOnAHostThreadWhileAutomationRunsReachesListenersOnTheMessageThreadOnly)
{
    SlowListener listener;
    std::unique_ptr<bv::Vorn::VornAudioProcessor> processor;
    std::atomic<bool> built { false }, listening { false }, statesApplied { false }, released { false },
        stopAudio { false }, destroyed { false };

    std::thread host ([&]
    {
        processor = std::make_unique<bv::Vorn::VornAudioProcessor>();
        processor->addParameterListeners();
        processor->prepareToPlay (48000.0, 64);
        built = true;

        while (! listening)
            std::this_thread::yield();

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> block (2, 64);
            juce::MidiBuffer midi;
            auto* drive = processor->parameters.getParameter ("drive");
            auto* width = processor->parameters.getParameter ("width");

            for (int i = 0; ! stopAudio; ++i)
            {
                drive->setValueNotifyingHost ((float) (i % 100) / 100.0f);
                width->setValueNotifyingHost ((float) ((i * 7) % 100) / 100.0f);
                block.clear();
                processor->processBlock (block, midi);
            }
        });

        const auto state = cleanStateNaming (*processor, "Host.bvpreset");

        for (int i = 0; i < 300; ++i)
            processor->setStateInformation (state.getData(), (int) state.getSize());

        stopAudio = true;
        audio.join();
        statesApplied = true;

        while (! released)
            std::this_thread::yield();

        processor.reset();
        destroyed = true;
    });

    pumpMessageLoopUntil ([&] { return built.load(); }, "the processor");
    processor->presetsManager.listeners.add (&listener);
    listening = true;

    // Meanwhile the user turns a knob in the editor now and then.
    auto* wet = processor->parameters.getParameter ("wet");
    int turn = 0;
    pumpMessageLoopUntil ([&] { return statesApplied.load(); }, "the states",
                          [&] { wet->setValueNotifyingHost ((float) (++turn % 10) / 10.0f); });

    // What the flag says now reaches the listener within a few timer periods.
    const bool finalDirty = processor->presetsManager.dirty.load();
    pumpMessageLoopUntil ([&] { return listener.lastDirty == finalDirty; }, "the last change");

    processor->presetsManager.listeners.remove (&listener);
    released = true;
    pumpMessageLoopUntil ([&] { return destroyed.load(); }, "the processor's destruction");
    host.join();

    EXPECT_EQ (listener.callsOffMessageThread.load(), 0);
    EXPECT_EQ (listener.overlappingCalls.load(), 0);
    EXPECT_GT (listener.dirtyCalls.load(), 0);
}

// The older form of the host state names the preset by its path and loads it: the listeners hear
// of the load on the message thread, after the host thread's call has returned.
TEST (ListenerThreads, PresetLoadedOnAHostThreadIsReportedOnTheMessageThread)
{
    SlowListener listener;
    std::unique_ptr<bv::Vorn::VornAudioProcessor> processor;
    std::atomic<bool> built { false }, listening { false }, applied { false }, released { false }, destroyed { false };
    juce::File preset;

    std::thread host ([&]
    {
        processor = std::make_unique<bv::Vorn::VornAudioProcessor>();
        processor->addParameterListeners();
        preset = processor->presetsManager.userPresetsFolder.getChildFile ("Older.bvpreset");
        processor->createStateXml()->writeTo (preset);
        built = true;

        while (! listening)
            std::this_thread::yield();

        auto xml = processor->createStateXml();
        xml->setAttribute ("lastPreset", preset.getFullPathName());
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        applied = true;

        while (! released)
            std::this_thread::yield();

        processor.reset();
        destroyed = true;
    });

    pumpMessageLoopUntil ([&] { return built.load(); }, "the processor");
    processor->presetsManager.listeners.add (&listener);
    listening = true;

    pumpMessageLoopUntil ([&] { return applied.load() && listener.loadedFiles.size() > 0; }, "the load");

    processor->presetsManager.listeners.remove (&listener);
    released = true;
    pumpMessageLoopUntil ([&] { return destroyed.load(); }, "the processor's destruction");
    host.join();

    EXPECT_EQ (listener.loadedFiles, juce::Array<juce::File> { preset });
    EXPECT_EQ (listener.callsOffMessageThread.load(), 0);
    EXPECT_EQ (listener.overlappingCalls.load(), 0);
    preset.deleteFile();
}

namespace
{
/** Notes when its destruction begins: the base's members go after this. */
struct ProcessorNotingItsEnd : bv::Vorn::VornAudioProcessor
{
    explicit ProcessorNotingItsEnd (std::atomic<bool>& begun) : destructionBegun (begun) {}
    ~ProcessorNotingItsEnd() override { destructionBegun = true; }

    std::atomic<bool>& destructionBegun;
};

/** Hears the parameter tree write a pending value into its state, which it does from its timer on
    the message thread, through the undo manager; meanwhile the host thread destroys the processor.
    The first time, it stays in the middle of the write until the destruction is under way and
    then gives it a while to finish, as a slow write would. */
struct WriteThatMeetsTheDestruction : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        if (std::exchange (met, true))
            return;

        destroyNow = true;

        while (! destructionBegun)
            std::this_thread::yield();

        const auto giveUpAt = juce::Time::getMillisecondCounter() + 500;

        while (! destroyed && juce::Time::getMillisecondCounter() < giveUpAt)
            std::this_thread::yield();

        destroyedDuringTheWrite = destroyed.load();
    }

    bool met = false, destroyedDuringTheWrite = false;
    std::atomic<bool> destroyNow { false }, destructionBegun { false }, destroyed { false };
};
} // namespace

// The tree's timer may be writing into the tree and its undo history just when a host destroys the
// processor on another thread: the members it writes into stay until the write is over.
TEST (ListenerThreads, AProcessorDestroyedOnAHostThreadOutlastsTheTreesWriteOnTheMessageThread)
{
    WriteThatMeetsTheDestruction write;
    std::unique_ptr<ProcessorNotingItsEnd> processor;
    std::atomic<bool> built { false };

    std::thread host ([&]
    {
        processor = std::make_unique<ProcessorNotingItsEnd> (write.destructionBegun);
        built = true;

        while (! write.destroyNow)
            std::this_thread::yield();

        processor.reset();
        write.destroyed = true;
    });

    pumpMessageLoopUntil ([&] { return built.load(); }, "the processor");
    processor->parameters.state.addListener (&write);
    processor->parameters.getParameter ("drive")->setValueNotifyingHost (0.25f);

    pumpMessageLoopUntil ([&] { return write.destroyed.load(); }, "the processor's destruction");
    host.join();

    EXPECT_TRUE (write.met);
    EXPECT_FALSE (write.destroyedDuringTheWrite);
}
