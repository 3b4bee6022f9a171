// The library's processor base with a minimal product: the hooks it calls, the bypass path, the
// reset hand-over, the changed flag, buses, versions and the editor's first size.
#include "MessageLoop.h"
#include "ProcessorHarness.h"
#include "RealtimeGuard.h"
#include "TestSignals.h"

#include "shared/editor/PluginEditor.h"
#include "shared/processor/PluginProcessor.h"
#include "shared/processor/PresetFolders.h"

#include <gtest/gtest.h>

namespace
{
// Builds a layout with one float parameter, id "gain", range 0 to 1 and default 0.5. So
// getParameters()[0] in the tests below is always this parameter.
juce::AudioProcessorValueTreeState::ParameterLayout oneParameter()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    return layout;
}

// Every preset path sits under one folder in the user's home. The Init file is only named here,
// not created, and the last field is the extension the presets manager reports in
// PresetFoldersAreCreated.
bv::pluginCore::PresetLocations testLocations()
{
    const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vorn-base-test");
    return { root.getChildFile ("factory"), root.getChildFile ("user"), root.getChildFile ("designer"),
             root.getChildFile ("factory/Init.bvpreset"), ".bvpreset" };
}

/** The smallest editor: any size, no fixed ratio, so the size the base picks stays as it is. */
class TestEditor : public bv::pluginCore::PluginEditor
{
public:
    using PluginEditor::PluginEditor;
    // The limits run from 1 to 10000 each way, wide enough that no width or height the base picks
    // in these tests is clamped.
    SizeLimits getSizeLimits() override { return { 1, 1, 10000, 10000 }; }
    double getFixedAspectRatio() override { return 0.0; }
};

/** The smallest product: counts what the base asks of it. */
class TestProcessor : public bv::pluginCore::PluginProcessor
{
public:
    // Hands the base the one-parameter layout and the test locations. Constructing the processor
    // is enough for the three preset folders to exist, as PresetFoldersAreCreated shows.
    TestProcessor() : PluginProcessor (oneParameter(), testLocations()) {}

    juce::String getReleaseNotesURL() const override { return "https://example.invalid/notes"; }
    juce::String getProductPageURL() const override { return "https://example.invalid/product"; }
    // Only counts calls and ignores its arguments. The tests check just that the base calls it on
    // each prepareToPlay.
    void prepareAudio (double, int) override { ++prepareCalls; }
    // Returns whatever the test put in latencyToReport. BypassDelaysByTheReportedLatency sets 10
    // before preparing.
    int getProcessingLatencySamples (const juce::dsp::ProcessSpec&) override { return latencyToReport; }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { ++processCalls; }
    int getProductYear() const override { return 2021; }
    bool isBetaVersion() const override { return beta; }
    int getBetaVersionNumber() const override { return betaNumber; }
    // Returns a new object; the tests wrap createEditor()'s result in a unique_ptr, so the caller
    // owns it.
    bv::pluginCore::PluginEditor* createPluginEditor() override { return new TestEditor (*this); }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    // Counted so the reset test can see when the base actually runs reset: from processBlock, not
    // from setStateInformation.
    void reset() override { ++resetCalls; }

    // The tests read and set these public fields directly. They start at zero and false, so a
    // fresh processor reports no latency and no beta.
    int prepareCalls = 0, processCalls = 0, resetCalls = 0, latencyToReport = 0, betaNumber = 0;
    bool beta = false;
};

// Keeps each changed-flag report in arrival order, and whether every report came on the message
// thread.
struct DirtyListener : bv::pluginCore::PresetsManager::Listener
{
    void presetLoaded (bv::pluginCore::PresetsManager*, const juce::File&) override {}
    void presetDirtyStateChanged (bv::pluginCore::PresetsManager*, bool dirty) override
    {
        calls.push_back (dirty);
        // Stays true only while every report so far has come on the message thread; one report
        // from any other thread clears it for good.
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    }
    std::vector<bool> calls;
    bool onMessageThread = true;
};

