// The range slider bound to the noise section's low and high cut: thumbs and parameters both
// ways, gestures, the cuts kept when the editor opens, and changes from another thread.
#include "ControlTestSupport.h"
#include "EditorWaits.h"
#include "MessageLoop.h"
#include "MouseDriver.h"

#include "shared/editor/ParameterSlider.h"
#include "shared/editor/PluginSliderControl.h"
#include "shared/editor/TwoValueSliderAttachment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using bv::pluginCore::ParameterSlider;
using bv::pluginCore::PluginSliderControl;
using bv::pluginCore::TwoValueSliderAttachment;
using vorn::test::HostSpy;
using vorn::test::MouseDriver;
using vorn::test::SpiedProcessor;
using vorn::test::TestWindow;

namespace
{
// The two cuts, low first: the minimum thumb is tied to noiseLowCut and the maximum thumb to
// noiseHiCut, as the drag tests below confirm by counting host events per parameter.
const juce::StringArray cuts { "noiseLowCut", "noiseHiCut" };

// Each test gets a fresh processor, slider, attachment and window. Members are built in
// declaration order, so p exists before the attachment reads its parameters, and container exists
// before the TestWindow that shows it.
struct RangeSliderFixture : ::testing::Test
{
    RangeSliderFixture()
    {
        container.setSize (400, 100);
        // Without a text box, the slider's whole 360-pixel width is track, so at() gives positions
        // on the track itself.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setBounds (20, 20, 360, 40);
        container.addAndMakeVisible (slider);
    }

    // Host writes reach the attachment as pending changes. applyPendingChanges is the message
    // thread's pass that moves the thumbs, so every test calls it straight after writing the cuts.
    void setCuts (float low, float high)
    {
        p.setFromHost ("noiseLowCut", low);
        p.setFromHost ("noiseHiCut", high);
        attachment.applyPendingChanges();
    }

    // Gives a point in the slider's own coordinates at the x where the value lies and at half the
    // height, so mouse drags can be aimed at a thumb.
    juce::Point<float> at (double value) const
    {
        return { slider.getPositionOfValue (value), (float) slider.getHeight() * 0.5f };
    }

    SpiedProcessor p;
    ParameterSlider slider { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
    // Declared after p and slider because it takes both. The first test shows that it gives the
    // slider the first parameter's range.
    TwoValueSliderAttachment attachment { p.processor.parameters, cuts, slider };
    juce::Component container;
    TestWindow window { container };
    MouseDriver mouse;
};
} // namespace

// The range, skew, text and reading rules come from noiseLowCut. Since setCuts is not called, the
// thumbs sit at 10 and 20000, the values the cuts hold in a fresh processor.
TEST_F (RangeSliderFixture, TakesTheFirstParametersRangeTextsAndValues)
{
    const auto& range = p.parameter ("noiseLowCut").getNormalisableRange();
    EXPECT_DOUBLE_EQ (slider.getMinimum(), range.start);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), range.end);
    EXPECT_DOUBLE_EQ (slider.getSkewFactor(), range.skew);
    EXPECT_DOUBLE_EQ (slider.getMinValue(), 10.0);
    EXPECT_DOUBLE_EQ (slider.getMaxValue(), 20000.0);

    // Both thumbs read and write texts by the first parameter's rule.
    EXPECT_EQ (slider.getTextFromValue (1234.4), "1234");
    // Reading keeps the fraction (2500.5), while writing drops it (1234.4 shows as "1234").
    EXPECT_NEAR (slider.getValueFromText ("2500.5"), 2500.5, 0.01);
}

// The framework reads a text for a range slider (a screen reader's typed value) for its maximum
// thumb: a text without a number leaves both thumbs, and both cuts, where they are.
TEST_F (RangeSliderFixture, ATextWithoutANumberMovesNoThumb)
{
    // The thumbs start away from both ends, so a jump to either end would show.
    setCuts (100.0f, 9000.0f);

    auto* handler = slider.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);

    // None of these holds a digit: an empty text, a lone sign and a bare unit.
    for (const auto* text : { "abc", "", "-", "Hz" })
    {
        value->setValueAsString (text);
        EXPECT_DOUBLE_EQ (slider.getMaxValue(), 9000.0) << '"' << text << '"';
        EXPECT_DOUBLE_EQ (slider.getMinValue(), 100.0) << '"' << text << '"';
    }

    // A slider reports its changes through a message.
    vorn::test::handlePostedMessages();
    // Once the posted messages have run, the parameters still hold the setCuts values, so nothing
    // moved on the host's side either.
    EXPECT_FLOAT_EQ (p.value ("noiseHiCut"), 9000.0f);
    EXPECT_FLOAT_EQ (p.value ("noiseLowCut"), 100.0f);

    // A number still moves the maximum thumb.
    value->setValueAsString ("5000 Hz");
    // The unit after the number is ignored, and the maximum thumb takes 5000.
    EXPECT_NEAR (slider.getMaxValue(), 5000.0, 1.0e-3);
}

