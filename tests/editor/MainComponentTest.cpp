// The main panel: its layout, the 40 ms refresh (titles, dimmed sections, disabled faders, noise
// sub-controls), the section and noise-mode buttons driven by real mouse events, the dry/wet lock
// and its list, and what a parameter change on another thread costs that thread.
#include "ControlTestSupport.h"
#include "LookImages.h"
#include "MouseDriver.h"
#include "RealtimeGuard.h"
#include "VornLookFixture.h"

#include "effect/editor/MainComponent.h"

#include <gtest/gtest.h>

#include <thread>

using bv::pluginCore::PluginSliderControl;
using bv::pluginCore::PluginToggleControl;
using bv::Vorn::MainComponent;
using vorn::test::MouseDriver;
using vorn::test::ScopedVornLook;
using vorn::test::SpiedProcessor;
using vorn::test::TestWindow;

namespace
{
// The editor's default size. Both the layout expectations and the snapshot size in the picture
// test depend on it.
constexpr int panelWidth = 1150;
constexpr int panelHeight = 385;

/** A panel of the editor's default size with its first refresh behind it. */
struct PanelFixture : ::testing::Test
{
    // timerCallback is called directly instead of waiting for the 40 ms timer. Every test drives
    // the refresh this way, one tick per call.
    PanelFixture()
    {
        panel.setSize (panelWidth, panelHeight);
        panel.timerCallback();
    }

    juce::Colour lookColour (int id) const { return look.lf.findColour (id); }

    // The order of these members matters. The look exists before the panel is built (see
    // MainComponentColours), and the processor outlives the panel that holds a reference to it,
    // since members are destroyed in reverse order.
    ScopedVornLook look;
    SpiedProcessor p;
    MainComponent panel { p.processor };
};

/** The same panel in a window of the virtual display, for real mouse events. */
struct ShownPanelFixture : PanelFixture
{
    // The pointer moves onto the target before the click, so the target gets its enter and hover
    // the way a real pointer gives them.
    void click (juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre().toFloat();
        mouse.move (target, centre);
        mouse.click (target, centre);
    }

    // The window holds the panel for the fixture's whole life, so the mouse events reach it
    // through a real peer.
    TestWindow window { panel };
    MouseDriver mouse;
};

// Alpha 0x80 is 128 of 255, which is half opacity; the tests expect dimmed thumbs and tracks at
// this alpha.
juce::Colour alphaHalved (juce::Colour c) { return c.withAlpha ((juce::uint8) 0x80); }

/** A section: its switch, its title and the controls its switch dims. */
struct Section
{
    const char* parameterId;
    const char* name;
    // This member pointer lets a loop reach each section's title on any panel through
    // panel.*title.
    std::unique_ptr<PluginToggleControl> MainComponent::*title;
    const char* tooltipWhenOff;
    const char* tooltipWhenOn;
};

// Six sections, each on its own switch parameter.
std::vector<Section> sections()
{
    return {
        { "modEnabled", "Mod", &MainComponent::modTitle, "Click to activate the Mod section",
          "Click to bypass the Mod section" },
        { "noiseEnabled", "Noise", &MainComponent::noiseTitle, "Click to activate the Noise section",
          "Click to bypass the Noise section" },
        { "spaceEnabled", "Space", &MainComponent::spaceTitle, "Click to activate the reverb",
          "Click to bypass the reverb" },
        { "driveEnabled", "Drive", &MainComponent::driveTitle, "Click to activate the Drive stage",
          "Click to bypass the Drive stage" },
        { "lowCutEnabled", "Low Cut", &MainComponent::lowCutTitle, "Click to activate the Low Cut filter",
          "Click to bypass the Low Cut filter" },
        { "hiCutEnabled", "High Cut", &MainComponent::hiCutTitle, "Click to activate the High Cut filter",
          "Click to bypass the High Cut filter" },
    };
}

/** The controls each section's switch dims. */
std::vector<juce::Component*> controlsOf (MainComponent& panel, const juce::String& parameterId)
{
    // The knob comes first in each list, because LayoutAtTheDefaultSize takes front() as the knob
    // whose caption the title covers.
    if (parameterId == "modEnabled")
        return { &panel.modDepthKnob, &panel.modSpeedSlider, &panel.modWaveSlider };
    if (parameterId == "noiseEnabled")
        return { &panel.noiseGainKnob, &panel.noiseDensitySlider, &panel.noiseFilterSlider };
    if (parameterId == "spaceEnabled")
        return { &panel.spaceMixKnob, &panel.spaceSizeSlider, &panel.spaceWidthSlider };
    if (parameterId == "driveEnabled")
        return { &panel.driveKnob };
    if (parameterId == "lowCutEnabled")
        return { &panel.lowCutKnob };
    // Any id not matched above falls through to the High Cut controls.
    return { &panel.hiCutKnob };
}

/** The noise controls that follow the Noise switch's enablement. */
std::vector<juce::Component*> noiseButtonsOf (MainComponent& panel)
{
    // Three mode buttons, four type buttons and the envelope switch.
    return { panel.vinylNoiseButton.get(), panel.tapeNoiseButton.get(), panel.cracklingNoiseButton.get(),
             panel.vinylTypeAButton.get(), panel.vinylTypeBButton.get(), panel.tapeTypeAButton.get(),
             panel.tapeTypeBButton.get(), panel.noiseEnvelopeToggle.get() };
}

/** Counts repaints of the panel and of everything inside it. */
struct RepaintCounter : juce::CachedComponentImage
{
    // Installed as the panel's cached image, it counts each invalidate call that a repaint of the
    // panel or its children causes. Its paint draws nothing.
    explicit RepaintCounter (int& countToUse) : count (countToUse) {}

