// Parameters moved on the audio thread while controls are bound to every one of them: the thread
// that moves them may do nothing more than it does without an editor (the framework's own
// notification takes the parameter's and the tree's listener locks either way).
#include "ControlTestSupport.h"
#include "RealtimeGuard.h"

#include "shared/editor/AnimatedTextButton.h"
#include "shared/editor/PluginSliderControl.h"
#include "shared/editor/PluginToggleControl.h"
#include "shared/editor/TabAttachment.h"

#include <gtest/gtest.h>

using namespace vorn::test;
using bv::pluginCore::AnimatedTextButton;
using bv::pluginCore::PluginSliderControl;
using bv::pluginCore::PluginToggleControl;
using bv::pluginCore::TabAttachment;

namespace
{
// A control of the editor's kind for every parameter: knobs, toggles, tab rows and the two-value
// noise filter.
struct ControlsForEveryParameter
{
    explicit ControlsForEveryParameter (bv::pluginCore::PluginProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr)
                continue;

            const auto id = ranged->getParameterID();

            if (id == "noiseLowCut" || id == "noiseHiCut")
                continue;

            if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            {
                toggles.add (new PluginToggleControl (processor, id, new juce::ToggleButton (id), "off", "on"));
            }
            else if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            {
                juce::Array<juce::Button*> row;

                for (const auto& name : choice->choices)
                    row.add (buttons.add (new AnimatedTextButton (name)));

                tabs.add (new TabAttachment (*ranged, row));
            }
            else
            {
                sliders.add (new PluginSliderControl (processor, id, juce::Slider::RotaryVerticalDrag, "  "));
            }
        }

        sliders.add (new PluginSliderControl (processor, { "noiseLowCut", "noiseHiCut" },
                                              juce::Slider::TwoValueHorizontal, ""));
    }

    void applyPendingChanges()
    {
        for (auto* s : sliders)
            s->applyPendingChanges();

        for (auto* t : toggles)
            t->attachment->applyPendingChange();

        for (auto* t : tabs)
            t->applyPendingChange();
    }

    juce::OwnedArray<juce::Button> buttons;
    juce::OwnedArray<PluginSliderControl> sliders;
    juce::OwnedArray<PluginToggleControl> toggles;
    juce::OwnedArray<TabAttachment> tabs;
};

struct ControlsRealtime : ::testing::Test
{
    ControlsRealtime()
    {
        processor.addParameterListeners();
        processor.prepareToPlay (48000.0, 256);

        // The changed flag is reported once, when it turns on; have that behind us.
        processor.presetsManager.setDirty (true);
        moveEveryParameterOnAnotherThread (processor, 2);
    }

    bv::Vorn::VornAudioProcessor processor;
    static constexpr int rounds = 20;
};
} // namespace

TEST_F (ControlsRealtime, ControlsAddNoLockAndNoAllocationToTheChangingThread)
{
    const auto withoutControls = moveEveryParameterOnAnotherThread (processor, rounds);

    ControlsForEveryParameter controls (processor);
    const auto withControls = moveEveryParameterOnAnotherThread (processor, rounds);

    EXPECT_EQ (withControls.allocations, withoutControls.allocations) << describe (withControls);
    EXPECT_EQ (withControls.deallocations, withoutControls.deallocations) << describe (withControls);
    EXPECT_EQ (withControls.blockingCalls, withoutControls.blockingCalls)
        << "without controls: " << describe (withoutControls) << "; with: " << describe (withControls);
    EXPECT_EQ (withoutControls.allocations, 0) << describe (withoutControls);

    // The changes did reach the controls, on the message thread. The last round set 0.75.
    controls.applyPendingChanges();
    auto& depth = *processor.parameters.getParameter ("modDepth");

    for (auto* slider : controls.sliders)
    {
        if (slider->parameterIds[0] == "modDepth")
        {
            EXPECT_NEAR (slider->slider->getValue(), depth.convertFrom0to1 (0.75f), 1.0e-3);
        }
        else if (slider->parameterIds.size() == 2)
        {
            auto& low = *processor.parameters.getParameter ("noiseLowCut");
            EXPECT_NEAR (slider->slider->getMinValue(), low.convertFrom0to1 (0.75f), 0.01);
            EXPECT_EQ (slider->valueBoxes[0]->getText(), slider->slider->getTextFromValue (slider->slider->getMinValue()));
        }
    }

    for (auto* toggle : controls.toggles)
        EXPECT_TRUE (toggle->button->getToggleState()) << toggle->parameterId;

    for (auto* tab : controls.tabs)
        EXPECT_TRUE (tab->buttons.getLast()->getToggleState());
}

TEST_F (ControlsRealtime, TheFrameworksOwnAttachmentWouldLockThere)
{
    const auto withoutControls = moveEveryParameterOnAnotherThread (processor, rounds);

    // Why the controls bring attachments of their own: the framework's posts a message from the
    // changing thread, under the message queue's lock.
    juce::Slider slider;
    juce::AudioProcessorValueTreeState::SliderAttachment frameworkAttachment (processor.parameters, "modDepth", slider);
    const auto withFrameworkAttachment = moveEveryParameterOnAnotherThread (processor, rounds);

    EXPECT_GT (withFrameworkAttachment.blockingCalls, withoutControls.blockingCalls);
}