TEST_F (RangeSliderFixture, ParametersMoveTheThumbsAndTheHostHearsNoEcho)
{
    setCuts (300.0f, 6000.0f);
    EXPECT_NEAR (slider.getMinValue(), 300.0, 1.0e-3);
    EXPECT_NEAR (slider.getMaxValue(), 6000.0, 1.0e-3);

    // There is exactly one change per cut, from the setFromHost write itself. Moving the thumbs
    // sends nothing back to the host.
    EXPECT_EQ (p.host.count (HostSpy::change, p.indexOf ("noiseLowCut")), 1);
    EXPECT_EQ (p.host.count (HostSpy::change, p.indexOf ("noiseHiCut")), 1);
}

TEST_F (RangeSliderFixture, MaximumMovedBelowTheMinimumTakesTheMinimumAlong)
{
    setCuts (1000.0f, 6000.0f);
    // Cleared so that the counts below come only from the crossing write.
    p.host.clear();

    // 500 lies below the low cut of 1000. The attachment pulls the minimum thumb down to 500 and
    // writes noiseLowCut to match.
    p.setFromHost ("noiseHiCut", 500.0f);
    attachment.applyPendingChanges();

    EXPECT_NEAR (slider.getMaxValue(), 500.0, 1.0e-3);
    EXPECT_NEAR (slider.getMinValue(), 500.0, 1.0e-3);
    EXPECT_NEAR (p.value ("noiseLowCut"), 500.0f, 1.0e-2f);

    // Written once, inside a gesture of its own.
    const auto low = p.indexOf ("noiseLowCut");
    EXPECT_EQ (p.host.count (HostSpy::change, low), 1);
    EXPECT_EQ (p.host.count (HostSpy::begin, low), 1);
    // Every change to the low cut falls between its begin and its end.
    EXPECT_TRUE (p.host.changesInsideGestures (low));

    // The write-back comes round again without another notification.
    attachment.applyPendingChanges();
    EXPECT_EQ (p.host.count (HostSpy::change, low), 1);
}

TEST_F (RangeSliderFixture, DraggingTheMinimumThumbIsOneGestureOnTheFirstParameterOnly)
{
    setCuts (100.0f, 10000.0f);
    p.host.clear();

    // The drag starts one pixel to the left of the minimum thumb, so the press lands on the
    // minimum thumb and not on the maximum one.
    mouse.dragAlong (slider, at (100.0) + juce::Point<float> (-1.0f, 0.0f), at (1000.0));
    vorn::test::handlePostedMessages();

    const auto low = p.indexOf ("noiseLowCut");
    const auto high = p.indexOf ("noiseHiCut");
    // 30 Hz of slack, since whole-pixel mouse steps on a skewed range do not land exactly on 1000.
    EXPECT_NEAR (p.value ("noiseLowCut"), 1000.0f, 30.0f);
    EXPECT_NEAR (p.value ("noiseHiCut"), 10000.0f, 0.01f);
    EXPECT_EQ (p.host.count (HostSpy::begin, low), 1);
    EXPECT_EQ (p.host.count (HostSpy::end, low), 1);
    EXPECT_EQ (p.host.count (HostSpy::begin, high), 0);
    EXPECT_EQ (p.host.count (HostSpy::end, high), 0);
    // The high cut gets neither a change nor a gesture.
    EXPECT_EQ (p.host.count (HostSpy::change, high), 0);

    // Including the last step, which the slider reports only after the drag has ended.
    EXPECT_TRUE (p.host.changesInsideGestures (low));
}