    void paint (juce::Graphics&) override {}
    // Returning true reports the invalidation as handled.
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}

    int& count;
};
} // namespace

//==============================================================================
TEST_F (PanelFixture, LayoutAtTheDefaultSize)
{
    struct Place
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> expected;
    };

    // The expected rectangles are in panel coordinates at 1150 by 385. The A and B type buttons
    // share a place, because only one pair is visible at a time.
    const Place places[] = {
        { "dry fader", &panel.dryFader, { 891, 19, 115, 351 } },
        { "wet fader", &panel.wetFader, { 1017, 19, 115, 351 } },
        { "Mod depth", &panel.modDepthKnob, { 9, 25, 170, 170 } },
        { "Mod speed", &panel.modSpeedSlider, { 179, 25, 257, 59 } },
        { "Mod wave", &panel.modWaveSlider, { 179, 98, 257, 59 } },
        { "Space mix", &panel.spaceMixKnob, { 445, 25, 170, 170 } },
        { "Space size", &panel.spaceSizeSlider, { 615, 25, 248, 59 } },
        { "Space width", &panel.spaceWidthSlider, { 615, 98, 248, 59 } },
        { "Noise gain", &panel.noiseGainKnob, { 9, 208, 170, 170 } },
        { "Noise density", &panel.noiseDensitySlider, { 297, 208, 139, 59 } },
        { "vinyl mode", panel.vinylNoiseButton.get(), { 179, 227, 34, 40 } },
        { "tape mode", panel.tapeNoiseButton.get(), { 213, 227, 34, 40 } },
        { "crackling mode", panel.cracklingNoiseButton.get(), { 247, 227, 34, 40 } },
        { "vinyl A", panel.vinylTypeAButton.get(), { 290, 231, 65, 32 } },
        { "tape A", panel.tapeTypeAButton.get(), { 290, 231, 65, 32 } },
        { "vinyl B", panel.vinylTypeBButton.get(), { 363, 231, 65, 32 } },
        { "tape B", panel.tapeTypeBButton.get(), { 363, 231, 65, 32 } },
        { "Noise filter", &panel.noiseFilterSlider, { 179, 281, 257, 88 } },
        { "Drive", &panel.driveKnob, { 460, 208, 136, 170 } },
        { "Low Cut", &panel.lowCutKnob, { 596, 208, 136, 170 } },
        { "High Cut", &panel.hiCutKnob, { 732, 208, 136, 170 } },
        { "Mod title", panel.modTitle.get(), { 9, 143, 170, 37 } },
        { "envelope switch", panel.noiseEnvelopeToggle.get(), { 75, 357, 42, 27 } },
        { "Dry switch", panel.dryToggle.get(), { 891, 23, 115, 27 } },
        { "Wet switch", panel.wetToggle.get(), { 1017, 23, 115, 27 } },
        { "lock", panel.dryWetLockButton.get(), { 990, 23, 34, 27 } },
    };

    for (const auto& place : places)
    {
        ASSERT_NE (place.component, nullptr) << place.what;
        EXPECT_EQ (place.component->getBounds(), place.expected) << place.what;
    }

    // Every title covers its own knob's caption, at the Mod title's height.
    for (const auto& section : sections())
    {
        auto& title = *(panel.*section.title);
        // The cast assumes the section's first control is a PluginSliderControl. The dereference
        // would fail on any other type.
        const auto& knob = *dynamic_cast<PluginSliderControl*> (controlsOf (panel, section.parameterId).front());
        // The caption label's bounds are in the knob's coordinates, so they are converted into the
        // panel's before they are compared.
        const auto caption = panel.getLocalArea (&knob, knob.label.getBounds());
        // For Mod, the caption starts at (9, 143) and is 170 wide, and the title keeps that
        // position with its height set to 37.
        EXPECT_EQ (title.getBounds(), caption.withHeight (37)) << section.name;
    }

    // The buttons lie in front of every slider.
    EXPECT_GT (panel.getIndexOfChildComponent (panel.modTitle.get()),
               panel.getIndexOfChildComponent (&panel.noiseFilterSlider));
}