// Moves the first and only parameter through the host-notifying path, as automation would. The
// value is normalised, 0 to 1.
void moveParameter (juce::AudioProcessor& processor, float normalised)
{
    processor.getParameters()[0]->setValueNotifyingHost (normalised);
}
} // namespace

// TestProcessor overrides none of these methods, so every answer here is the base's default. That
// includes a single program whose name is empty.
TEST (PluginProcessorBase, HostFacingAnswers)
{
    TestProcessor p;
    EXPECT_EQ (p.getName(), "Vorn");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (p.parameters.state.getType().toString(), "PARAMS");
}

TEST (PluginProcessorBase, StereoBusesActiveByDefaultAndOnlyLayoutsTheEngineHandles)
{
    TestProcessor p;
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_TRUE (p.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (p.getBus (false, 0)->isEnabled());
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    using Set = juce::AudioChannelSet;
    // Each row is one input bus and one output bus. Only a stereo output fed by a stereo or mono
    // input is accepted; a disabled bus, a mono output or any wider set is refused.
    const struct { Set in, out; bool accepted; } cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::mono(), Set::mono(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // The streamed descriptions name the failing pair in the test's output.
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (PluginProcessorBase, ResetRunsOnceAtTheNextBlockForAnyNumberOfRequests)
{
    TestProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // The first block after prepare runs no reset, since none has been requested yet.
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.resetCalls, 0);

    juce::MemoryBlock state;
    p.getStateInformation (state);
    // Two restores in a row each ask for a reset. Neither runs it here: the request waits for the
    // next audio block.
    p.setStateInformation (state.getData(), (int) state.getSize());
    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (p.resetCalls, 0);

    // The pending request runs reset once, at this block, however many restores asked for it. The
    // next block finds nothing pending, so resetCalls stays at 1 while processCalls counts all
    // three blocks.
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.resetCalls, 1);
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.resetCalls, 1);
    EXPECT_EQ (p.processCalls, 3);
}

TEST (PluginProcessorBase, BypassBeforePrepareLeavesAudioUnchanged)
{
    TestProcessor p;
    auto buffer = vorn::test::makeNoise (256);
    const auto input = buffer;
    juce::MidiBuffer midi;

    // No prepareToPlay has run, so nothing for the bypass has been sized yet. The input must still
    // come through unchanged, which a difference of exactly 0 shows.
    p.processBlockBypassed (buffer, midi);
    EXPECT_EQ (vorn::test::maxAbsDifference (buffer, input), 0.0f);
}

TEST (PluginProcessorBase, BypassWithoutLatencyIsExactOnEveryChannelOfTheBuffer)
{
    TestProcessor p;
    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (juce::AudioChannelSet::mono());
    monoIn.outputBuses.add (juce::AudioChannelSet::stereo());
    // Mono in with stereo out is one of the layouts the bus test accepts, so this must succeed
    // before preparing with it.
    ASSERT_TRUE (p.setBusesLayout (monoIn));
    p.prepareToPlay (44100.0, 128);

    // The buffer is as wide as the wider bus; each of its channels must come through.
    auto buffer = vorn::test::makeNoise (128);
    const auto input = buffer;
    juce::MidiBuffer midi;

    // Any violation the check records while the bypass runs fails the test, and describe() prints
    // it.
    vorn::test::ScopedRealtimeCheck check;
    p.processBlockBypassed (buffer, midi);
    EXPECT_TRUE (check.violations().none()) << vorn::test::describe (check.violations());
    EXPECT_EQ (vorn::test::maxAbsDifference (buffer, input), 0.0f);
}

TEST (PluginProcessorBase, BypassDelaysByTheReportedLatency)
{
    TestProcessor p;
    p.latencyToReport = 10;
    p.prepareToPlay (48000.0, 64);
    // The host-facing latency is set to the same 10 samples the product's hook reports, and the
    // bypass delays by it.
    p.setLatencySamples (10);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // Two marks to trace: channel 0 at sample 0, and channel 1 at sample 3. After a 10-sample
    // delay they land at samples 10 and 13, and samples 0 to 9 of channel 0 are silent.
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 3, -1.0f);
    juce::MidiBuffer midi;
    p.processBlockBypassed (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 10), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 13), -1.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 10), 0.0f);

    // A latency beyond the line's size is limited, never read out of bounds.
    p.setLatencySamples (100000);
    // At 100000 samples, far beyond a 64-sample block, the only check is that every output sample
    // stays finite.
    p.processBlockBypassed (buffer, midi);
    EXPECT_TRUE (vorn::test::allFinite (buffer));
}

