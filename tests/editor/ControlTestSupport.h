#pragma once

#include "RealtimeGuard.h"

#include "effect/processor/VornAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn::test
{
/** What a host hears from the processor: value changes and gestures, in order. */
struct HostSpy : juce::AudioProcessorListener
{
    enum Kind
    {
        change,
        begin,
        end
    };

    struct Event
    {
        Kind kind;
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back ({ change, index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back ({ begin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back ({ end, index, 0.0f });
    }

    int count (Kind kind, int index) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        int n = 0;

        for (const auto& e : events)
            n += (e.kind == kind && e.index == index) ? 1 : 0;

        return n;
    }

    /** Whether every value change of the parameter lies between a begin and an end. */
    bool changesInsideGestures (int index) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        bool open = false;

        for (const auto& e : events)
        {
            if (e.index != index)
                continue;

            if (e.kind == begin)
                open = true;
            else if (e.kind == end)
                open = false;
            else if (! open)
                return false;
        }

        return true;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.clear();
    }

    mutable std::mutex mutex;
    std::vector<Event> events;
};

/** A processor as the plug-in's factory makes it, with a host spy attached. */
struct SpiedProcessor
{
    SpiedProcessor()
    {
        processor.addParameterListeners();
        processor.addListener (&host);
    }

    ~SpiedProcessor() { processor.removeListener (&host); }

    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        auto* p = processor.parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    int indexOf (const juce::String& id) const { return parameter (id).getParameterIndex(); }

    /** The parameter's value in its own units. */
    float value (const juce::String& id) const
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    /** A change the way a host's automation makes it, on the calling thread. */
    void setFromHost (const juce::String& id, float valueInOwnUnits)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (valueInOwnUnits));
    }

    bv::Vorn::VornAudioProcessor processor;
    HostSpy host;
};

/** Moves every parameter on a thread of its own, as automation on the audio thread does, and
    returns what that thread did that an audio callback must not do. */
inline RealtimeViolations moveEveryParameterOnAnotherThread (juce::AudioProcessor& processor, int rounds)
{
    RealtimeViolations seen;

    std::thread audio ([&]
    {
        ScopedRealtimeCheck check;

        for (int round = 0; round < rounds; ++round)
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (round % 2 == 0 ? 0.25f : 0.75f);

        seen = check.violations();
    });

    audio.join();
    return seen;
}
} // namespace vorn::test