TEST_F (PanelFixture, TinyPanelsGiveNoNegativeSizes)
{
    // The sizes include zero, a single pixel, and widths too narrow for the faders.
    for (const auto size : { juce::Point<int> (9, 385), juce::Point<int> (5, 5), juce::Point<int> (0, 0),
                             juce::Point<int> (1, 1), juce::Point<int> (200, 1) })
    {
        panel.setSize (size.x, size.y);

        for (auto* child : panel.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << size.toString() << " " << child->getName();
            EXPECT_GE (child->getHeight(), 0) << size.toString() << " " << child->getName();
        }

        // Below a width of 10 there is no room for the faders, so each gets width 0 rather than a
        // negative one.
        if (size.x < 10)
        {
            EXPECT_EQ (panel.dryFader.getWidth(), 0) << size.toString();
            EXPECT_EQ (panel.wetFader.getWidth(), 0) << size.toString();
        }
    }
}

//==============================================================================
TEST_F (PanelFixture, ASwitchedOffSectionIsDimmedAndItsTitleInParentheses)
{
    const auto thumb = lookColour (juce::Slider::thumbColourId);
    const auto track = lookColour (juce::Slider::trackColourId);

    for (const auto& section : sections())
    {
        SCOPED_TRACE (section.name);
        auto& title = *(panel.*section.title);
        const auto controls = controlsOf (panel, section.parameterId);

        // This changes only the parameter. The panel reads it at its next tick, which the check
        // below confirms.
        p.setFromHost (section.parameterId, 0.0f);

        // Nothing changes before the tick.
        EXPECT_EQ (title.button->getButtonText(), section.name);

        panel.timerCallback();
        EXPECT_EQ (title.button->getButtonText(), "(" + juce::String (section.name) + ")");
        EXPECT_FALSE (title.button->getToggleState());

        for (auto* control : controls)
        {
            // Dimmed means half-alpha thumb and track, and value text mixed 60% from grey
            // 0xff808080 towards the thumb colour; when on, it is mixed from white.
            EXPECT_EQ (control->findColour (juce::Slider::thumbColourId), alphaHalved (thumb));
            EXPECT_EQ (control->findColour (juce::Slider::trackColourId), alphaHalved (track));
            EXPECT_EQ (control->findColour (juce::Slider::textBoxTextColourId),
                       juce::Colour (0xff808080).interpolatedWith (thumb, 0.6f));

            // Dimmed, still operable.
            EXPECT_TRUE (control->isEnabled());
        }

        // The other sections stay as they were.
        for (const auto& other : sections())
        {
            // Both sides are made Strings so the texts are compared. Comparing two const char*
            // would compare addresses.
            if (juce::String (other.parameterId) != section.parameterId)
            {
                EXPECT_EQ ((panel.*other.title)->button->getButtonText(), other.name);
            }
        }

        // The title keeps its two colours: full thumb colour when on, half opacity when off.
        EXPECT_EQ (title.button->findColour (juce::TextButton::textColourOnId), thumb);
        EXPECT_EQ (title.button->findColour (juce::TextButton::textColourOffId), alphaHalved (thumb));

        // The switch is turned back on, so later iterations find every other section on.
        p.setFromHost (section.parameterId, 1.0f);
        panel.timerCallback();
        EXPECT_EQ (title.button->getButtonText(), section.name);

        for (auto* control : controls)
        {
            EXPECT_EQ (control->findColour (juce::Slider::thumbColourId), thumb);
            EXPECT_EQ (control->findColour (juce::Slider::trackColourId), track);
            EXPECT_EQ (control->findColour (juce::Slider::textBoxTextColourId),
                       juce::Colours::white.interpolatedWith (thumb, 0.6f));
        }
    }
}

TEST_F (PanelFixture, TheNoiseSwitchDisablesTheNoiseButtons)
{
    // The noise buttons are disabled outright, unlike the section controls above, which stay
    // enabled while dimmed.
    p.setFromHost ("noiseEnabled", 0.0f);
    panel.timerCallback();

    for (auto* button : noiseButtonsOf (panel))
        EXPECT_FALSE (button->isEnabled());

    p.setFromHost ("noiseEnabled", 1.0f);
    panel.timerCallback();

    for (auto* button : noiseButtonsOf (panel))
        EXPECT_TRUE (button->isEnabled());
}

TEST_F (PanelFixture, FadersAreDisabledByTheirSwitches)
{
    struct Case
    {
        float dryEnabled, wetEnabled;
        bool dryFaderEnabled, wetFaderEnabled;
    };

    // Four cases cover every on/off pair, and each fader follows only its own switch.
    for (const auto& c : { Case { 0, 1, false, true }, Case { 1, 0, true, false }, Case { 0, 0, false, false },
                           Case { 1, 1, true, true } })
    {
        p.setFromHost ("dryEnabled", c.dryEnabled);
        p.setFromHost ("wetEnabled", c.wetEnabled);
        panel.timerCallback();
        EXPECT_EQ (panel.dryFader.isEnabled(), c.dryFaderEnabled) << c.dryEnabled << c.wetEnabled;
        EXPECT_EQ (panel.wetFader.isEnabled(), c.wetFaderEnabled) << c.dryEnabled << c.wetEnabled;
    }
}