TEST (PluginProcessorBase, PrepareCallsTheProductFirstEachTime)
{
    TestProcessor p;
    p.prepareToPlay (44100.0, 512);
    // A second prepare, with another rate and block size, calls prepareAudio again, so the count
    // is 2, not 1.
    p.prepareToPlay (96000.0, 32);
    EXPECT_EQ (p.prepareCalls, 2);
}

TEST (PluginProcessorBase, ChangedFlagIsReportedOnlyWhenItTurnsOn)
{
    TestProcessor p;
    p.addParameterListeners();
    DirtyListener first, second;
    std::vector<int> order;

    // A listener that also pushes its own id into a shared vector, so the order across listeners
    // can be checked.
    struct OrderListener : DirtyListener
    {
        OrderListener (std::vector<int>& o, int n) : orderRef (o), id (n) {}
        void presetDirtyStateChanged (bv::pluginCore::PresetsManager* m, bool d) override
        {
            DirtyListener::presetDirtyStateChanged (m, d);
            orderRef.push_back (id);
        }
        std::vector<int>& orderRef;
        int id;
    } a (order, 1), b (order, 2);

    p.presetsManager.listeners.add (&a);
    p.presetsManager.listeners.add (&b);

    // Three moves, but the flag turns on only at the first. The later two find it already set and
    // report nothing, so each listener holds exactly one true.
    moveParameter (p, 0.1f);
    moveParameter (p, 0.2f);
    moveParameter (p, 0.3f);

    EXPECT_TRUE (p.presetsManager.dirty.load());
    EXPECT_EQ (a.calls, std::vector<bool> { true });
    EXPECT_EQ (b.calls, std::vector<bool> { true });
    EXPECT_EQ (order, (std::vector<int> { 2, 1 })); // last registered first

    // Removed before the locals are destroyed at the end of the test, since the manager's list
    // holds their addresses.
    p.presetsManager.listeners.remove (&a);
    p.presetsManager.listeners.remove (&b);
}

TEST (PluginProcessorBase, ChangedFlagTurnsOnOnceUnderConcurrentAutomation)
{
    TestProcessor p;
    p.addParameterListeners();
    DirtyListener listener;
    p.presetsManager.listeners.add (&listener);

    std::vector<std::thread> threads;
    std::atomic<bool> go { false };

    // Eight threads each set 200 values, 1600 moves in all, cycling through 0.00 to 0.99 in steps
    // of 0.01. For example, t = 3 and i = 5 gives (605 % 100) / 100 = 0.05.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([&, t]
        {
            // Each thread spins until go turns true, so all eight start at about the same moment
            // and race to turn the flag on.
            while (! go) {}
            for (int i = 0; i < 200; ++i)
                p.getParameters()[0]->setValueNotifyingHost ((float) ((t * 200 + i) % 100) / 100.0f);
        });

    go = true;

    for (auto& t : threads)
        t.join();

    // Changes from other threads reach the listeners on the message thread, a moment later, and
    // once: a second report would come on a later tick of the manager's timer.
    EXPECT_TRUE (listener.calls.empty());
    // Runs the message loop until the first report arrives; the text names the wait if it times
    // out.
    vorn::test::pumpMessageLoopUntil ([&listener] { return ! listener.calls.empty(); }, "the report of the changes");
    // Leaves the manager's timer room to tick again, so the check below would catch a duplicate
    // report.
    vorn::test::waitForPresetReports();
    EXPECT_EQ (listener.calls, std::vector<bool> { true });
    EXPECT_TRUE (listener.onMessageThread);
    p.presetsManager.listeners.remove (&listener);
}

