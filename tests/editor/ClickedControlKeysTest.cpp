// Keys after clicks: a click on a switch, a section title, an icon, a choice, the padlock or a
// header button gives it no keyboard focus, so Return or Space pressed afterwards changes nothing
// through a control that nothing on screen shows as focused. Real clicks, then real key presses
// in the editor's window, as the window system hands them to the window.
#include "MessageLoop.h"
#include "MouseDriver.h"
#include "VornLookFixture.h"

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using bv::Vorn::MainComponent;
using bv::Vorn::VornAudioProcessor;
using bv::Vorn::VornAudioProcessorEditor;
using vorn::test::MouseDriver;
using vorn::test::TestWindow;

namespace
{
/** A processor whose editor checks for no updates and leaves no settings behind. */
struct QuietProcessor : VornAudioProcessor
{
    QuietProcessor() { settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr); }
    ~QuietProcessor() override { settings->settingsTree.removeAllProperties (nullptr); }
};

/** Every parameter's value in its own units, and the padlock's list. */
struct Snapshot
{
    std::map<juce::String, float> values;
    juce::StringArray locked;

    bool operator== (const Snapshot& other) const { return values == other.values && locked == other.locked; }
};

void PrintTo (const Snapshot& s, std::ostream* os)
{
    for (const auto& [id, value] : s.values)
        *os << id << "=" << value << " ";

    *os << "locked: " << s.locked.joinIntoString (",");
}

Snapshot snapshotOf (VornAudioProcessor& processor)
{
    Snapshot s;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            s.values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());

    s.locked = processor.lockedParameterIds;
    return s;
}

/** A control of the editor that a click acts on. */
struct Clicked
{
    const char* name;
    std::function<juce::Component& (VornAudioProcessorEditor&)> find;
};

void PrintTo (const Clicked& c, std::ostream* os) { *os << c.name; }

juce::Component& buttonOf (std::unique_ptr<bv::pluginCore::PluginToggleControl>& control) { return *control->button; }

const Clicked clickedControls[] = {
    { "ModTitle", [] (VornAudioProcessorEditor& e) -> juce::Component& { return buttonOf (e.mainComponent.modTitle); } },
    { "DriveTitle", [] (VornAudioProcessorEditor& e) -> juce::Component& { return buttonOf (e.mainComponent.driveTitle); } },
    { "WetSwitch", [] (VornAudioProcessorEditor& e) -> juce::Component& { return buttonOf (e.mainComponent.wetToggle); } },
    { "DrySwitch", [] (VornAudioProcessorEditor& e) -> juce::Component& { return buttonOf (e.mainComponent.dryToggle); } },
    { "EnvelopeSwitch", [] (VornAudioProcessorEditor& e) -> juce::Component& { return buttonOf (e.mainComponent.noiseEnvelopeToggle); } },
    { "Padlock", [] (VornAudioProcessorEditor& e) -> juce::Component& { return *e.mainComponent.dryWetLockButton; } },
    { "TapeIcon", [] (VornAudioProcessorEditor& e) -> juce::Component& { return *e.mainComponent.tapeNoiseButton; } },
    { "VinylTypeB", [] (VornAudioProcessorEditor& e) -> juce::Component& { return *e.mainComponent.vinylTypeBButton; } },
    { "NextPreset", [] (VornAudioProcessorEditor& e) -> juce::Component& { return e.header.presetsBar.nextButton; } },
    { "PreviousPreset", [] (VornAudioProcessorEditor& e) -> juce::Component& { return e.header.presetsBar.previousButton; } },
};

/** The product editor at its default size in a window of the virtual display. */
class KeysAfterClicks : public ::testing::Test
{
protected:
    KeysAfterClicks()
    {
        editor.reset (dynamic_cast<VornAudioProcessorEditor*> (processor.createEditor()));
        window = std::make_unique<TestWindow> (*editor);
        editor->mainComponent.timerCallback();
    }

    ~KeysAfterClicks() override
    {
        mouse.moveAway (*editor);
        window.reset();
        editor.reset();
    }

    void click (juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre().toFloat();
        mouse.move (target, centre);
        mouse.click (target, centre);
        editor->mainComponent.timerCallback();
    }

    /** Presses a key in the editor's window, as the window system does for the window that has the
        keyboard. */
    void press (const juce::KeyPress& key)
    {
        mouse.pressKey (*editor, key);
        vorn::test::pumpMessageLoop (20);
        editor->mainComponent.timerCallback();
    }

    /** The component of the editor that holds the keyboard focus, if any. */
    juce::Component* focusInEditor() const
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr && editor->isParentOf (focused) ? focused : nullptr;
    }

    QuietProcessor processor;
    std::unique_ptr<VornAudioProcessorEditor> editor;
    std::unique_ptr<TestWindow> window;
    MouseDriver mouse;
};

class KeysAfterAClick : public KeysAfterClicks, public ::testing::WithParamInterface<Clicked>
{
};
} // namespace

// The click does what it does; the keys after it do nothing, and nothing holds the keyboard focus.
TEST_P (KeysAfterAClick, ChangeNothingAndTheControlHoldsNoFocus)
{
    auto& control = GetParam().find (*editor);
    ASSERT_TRUE (control.isShowing());

    click (control);
    mouse.moveAway (*editor);
    const auto afterClick = snapshotOf (processor);

    EXPECT_EQ (focusInEditor(), nullptr) << "the click gave " << focusInEditor()->getName() << " the keyboard focus";

    press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (snapshotOf (processor), afterClick) << "Return changed a value";

    press (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_EQ (snapshotOf (processor), afterClick) << "Space changed a value";
}

INSTANTIATE_TEST_SUITE_P (Controls, KeysAfterAClick, ::testing::ValuesIn (clickedControls),
                          [] (const auto& row) { return std::string (row.param.name); });

// A click on the value of a fader that its switch holds off opens no box; the number typed after it
// and Return switch nothing on and move nothing.
TEST_F (KeysAfterClicks, TypingAfterAClickOnTheValueOfASwitchedOffFaderChangesNothing)
{
    auto& drySwitch = *editor->mainComponent.dryToggle->button;
    click (drySwitch);
    ASSERT_EQ (processor.parameters.getRawParameterValue ("dryEnabled")->load(), 0.0f);
    ASSERT_FALSE (editor->mainComponent.dryFader.slider->isEnabled());

    juce::Label* dryValue = nullptr;

    for (auto* child : editor->mainComponent.dryFader.slider->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            dryValue = label;

    ASSERT_NE (dryValue, nullptr);
    click (*dryValue);
    EXPECT_FALSE (dryValue->isBeingEdited());
    const auto afterClick = snapshotOf (processor);

    mouse.type (*editor, "-20");
    press (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_EQ (snapshotOf (processor), afterClick);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("dryEnabled")->load(), 0.0f) << "Dry was switched on";
}