TEST_F (PanelFixture, AFaderSwitchedOffStaysDisabledThroughAPresetLoadUntilSwitchedOn)
{
    auto& presets = p.processor.presetsManager;
    const auto file = presets.userPresetsFolder.getChildFile ("DryOff.bvpreset");
    // The preset is saved with dryEnabled off, and the switch is turned on after saving, so the
    // load is what turns it off again.
    p.setFromHost ("dryEnabled", 0.0f);
    p.setFromHost ("drive", 30.0f);
    ASSERT_TRUE (presets.savePreset (file, false));

    p.setFromHost ("dryEnabled", 1.0f);
    panel.timerCallback();
    ASSERT_TRUE (panel.dryFader.isEnabled());

    ASSERT_TRUE (presets.loadPreset (file));
    panel.timerCallback();
    // The fader follows the loaded value at the next tick.
    EXPECT_FALSE (panel.dryFader.isEnabled());

    p.setFromHost ("dryEnabled", 1.0f);
    panel.timerCallback();
    EXPECT_TRUE (panel.dryFader.isEnabled());
    file.deleteFile();
}

//==============================================================================
TEST_F (ShownPanelFixture, TitlesSwitchTheirSectionsOnRealClicks)
{
    for (const auto& section : sections())
    {
        SCOPED_TRACE (section.name);
        auto& button = *(panel.*section.title)->button;
        // Every section starts switched on.
        ASSERT_EQ (p.value (section.parameterId), 1.0f);
        EXPECT_EQ (button.getTooltip(), section.tooltipWhenOn);

        // A click changes the parameter and the tooltip at once. The title text waits for the next
        // tick.
        click (button);
        EXPECT_EQ (p.value (section.parameterId), 0.0f);
        EXPECT_EQ (button.getTooltip(), section.tooltipWhenOff);
        panel.timerCallback();
        EXPECT_EQ (button.getButtonText(), "(" + juce::String (section.name) + ")");

        click (button);
        EXPECT_EQ (p.value (section.parameterId), 1.0f);
        EXPECT_EQ (button.getTooltip(), section.tooltipWhenOn);
        panel.timerCallback();
        EXPECT_EQ (button.getButtonText(), section.name);
    }
}

TEST_F (ShownPanelFixture, ModeButtonsShowTheirSubControls)
{
    struct Case
    {
        // index is the value noiseModeParamID takes when this button is clicked.
        std::unique_ptr<juce::DrawableButton> MainComponent::*button;
        const char* tooltip;
        int index;
        bool vinylTypes, tapeTypes, density;
    };

    const Case cases[] = {
        { &MainComponent::tapeNoiseButton, "Tape noise", 1, false, true, false },
        { &MainComponent::cracklingNoiseButton, "Crackling noise", 2, false, false, true },
        { &MainComponent::vinylNoiseButton, "Vinyl noise", 0, true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tooltip);
        auto& button = *(panel.*c.button);
        EXPECT_EQ (button.getTooltip(), c.tooltip);
        click (button);
        EXPECT_EQ ((int) p.value ("noiseModeParamID"), c.index);

        // Exactly one mode button is toggled on: the one that was just clicked.
        for (const auto& other : cases)
            EXPECT_EQ ((panel.*other.button)->getToggleState(), other.index == c.index);

        panel.timerCallback();
        EXPECT_EQ (panel.vinylTypeAButton->isVisible(), c.vinylTypes);
        EXPECT_EQ (panel.vinylTypeBButton->isVisible(), c.vinylTypes);
        EXPECT_EQ (panel.tapeTypeAButton->isVisible(), c.tapeTypes);
        EXPECT_EQ (panel.tapeTypeBButton->isVisible(), c.tapeTypes);
        // Only the crackling mode (index 2) shows the density slider; vinyl and tape show their
        // own pair of type buttons.
        EXPECT_EQ (panel.noiseDensitySlider.control.isVisible(), c.density);

        // Only the slider hides; the caption strip stays.
        EXPECT_TRUE (panel.noiseDensitySlider.isVisible());
    }
}

TEST_F (ShownPanelFixture, TypeButtonsSelectOnLeftClicksOnly)
{
    auto& typeB = *panel.vinylTypeBButton;
    const auto centre = typeB.getLocalBounds().getCentre().toFloat();
    mouse.move (typeB, centre);
    // A right click leaves the type and the button state as they were.
    mouse.click (typeB, centre, MouseDriver::right);
    EXPECT_EQ ((int) p.value ("vinylTypeParamID"), 0);
    EXPECT_FALSE (typeB.getToggleState());

    mouse.click (typeB, centre);
    EXPECT_EQ ((int) p.value ("vinylTypeParamID"), 1);
    EXPECT_TRUE (typeB.getToggleState());
    EXPECT_FALSE (panel.vinylTypeAButton->getToggleState());
    // Choosing a vinyl type leaves the tape type untouched.
    EXPECT_EQ ((int) p.value ("tapeTypeParamID"), 0);
}