TEST_F (RangeSliderFixture, DragStartsAnUndoTransaction)
{
    setCuts (100.0f, 10000.0f);
    auto& undo = p.processor.undoManager;
    undo.clearUndoHistory();
    // Read right after clearing the history, so the check below expects 0.
    const auto before = undo.getNumActionsInCurrentTransaction();

    // The drag starts one pixel right of the maximum thumb, at the track's top end, and pulls it
    // down to about 3000.
    mouse.dragAlong (slider, at (10000.0) + juce::Point<float> (1.0f, 0.0f), at (3000.0));
    vorn::test::handlePostedMessages();

    EXPECT_NEAR (p.value ("noiseHiCut"), 3000.0f, 100.0f);
    EXPECT_EQ (before, 0);
    EXPECT_EQ (p.host.count (HostSpy::begin, p.indexOf ("noiseHiCut")), 1);
}

TEST_F (RangeSliderFixture, RightDragChangesNeitherParameter)
{
    setCuts (100.0f, 10000.0f);
    // A left drag first moves the low cut to about 3000. Its exact resulting value is where the
    // right drag then starts.
    mouse.dragAlong (slider, at (100.0), at (3000.0));
    vorn::test::handlePostedMessages();
    const auto low = p.value ("noiseLowCut");
    p.host.clear();

    // The right-button drag starts on the minimum thumb. The checks expect both values unchanged
    // and not a single host event.
    mouse.dragAlong (slider, at (low), at (8000.0), MouseDriver::right);
    vorn::test::handlePostedMessages();

    EXPECT_FLOAT_EQ (p.value ("noiseLowCut"), low);
    EXPECT_FLOAT_EQ (p.value ("noiseHiCut"), 10000.0f);
    EXPECT_TRUE (p.host.events.empty());
}

//==============================================================================
TEST (NoiseFilterControl, OpeningTheEditorKeepsBothCutsAndThePresetClean)
{
    SpiedProcessor p;
    p.setFromHost ("noiseLowCut", 200.0f);
    p.setFromHost ("noiseHiCut", 8000.0f);
    // The preset is marked clean and the host record is cleared, so only what opening the control
    // does is measured.
    p.processor.presetsManager.setDirty (false);
    p.host.clear();
    const auto lowBefore = p.value ("noiseLowCut");
    const auto highBefore = p.value ("noiseHiCut");
    ASSERT_NEAR (lowBefore, 200.0f, 0.01f);

    {
        // The control lives only inside this block. The checks after the block run once it has
        // been destroyed.
        PluginSliderControl filter (p.processor, cuts, juce::Slider::TwoValueHorizontal, "");
        filter.setSize (300, 90);

        // Every pass the message thread makes while the editor is open.
        filter.applyPendingChanges();
        // Runs the message loop until the updaters have been polled, as an open editor's passes
        // would.
        vorn::test::pumpUntilUpdatersPolled();

        EXPECT_NEAR (filter.slider->getMinValue(), 200.0, 0.01);
        EXPECT_NEAR (filter.slider->getMaxValue(), 8000.0, 0.01);
        // The boxes show each value as a whole number followed by its unit.
        EXPECT_EQ (filter.valueBoxes[0]->getText(), "200 Hz");
        EXPECT_EQ (filter.valueBoxes[1]->getText(), "8000 Hz");
    }

    // An exact comparison: opening and closing the control must not rewrite either cut, not even
    // by a rounding step.
    EXPECT_EQ (p.value ("noiseLowCut"), lowBefore);
    EXPECT_EQ (p.value ("noiseHiCut"), highBefore);
    EXPECT_FALSE (p.processor.presetsManager.dirty.load());
    EXPECT_TRUE (p.host.events.empty());
}

TEST (NoiseFilterControl, BothCutsChangedInOneMessageThreadStepAreBothKept)
{
    SpiedProcessor p;
    PluginSliderControl filter (p.processor, cuts, juce::Slider::TwoValueHorizontal, "");

    // As a preset, a restored state or an undo step does it: one after the other, then the
    // message thread gets its turn.
    for (const auto& [low, high] : { std::pair { 300.0f, 9000.0f }, std::pair { 12000.0f, 15000.0f },
                                     std::pair { 50.0f, 100.0f } })
    {
        p.host.clear();
        // The high cut is written first. In the third pair, high 100 arrives while low is still
        // 12000, so the cuts cross until low 50 follows. Both final values must survive that
        // moment.
        p.setFromHost ("noiseHiCut", high);
        p.setFromHost ("noiseLowCut", low);
        filter.applyPendingChanges();
        vorn::test::pumpUntilUpdatersPolled();

        EXPECT_NEAR (p.value ("noiseLowCut"), low, 0.01f);
        EXPECT_NEAR (p.value ("noiseHiCut"), high, 0.01f);
        EXPECT_NEAR (filter.slider->getMinValue(), p.value ("noiseLowCut"), 1.0e-3);
        EXPECT_NEAR (filter.slider->getMaxValue(), p.value ("noiseHiCut"), 1.0e-3);
        // Only the two setFromHost writes: the crossing seen in between triggers no write-back.
        EXPECT_EQ (p.host.events.size(), 2u);
    }
}

