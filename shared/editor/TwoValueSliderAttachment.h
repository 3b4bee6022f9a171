#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace bv::pluginCore
{
/** Binds a two-value slider to two parameters of the tree: the minimum thumb to the first, the
    maximum thumb to the second. Parameter changes move the thumbs, thumb moves set the parameters,
    a drag is one host gesture, and both thumbs use the first parameter's range and texts.

    Parameter changes may come from any thread; there they only store values in atomics, and the
    message thread applies both values together. Create and destroy it on the message thread. */
class TwoValueSliderAttachment
{
public:
    TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::StringArray& parameterIds,
                              juce::Slider& slider);
    ~TwoValueSliderAttachment();

    /** Message thread: applies changes made on other threads now rather than at the next poll. */
    void applyPendingChanges();

    class Pimpl;

private:
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwoValueSliderAttachment)
};
} // namespace bv::pluginCore