TEST_F (PanelFixture, AModeChangedOnAnotherThreadShowsTheRightSubControlsAtTheNextTick)
{
    // The list ends on 2 again, so the change from 0 back to crackling is covered too.
    for (const int mode : { 2, 1, 0, 2 })
    {
        // As automation on the audio thread; no message is handled before the tick.
        std::thread automation ([&] { p.setFromHost ("noiseModeParamID", (float) mode); });
        // The thread is joined before the tick, so the change is complete but no message has been
        // handled.
        automation.join();

        panel.timerCallback();
        EXPECT_EQ (panel.noiseDensitySlider.control.isVisible(), mode == 2) << mode;
        EXPECT_EQ (panel.tapeTypeAButton->isVisible(), mode == 1) << mode;
        EXPECT_EQ (panel.vinylTypeAButton->isVisible(), mode == 0) << mode;

        // The highlighted mode button agrees with what is shown.
        EXPECT_TRUE (panel.noiseModeAttachment->buttons[mode]->getToggleState()) << mode;
    }
}

TEST_F (PanelFixture, ASwitchChangedOnAnotherThreadShowsAtTheNextTick)
{
    std::thread automation ([&] { p.setFromHost ("modEnabled", 0.0f); });
    automation.join();

    panel.timerCallback();
    EXPECT_EQ (panel.modTitle->button->getButtonText(), "(Mod)");
    // Its button state and so its colour change with the text, not a poll later.
    EXPECT_FALSE (panel.modTitle->button->getToggleState());
}

//==============================================================================
TEST_F (PanelFixture, ARefreshWithNothingChangedRepaintsNothing)
{
    int repaints = 0;
    panel.setVisible (true);
    panel.timerCallback();
    // From here the panel owns the counter. Setting nullptr at the end deletes it while the local
    // it counts into still exists.
    panel.setCachedComponentImage (new RepaintCounter (repaints));
    repaints = 0; // installing the counter repaints once

    for (int i = 0; i < 5; ++i)
        panel.timerCallback();

    EXPECT_EQ (repaints, 0);

    // Notifications that change nothing raise the flags, and the refresh they cause still paints nothing.
    p.setFromHost ("modEnabled", 1.0f);
    // modEnabled is already 1 and the mode is set to its own value, so both notifications carry no
    // real change.
    p.setFromHost ("noiseModeParamID", p.value ("noiseModeParamID"));
    EXPECT_TRUE (panel.needsStateRefresh.load());
    panel.timerCallback();
    EXPECT_EQ (repaints, 0);
    EXPECT_FALSE (panel.needsStateRefresh.load());
    EXPECT_FALSE (panel.needsNoiseModeRefresh.load());

    // A burst of changes is one refresh: the first tick takes the last state, the second has nothing to do.
    for (int i = 0; i < 7; ++i)
        p.setFromHost ("driveEnabled", (float) (i % 2));

    // Seven changes run i from 0 to 6 and end on 6 % 2 = 0, so one tick shows Drive off.
    panel.timerCallback();
    EXPECT_EQ (panel.driveTitle->button->getButtonText(), "(Drive)");
    EXPECT_GT (repaints, 0);
    repaints = 0;
    panel.timerCallback();
    EXPECT_EQ (repaints, 0);

    panel.setCachedComponentImage (nullptr);
}

//==============================================================================
namespace
{
struct LockCase
{
    juce::StringArray before;
    bool shownLocked;
    juce::StringArray afterClick;
};
} // namespace

