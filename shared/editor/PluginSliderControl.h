#pragma once

#include "shared/editor/LockFreeAsyncUpdater.h"
#include "shared/editor/LockFreeSliderAttachment.h"
#include "shared/editor/ParameterSlider.h"
#include "shared/editor/TwoValueSliderAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace bv::pluginCore
{
class PluginProcessor;

/** A knob, fader or range slider bound to one or two parameters of the processor's tree, with an
    optional caption and, for the two-value styles, two editable value boxes (box 0 for the minimum
    thumb, box 1 for the maximum thumb).

    Parameter changes on other threads only store the value in an atomic; the message thread
    formats the box texts. Everything else runs on the message thread. */
class PluginSliderControl : public juce::Component,
                            public juce::AudioProcessorValueTreeState::Listener,
                            public juce::Label::Listener,
                            public LockFreeAsyncUpdater
{
public:
    /** One identifier makes a one-value slider, two a two-value slider whose first identifier
        drives the minimum thumb. */
    PluginSliderControl (PluginProcessor& processor, const juce::StringArray& parameterIds,
                         juce::Slider::SliderStyle style, const juce::String& labelText);
    PluginSliderControl (PluginProcessor& processor, const juce::String& parameterId,
                         juce::Slider::SliderStyle style, const juce::String& labelText);
    ~PluginSliderControl() override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** Any thread. */
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void labelTextChanged (juce::Label* labelThatHasChanged) override;

    /** Message thread: shows the values that arrived since the last pass in the value boxes. */
    void handleAsyncUpdate() override;

    /** Message thread: applies every parameter change made on another thread now, to the slider
        and the value boxes, rather than at the next poll. */
    void applyPendingChanges();

    PluginProcessor& processor;
    /** Read by the editor to tell the host which parameter this control edits. */
    const juce::StringArray parameterIds;
    std::unique_ptr<ParameterSlider> slider;
    std::unique_ptr<LockFreeSliderAttachment> sliderAttachment;
    std::unique_ptr<TwoValueSliderAttachment> twoValueAttachment;
    juce::Label label;
    juce::OwnedArray<juce::Label> valueBoxes;

private:
    bool hasTwoValueStyle() const;

    // Written by any thread, read on the message thread.
    const bool showsValueBoxes;
    std::array<std::atomic<float>, 2> latestValues;
    std::atomic<juce::uint32> changedBoxes { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSliderControl)
};
} // namespace bv::pluginCore
