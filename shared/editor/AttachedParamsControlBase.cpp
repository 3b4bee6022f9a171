/*
 * Collects changes to several tree parameters from any thread into atomics and a bit mask, then
 * hands all latest values to setValues on the message thread.
 */
#include "shared/editor/AttachedParamsControlBase.h"

namespace bv::pluginCore
{
// Both kinds of atomic must be lock-free, because parameterChanged may run on the audio thread.
static_assert (std::atomic<juce::uint32>::is_always_lock_free);
static_assert (std::atomic<float>::is_always_lock_free);

// Each slot starts at its parameter's current value in its own units, or 0 for an unknown
// identifier. At least one slot exists even when the list is empty.
AttachedParamsControlBase::AttachedParamsControlBase (juce::AudioProcessorValueTreeState& state,
                                                      const juce::StringArray& ids)
    : valueTreeState (state),
      parameterIds (ids),
      latestValues (new std::atomic<float>[(size_t) juce::jmax (1, ids.size())])
{
    jassert (ids.size() <= maxParameters);

    for (int i = 0; i < parameterIds.size(); ++i)
    {
        const auto* parameter = valueTreeState.getParameter (parameterIds[i]);
        latestValues[(size_t) i].store (parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f);
    }

    for (const auto& id : parameterIds)
        valueTreeState.addParameterListener (id, this);
}

AttachedParamsControlBase::~AttachedParamsControlBase()
{
    for (const auto& id : parameterIds)
        valueTreeState.removeParameterListener (id, this);

    cancelPendingUpdate();
}

void AttachedParamsControlBase::parameterChanged (const juce::String& parameterId, float newValue)
{
    // Comparing strings neither locks nor allocates.
    const auto index = parameterIds.indexOf (parameterId);

    // Identifiers past the 32nd have no bit in the mask, so their changes are dropped.
    if (index < 0 || index >= maxParameters)
        return;

    latestValues[(size_t) index].store (newValue, std::memory_order_relaxed);
    // This release pairs with the acquire in handleAsyncUpdate, so the stored value is visible
    // along with its bit. Changes to indices 0 and 2 give the mask 0b101.
    changedMask.fetch_or (1u << (unsigned) index, std::memory_order_release);
    triggerAsyncUpdate();
}

void AttachedParamsControlBase::handleAsyncUpdate()
{
    // Clearing the mask in one step lets changes that arrive during this pass set bits for the
    // next update.
    const auto changed = changedMask.exchange (0, std::memory_order_acquire);

    if (changed == 0)
        return;

    juce::Array<LatestValue> values;

    for (int i = 0; i < juce::jmin (parameterIds.size(), maxParameters); ++i)
        values.add ({ latestValues[(size_t) i].load (std::memory_order_relaxed), (changed & (1u << (unsigned) i)) != 0 });

    setValues (values);
}
} // namespace bv::pluginCore