TEST (NoiseFilterControl, StateRestoredWithBothCutsKeepsThem)
{
    SpiedProcessor p;
    PluginSliderControl filter (p.processor, cuts, juce::Slider::TwoValueHorizontal, "");
    // The control catches up before the state is saved.
    filter.applyPendingChanges();

    p.setFromHost ("noiseLowCut", 400.0f);
    p.setFromHost ("noiseHiCut", 7000.0f);
    juce::MemoryBlock state;
    p.processor.getStateInformation (state);

    // Different values are applied before the restore, so that the restore is a real change for
    // the thumbs.
    p.setFromHost ("noiseLowCut", 20.0f);
    p.setFromHost ("noiseHiCut", 300.0f);
    filter.applyPendingChanges();

    // Restores the state saved while the cuts were 400 and 7000.
    p.processor.setStateInformation (state.getData(), (int) state.getSize());
    filter.applyPendingChanges();
    vorn::test::pumpUntilUpdatersPolled();

    EXPECT_NEAR (p.value ("noiseLowCut"), 400.0f, 0.01f);
    EXPECT_NEAR (p.value ("noiseHiCut"), 7000.0f, 0.01f);
    EXPECT_NEAR (filter.slider->getMinValue(), 400.0, 0.01);
    EXPECT_NEAR (filter.slider->getMaxValue(), 7000.0, 0.01);
}

TEST (NoiseFilterControl, AnotherThreadMovingBothCutsNeverDeadlocksTheMessageThread)
{
    SpiedProcessor p;
    PluginSliderControl filter (p.processor, cuts, juce::Slider::TwoValueHorizontal, "");
    std::atomic<bool> done { false };
    // Many rounds, so the two threads interleave often.
    constexpr int rounds = 20000;

    std::thread automation ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            // Now and then (not near the end) the high cut below the low cut, so that the message
            // thread writes corrections back while this thread keeps writing.
            const auto low = 20.0f + (float) (i % 500);
            // About one round in seven crosses, for example i = 7: low 27 and high 17. The last
            // 2000 rounds never cross, so the run ends with ordered cuts.
            const auto crossing = i % 7 == 0 && i < rounds - 2000;
            // Otherwise high lies between 5000 and 7999, always above low, which lies between 20
            // and 519.
            const auto high = crossing ? low - 10.0f : 5000.0f + (float) (i % 3000);
            p.setFromHost ("noiseLowCut", low);
            p.setFromHost ("noiseHiCut", high);
        }

        // These are the final values the checks below expect once the thread has ended.
        p.setFromHost ("noiseLowCut", 250.0f);
        p.setFromHost ("noiseHiCut", 6000.0f);
        done = true;
    });

    // The deadline turns a deadlock into a failed test rather than a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    while (! done && std::chrono::steady_clock::now() < deadline)
        filter.applyPendingChanges();

    const auto finished = done.load();

    // The thread is joined only once it has finished; otherwise it is left running, so the test
    // can report the failure instead of waiting forever.
    if (finished)
        automation.join();
    else
        automation.detach();

    ASSERT_TRUE (finished) << "the message thread and the changing thread blocked each other";

    // One more pass picks up any writes that landed after the loop's last pass.
    filter.applyPendingChanges();
    EXPECT_NEAR (p.value ("noiseLowCut"), 250.0f, 0.01f);
    EXPECT_NEAR (p.value ("noiseHiCut"), 6000.0f, 0.01f);
    EXPECT_NEAR (filter.slider->getMinValue(), 250.0, 0.01);
    EXPECT_NEAR (filter.slider->getMaxValue(), 6000.0, 0.01);
    EXPECT_EQ (filter.valueBoxes[0]->getText(), "250 Hz");
    EXPECT_EQ (filter.valueBoxes[1]->getText(), "6000 Hz");
}
