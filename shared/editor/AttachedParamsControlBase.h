#pragma once

#include "shared/editor/LockFreeAsyncUpdater.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace bv::pluginCore
{
/** Base of controls bound to several parameters of the tree. It collects parameter changes
    arriving on any thread and hands the latest values to the control on the message thread.

    The changing thread (possibly the audio thread, which calls this while the tree holds its
    listener lock) only stores the value in an atomic and sets a flag: no lock, no allocation. The
    message thread then gets every value in one pass, so a control bound to two parameters sees
    changes made together (a preset, a restored state, undo) together. */
class AttachedParamsControlBase : public juce::AudioProcessorValueTreeState::Listener,
                                  public LockFreeAsyncUpdater
{
public:
    /** At most 32 identifiers; registers as the tree's listener of each. */
    AttachedParamsControlBase (juce::AudioProcessorValueTreeState& state, const juce::StringArray& parameterIds);
    ~AttachedParamsControlBase() override;

    /** Any thread. */
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    /** Message thread: passes the values to setValues when any changed since the last pass. */
    void handleAsyncUpdate() override;

    /** One entry per identifier, in the order of parameterIds. */
    struct LatestValue
    {
        float value = 0.0f;
        bool changed = false;
    };

    /** Message thread: applies the latest value of every identifier (in its own units) to the
        control; `changed` marks those that were reported since the previous call. */
    virtual void setValues (const juce::Array<LatestValue>& values) = 0;

    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::StringArray parameterIds;

private:
    static constexpr int maxParameters = 32;

    std::unique_ptr<std::atomic<float>[]> latestValues;
    std::atomic<juce::uint32> changedMask { 0 };

    JUCE_DECLARE_NON_COPYABLE (AttachedParamsControlBase)
};
} // namespace bv::pluginCore
