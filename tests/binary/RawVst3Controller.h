#pragma once

// The VST3 SDK's interfaces as the framework's hosting build compiles them: its headers only here.
#ifndef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
 #define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#endif
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace vorn::test
{
/** A second edit controller for a VST3 instance that the framework's hosting classes loaded: made
    by the loaded binary's own factory and connected to that instance's component, the way a host
    connects the controller it creates. The framework keeps its own controller, component handler
    and view to itself; this one gives a test the raw interfaces that a host such as Ardour calls
    (IEditController, and through it IPlugView), on the real plug-in's processor. Message thread;
    the instance must outlive it. */
class RawVst3Controller
{
public:
    /** bundle: the .vst3 folder the instance was loaded from. */
    RawVst3Controller (juce::AudioPluginInstance& hostedVst3, const juce::File& bundle);
    ~RawVst3Controller();

    /** Empty when the binary, its factory or its controller could not be reached; `error` says why. */
    Steinberg::Vst::IEditController* get() const noexcept { return controller; }
    Steinberg::Vst::IEditController* operator->() const noexcept { return controller; }

    /** The component of the framework-hosted instance. */
    Steinberg::Vst::IComponent* getComponent() const noexcept { return component; }

    juce::String error;

private:
    Steinberg::Vst::IComponent* component = nullptr;
    void* module = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RawVst3Controller)
};
} // namespace vorn::test