TEST_F (ShownPanelFixture, TheLockEditsTheListInItsOrder)
{
    // An empty list locks by appending the four ids in this order, and the full list unlocks to
    // empty. A list holding only "dry" shows unlocked, and locking appends the missing ids after
    // it. Unlocking the last list removes both copies of "wet" and keeps the unrelated
    // "noiseGain".
    const LockCase cases[] = {
        { {}, false, { "wet", "dry", "wetEnabled", "dryEnabled" } },
        { { "wet", "dry", "wetEnabled", "dryEnabled" }, true, {} },
        { { "dry" }, false, { "dry", "wet", "wetEnabled", "dryEnabled" } },
        { { "wet", "noiseGain", "wet" }, true, { "noiseGain" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.before.joinIntoString (";").toStdString());
        // The list is set directly on the processor, with no notification, so the panel has to
        // pick it up itself.
        p.processor.lockedParameterIds = c.before;

        // The panel shows the list once it is built...
        MainComponent fresh (p.processor);
        EXPECT_EQ (fresh.dryWetLockButton->getToggleState(), c.shownLocked);

        // ...and this one at its next tick.
        panel.timerCallback();
        ASSERT_EQ (panel.dryWetLockButton->getToggleState(), c.shownLocked);

        click (*panel.dryWetLockButton);
        EXPECT_EQ (panel.dryWetLockButton->getToggleState(), ! c.shownLocked);
        EXPECT_EQ (p.processor.lockedParameterIds, c.afterClick);
    }

    // Locking dims both fader thumbs at the next tick; unlocking restores them.
    p.processor.lockedParameterIds.clear();
    panel.timerCallback();
    click (*panel.dryWetLockButton);
    panel.timerCallback();
    // Locking sets the same fixed thumb colour on each fader and on its inner slider.
    EXPECT_EQ (panel.dryFader.findColour (juce::Slider::thumbColourId), juce::Colour (0xff9f7e83));
    EXPECT_EQ (panel.wetFader.findColour (juce::Slider::thumbColourId), juce::Colour (0xff9f7e83));
    EXPECT_EQ (panel.dryFader.slider->findColour (juce::Slider::thumbColourId), juce::Colour (0xff9f7e83));

    click (*panel.dryWetLockButton);
    EXPECT_TRUE (p.processor.lockedParameterIds.isEmpty());
    panel.timerCallback();
    EXPECT_EQ (panel.dryFader.findColour (juce::Slider::thumbColourId), lookColour (juce::Slider::thumbColourId));
    EXPECT_EQ (panel.wetFader.findColour (juce::Slider::thumbColourId), lookColour (juce::Slider::thumbColourId));
}

TEST_F (ShownPanelFixture, LockedOutputLevelsSurviveAStateLoadAndAPresetLoad)
{
    // What the host and the preset would bring back.
    p.setFromHost ("dry", -20.0f);
    // These are the values that the state and the preset below capture, all unlocked.
    p.setFromHost ("wet", -30.0f);
    p.setFromHost ("dryEnabled", 1.0f);
    p.setFromHost ("wetEnabled", 1.0f);
    p.setFromHost ("drive", 10.0f);

    juce::MemoryBlock state;
    p.processor.getStateInformation (state);
    auto& presets = p.processor.presetsManager;
    const auto preset = presets.userPresetsFolder.getChildFile ("Levels.bvpreset");
    ASSERT_TRUE (presets.savePreset (preset, false));

    // The user sets the output, then locks it.
    p.setFromHost ("dry", -6.0f);
    p.setFromHost ("wet", -3.0f);
    p.setFromHost ("dryEnabled", 0.0f);
    p.setFromHost ("wetEnabled", 0.0f);
    p.setFromHost ("drive", 50.0f);
    click (*panel.dryWetLockButton);
    // The lock adds exactly the two levels and the two switches.
    ASSERT_EQ (p.processor.lockedParameterIds.size(), 4);

    const auto expectOutputKept = [this]
    {
        EXPECT_NEAR (p.value ("dry"), -6.0f, 0.01f);
        EXPECT_NEAR (p.value ("wet"), -3.0f, 0.01f);
        EXPECT_EQ (p.value ("dryEnabled"), 0.0f);
        EXPECT_EQ (p.value ("wetEnabled"), 0.0f);
        // The four locked ids keep the user's values, while drive takes the loaded 10.
        EXPECT_NEAR (p.value ("drive"), 10.0f, 0.01f); // everything else follows the load
    };

    ASSERT_TRUE (presets.loadPreset (preset));
    expectOutputKept();
    panel.timerCallback();
    EXPECT_TRUE (panel.dryWetLockButton->getToggleState());
    EXPECT_FALSE (panel.dryFader.isEnabled());

    p.setFromHost ("drive", 50.0f);
    // This state was captured before the lock. Loading it still keeps the locked levels.
    p.processor.setStateInformation (state.getData(), (int) state.getSize());
    expectOutputKept();

    // That state was saved unlocked: the list it brings is empty, and so the lock shows off.
    EXPECT_TRUE (p.processor.lockedParameterIds.isEmpty());
    panel.timerCallback();
    EXPECT_FALSE (panel.dryWetLockButton->getToggleState());
    EXPECT_EQ (panel.dryFader.findColour (juce::Slider::thumbColourId), lookColour (juce::Slider::thumbColourId));
    preset.deleteFile();
}

TEST_F (PanelFixture, AHostStateThatLocksShowsTheLockAtTheNextTick)
{
    SpiedProcessor other;
    // A second processor supplies a host state that carries the full lock list.
    other.processor.lockedParameterIds = { "wet", "dry", "wetEnabled", "dryEnabled" };
    juce::MemoryBlock state;
    other.processor.getStateInformation (state);

    ASSERT_FALSE (panel.dryWetLockButton->getToggleState());
    p.processor.setStateInformation (state.getData(), (int) state.getSize());
    panel.timerCallback();
    EXPECT_TRUE (panel.dryWetLockButton->getToggleState());
    EXPECT_EQ (panel.wetFader.findColour (juce::Slider::thumbColourId), juce::Colour (0xff9f7e83));
}

//==============================================================================
TEST_F (ShownPanelFixture, RebuildingTheButtonsKeepsThemBoundAndInPlace)
{
    const auto children = panel.getNumChildComponents();
    const auto tapeBounds = panel.tapeNoiseButton->getBounds();

    // Each old button, as it goes, notes whether the binding that listens to it still exists.
    struct Watch : juce::ComponentListener
    {
        // Watch keeps the address of the panel's attachment pointer and the attachment it held at
        // the start. When the button is deleted, it can tell whether the panel has replaced that
        // attachment yet.
        Watch (std::unique_ptr<bv::pluginCore::TabAttachment>& b, int& outlived)
            : binding (&b), oldBinding (b.get()), outlivedBy (outlived)
        {
        }

        void componentBeingDeleted (juce::Component&) override
        {
            ++deleted;

            // The same attachment still in place means the button went while its old attachment
            // still existed.
            if (binding->get() == oldBinding)
                ++outlivedBy;
        }

        std::unique_ptr<bv::pluginCore::TabAttachment>* binding;
        bv::pluginCore::TabAttachment* oldBinding;
        int& outlivedBy;
        int deleted = 0;
    };

    int buttonsThatOutlivedTheirBinding = 0;
    std::vector<std::unique_ptr<Watch>> watches;

    const auto watch = [&] (juce::Component* button, std::unique_ptr<bv::pluginCore::TabAttachment>& binding)
    {
        watches.push_back (std::make_unique<Watch> (binding, buttonsThatOutlivedTheirBinding));
        button->addComponentListener (watches.back().get());
    };

    // The three mode buttons share one attachment, and each type pair shares its own.
    for (auto* button : { panel.vinylNoiseButton.get(), panel.tapeNoiseButton.get(), panel.cracklingNoiseButton.get() })
        watch (button, panel.noiseModeAttachment);

    watch (panel.vinylTypeAButton.get(), panel.vinylTypeAttachment);
    watch (panel.vinylTypeBButton.get(), panel.vinylTypeAttachment);
    watch (panel.tapeTypeAButton.get(), panel.tapeTypeAttachment);
    watch (panel.tapeTypeBButton.get(), panel.tapeTypeAttachment);

    panel.rebuildAndAddToggleButtons();
    EXPECT_EQ (buttonsThatOutlivedTheirBinding, 0) << "buttons deleted while their tab attachment still listened";

    // Every watched button is deleted exactly once by the rebuild.
    for (const auto& w : watches)
        EXPECT_EQ (w->deleted, 1);

    EXPECT_EQ (panel.getNumChildComponents(), children);
    // The rebuilt buttons take the same number of children and the same place as before.
    EXPECT_EQ (panel.tapeNoiseButton->getBounds(), tapeBounds);

    click (*panel.tapeNoiseButton);
    EXPECT_EQ ((int) p.value ("noiseModeParamID"), 1);

    p.setFromHost ("vinylTypeParamID", 1.0f);
    // The parameter-to-button direction updates without a tick.
    EXPECT_TRUE (panel.vinylTypeBButton->getToggleState());

    // Section titles, which the rebuild did not make, still work after it.
    click (*panel.modTitle->button);
    EXPECT_EQ (p.value ("modEnabled"), 0.0f);
    panel.timerCallback();
    EXPECT_EQ (panel.modTitle->button->getButtonText(), "(Mod)");
}

//==============================================================================
TEST (MainComponentColours, APanelBuiltUnderTheProductLookTakesItsBackgroundAtOnce)
{
    SpiedProcessor p;

    {
        // No look-and-feel change reaches a panel built while the product look is the default.
        ScopedVornLook look;
        MainComponent panel (p.processor);
        // The background is taken when the panel is built, not through a later look-and-feel
        // change.
        EXPECT_EQ (panel.backgroundColour, look.lf.backgroundColour);

        panel.setSize (panelWidth, panelHeight);
        const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        // (440, 5) lies between the sections, where the background shows through.
        EXPECT_EQ (image.getPixelAt (440, 5).getARGB(), look.lf.backgroundColour.getARGB());
    }

    // Any other look keeps the panel's own grey.
    MainComponent panel (p.processor);
    // Without the product look as the default, the panel keeps its own grey.
    EXPECT_EQ (panel.backgroundColour, juce::Colour (0xff555555));
}

TEST (MainComponentTooltips, SlidersAndButtonsCarryTheirTooltips)
{
    ScopedVornLook look;
    SpiedProcessor p;
    MainComponent panel (p.processor);

    EXPECT_EQ (panel.modDepthKnob.slider->getTooltip(), "Modulation depth");
    EXPECT_EQ (panel.modWaveSlider.control.slider->getTooltip(), "Modulation waveform. From sinusoidal to random-like.");
    EXPECT_EQ (panel.noiseFilterSlider.control.slider->minThumbTooltip,
               "Filters out the low and high frequencies from the noise");
    EXPECT_EQ (panel.noiseFilterSlider.control.slider->maxThumbTooltip,
               "Filters out the low and high frequencies from the noise");
    EXPECT_EQ (panel.dryWetLockButton->getTooltip(), "Click to lock and unlock the dry and wet faders");
    EXPECT_EQ (panel.dryToggle->tooltipWhenOff, panel.dryToggle->tooltipWhenOn);
    EXPECT_EQ (panel.dryToggle->button->getTooltip(), "Enable or disable the dry signal");
    EXPECT_EQ (panel.vinylTypeAButton->getTooltip(), "Vinyl type A");
    EXPECT_EQ (panel.tapeTypeBButton->getTooltip(), "Tape type B");
    // The envelope tooltip depends on the current value of noiseEnvelope, so the expectation reads
    // that value too.
    EXPECT_EQ (panel.noiseEnvelopeToggle->button->getTooltip(),
               p.value ("noiseEnvelope") > 0.5f ? "Envelope Enabled" : "Envelope Disabled");
    // These properties are set on the controls so the look can read them.
    EXPECT_TRUE ((bool) panel.dryFader.getProperties()["labelAbove"]);
    EXPECT_EQ ((double) panel.noiseDensitySlider.control.slider->getProperties()["textBoxWidthFactor"], 1.5);
}

//==============================================================================
TEST (MainComponentRealtime, AnOpenPanelAddsNoLockAndNoAllocationToTheChangingThread)
{
    ScopedVornLook look;
    bv::Vorn::VornAudioProcessor processor;
    processor.addParameterListeners();
    processor.prepareToPlay (48000.0, 256);

    // The changed flag is reported once, when it turns on; have that behind us.
    processor.presetsManager.setDirty (true);
    // Two warm-up rounds put the one-time report of the dirty flag behind the measured rounds.
    vorn::test::moveEveryParameterOnAnotherThread (processor, 2);

    constexpr int rounds = 20;
    // A baseline without a panel, so the comparison below shows only what the panel's listeners
    // add to the changing thread.
    const auto withoutPanel = vorn::test::moveEveryParameterOnAnotherThread (processor, rounds);

    MainComponent panel (processor);
    panel.setSize (panelWidth, panelHeight);
    // The panel is sized and refreshed once, so it is fully built and listening before the second
    // measurement.
    panel.timerCallback();
    const auto withPanel = vorn::test::moveEveryParameterOnAnotherThread (processor, rounds);

    EXPECT_EQ (withPanel.allocations, withoutPanel.allocations) << vorn::test::describe (withPanel);
    EXPECT_EQ (withPanel.deallocations, withoutPanel.deallocations) << vorn::test::describe (withPanel);
    EXPECT_EQ (withPanel.blockingCalls, withoutPanel.blockingCalls)
        << "without the panel: " << vorn::test::describe (withoutPanel)
        << "; with: " << vorn::test::describe (withPanel);

    // The last round left every switch on (0.75) and the noise mode at its last choice.
    EXPECT_TRUE (panel.needsStateRefresh.load());
    panel.timerCallback();
    EXPECT_EQ (panel.modTitle->button->getButtonText(), "Mod");
    // Density is visible after the last round, which leaves the noise mode at crackling.
    EXPECT_TRUE (panel.noiseDensitySlider.control.isVisible());
}

//==============================================================================
TEST_F (PanelFixture, PictureWithASectionOffAndTheOutputLocked)
{
    p.setFromHost ("modEnabled", 0.0f);
    p.setFromHost ("dryEnabled", 0.0f);
    // The lock list is set directly; the tick below makes the panel show it.
    p.processor.lockedParameterIds = { "wet", "dry", "wetEnabled", "dryEnabled" };
    panel.timerCallback();

    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    // This only writes a file when VORN_TEST_PNG_DIR is set; the checks below read the snapshot in
    // memory.
    vorn::test::savePngIfAsked (image, "main-panel");
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, panelWidth, panelHeight));

    using vorn::test::brightestGreen;
    EXPECT_EQ (image.getPixelAt (440, 5).getARGB(), 0xff3a3a3au); // the panel between the sections

    // Pale pink (green 0xca) at full strength where a section is on, at half where it is off.
    EXPECT_GE (brightestGreen (image, panel.spaceTitle->getBounds()), 0xc0);
    // The Mod title and the Space title are compared in the same way: on reaches at least 0xc0 in
    // green, off stays at or below 0x90.
    EXPECT_LE (brightestGreen (image, panel.modTitle->getBounds()), 0x90);
    EXPECT_GE (brightestGreen (image, panel.spaceMixKnob.getBounds()), 0xd8); // its value, near white
    EXPECT_LE (brightestGreen (image, panel.modDepthKnob.getBounds()), 0xb4); // grey towards pink

    // Icons: pink when on (the lock, the vinyl mode), grey when off.
    EXPECT_GE (brightestGreen (image, panel.dryWetLockButton->getBounds()), 0xc0);
    EXPECT_GE (brightestGreen (image, panel.vinylNoiseButton->getBounds()), 0xc0);
    // The tape mode is not selected, so its icon stays grey.
    EXPECT_LE (brightestGreen (image, panel.tapeNoiseButton->getBounds()), 0x80);
}