TEST (PluginProcessorBase, VersionStrings)
{
    TestProcessor p;
    // A beta number shows only while isBetaVersion is true. With a number of 0 only " beta" is
    // appended, as the steps below trace.
    EXPECT_EQ (p.getVersionString(), "1.0.3");

    p.betaNumber = 2;
    EXPECT_EQ (p.getVersionString(), "1.0.3");

    p.beta = true;
    EXPECT_EQ (p.getVersionString(), "1.0.3 beta 2");

    p.betaNumber = 0;
    EXPECT_EQ (p.getVersionString(), "1.0.3 beta");

    p.beta = false;
    // Only the opening text and the closing bracket are pinned; what lies inside the parentheses
    // is not checked.
    EXPECT_TRUE (p.getVersionText().startsWith ("Vorn - Undefined \n\nversion 1.0.3  ("));
    EXPECT_TRUE (p.getVersionText().endsWith (")"));
}

TEST (PluginProcessorBase, PluginInfoXml)
{
    TestProcessor p;
    // The tag is the product name, and company is the first attribute. The version matches
    // getVersionString from the test above.
    const auto xml = p.createPluginInfoXml();
    EXPECT_EQ (xml->getTagName(), "Vorn");
    EXPECT_EQ (xml->getAttributeName (0), "company");
    EXPECT_EQ (xml->getStringAttribute ("company"), "Belvik");
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.0.3");
}

TEST (PluginProcessorBase, StoredEditorSizesAreReadSafely)
{
    using bv::pluginCore::PluginProcessor;
    // Only whole numbers from 1 to 10000 are accepted, and surrounding spaces are trimmed.
    // Everything else gives -1: zero, negatives, trailing letters, empty text, and values beyond
    // int or 32-bit range.
    const std::pair<const char*, int> cases[] = {
        { "800", 800 }, { " 900 ", 900 }, { "10000", 10000 }, { "10001", -1 }, { "0", -1 }, { "-5", -1 },
        { "abc", -1 }, { "", -1 }, { "12abc", -1 }, { "99999999999999999999", -1 }, { "4294967296", -1 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (PluginProcessor::parseStoredEditorSize (text), expected) << text;
}

TEST (PluginProcessorBase, EditorTakesTheStoredSizeElseTheSettingsElseTheDefault)
{
    TestProcessor p;
    p.settings->settingsTree.removeAllProperties (nullptr);

    // A width already held by the processor wins over the settings, which were cleared above. The
    // height, not held, comes out as 900.
    p.editorWidth = 800;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        EXPECT_EQ (editor->getWidth(), 800);
        EXPECT_EQ (editor->getHeight(), 900);
    }

    // The editor remembered its size in the processor; forget it to reach the settings.
    EXPECT_EQ (p.editorHeight, 900);
    p.editorWidth = -1;
    p.editorHeight = -1;

    // Each bad width is refused by the parser, so the width falls back to 1050 while the valid
    // height of 700 from the settings is used. Each dimension is chosen on its own.
    for (const auto* bad : { "0", "-3", "wide" })
    {
        p.settings->settingsTree.setProperty ("defaultWidth", bad, nullptr);
        p.settings->settingsTree.setProperty ("defaultHeight", "700", nullptr);
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        EXPECT_EQ (editor->getWidth(), 1050) << bad;
        EXPECT_EQ (editor->getHeight(), 700);
        // Cleared after each editor, because the editor writes its size back into the processor
        // and would otherwise win the next round.
        p.editorWidth = -1;
        p.editorHeight = -1;
    }

    p.settings->settingsTree.removeAllProperties (nullptr);
}

TEST (PluginProcessorBase, PresetFoldersAreCreated)
{
    TestProcessor p;
    EXPECT_TRUE (p.presetsManager.factoryPresetsFolder.isDirectory());
    EXPECT_TRUE (p.presetsManager.userPresetsFolder.isDirectory());
    EXPECT_TRUE (p.presetsManager.designerPresetsFolder.isDirectory());
    // Save As starts in the user folder until some other folder is remembered.
    EXPECT_EQ (p.presetsManager.lastSaveAsFolder, p.presetsManager.userPresetsFolder);
    EXPECT_EQ (p.presetsManager.presetFileExtension, ".bvpreset");
}
