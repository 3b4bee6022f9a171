#pragma once

#include "shared/editor/LockFreeParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** Binds a one-value slider to a parameter, like the framework's slider attachment (range, skew,
    texts, double-click value, one gesture per drag, an undo transaction per gesture), but a
    change of the parameter on another thread reaches the slider without a lock or an allocation
    there (see LockFreeParameterAttachment). Message thread only. */
class LockFreeSliderAttachment : private juce::Slider::Listener
{
public:
    LockFreeSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider,
                              juce::UndoManager* undoManager = nullptr);

    /** Binds the slider to a parameter of the tree, with the tree's undo manager. */
    LockFreeSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                              juce::Slider& slider);

    ~LockFreeSliderAttachment() override;

    void sendInitialUpdate();

    /** Message thread: shows a change made on another thread now rather than at the next poll. */
    void applyPendingChange();

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    LockFreeParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockFreeSliderAttachment)
};
} // namespace bv::pluginCore
