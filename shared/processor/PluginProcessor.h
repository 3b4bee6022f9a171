#pragma once

#include "LocalisedStringsManager.h"
#include "MessageThreadHold.h"
#include "PluginSettings.h"
#include "PresetLocations.h"
#include "PresetsManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <optional>

namespace bv::pluginCore
{
class PluginEditor;

/** The processor base of the maker's plug-ins. A product derives from it, hands over its parameter
    layout and preset locations, and fills the hooks: prepare, process, latency, web addresses,
    product year and editor factory. The base answers every other host entry point: buses, MIDI
    flags, programs, editor creation and sizing, the latency-compensated bypass and host state. */
class PluginProcessor : public juce::AudioProcessor,
                        private juce::AudioProcessorValueTreeState::Listener
{
public:
    PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout, const PresetLocations& locations);
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    void reset() override = 0;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Registers this processor as listener of every parameter; the plug-in's factory function
        calls it once, right after construction. */
    void addParameterListeners();

    virtual juce::String getReleaseNotesURL() const = 0;
    virtual juce::String getProductPageURL() const = 0;
    virtual void prepareAudio (double sampleRate, int maximumBlockSize) = 0;
    virtual int getProcessingLatencySamples (const juce::dsp::ProcessSpec& spec) = 0;
    virtual void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual int getProductYear() const = 0;
    virtual juce::String getVersionText() const;
    virtual juce::String getAdditionalInfoText() const;
    virtual bool isBetaVersion() const;
    virtual int getBetaVersionNumber() const;
    virtual PluginEditor* createPluginEditor() = 0;
    virtual std::unique_ptr<juce::XmlElement> createStateXml();
    virtual void restoreStateFromXml (const juce::XmlElement& xml);
    virtual std::unique_ptr<juce::XmlElement> createPluginInfoXml();

    /** The root tag of state and preset XML: the plug-in name without blanks, "_", "-" or ":". */
    juce::String getStateTagName() const;

    /** Whether an element is state or a preset of this plug-in (its tag, whatever its case). */
    bool isStateXmlOfThisPlugin (const juce::XmlElement& xml) const;

    /** The element inside a host state blob; nothing for a blob that is short, foreign, claims
        no text, is too large or does not parse. */
    static std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, int sizeInBytes);

    /** Tells the host that the state it keeps for this plug-in changed outside the parameters (the
        locked parameters, the current preset), so that it can mark its project as changed. A
        state the host itself applies is no such change, and is not reported. */
    void reportStateChangeToHost();

    /** "1.0.3", with " beta" and the beta number for beta builds. */
    juce::String getVersionString() const;

    /** Reads a stored editor size: a whole number of pixels within the editor's possible sizes,
        else -1 (not set). */
    static int parseStoredEditorSize (const juce::String& text);

    static constexpr int defaultEditorWidth = 1050;
    static constexpr int defaultEditorHeight = 900;
    static constexpr int largestEditorSize = 10000;

    //==============================================================================
private:
    /** Taken when the processor is destroyed off the message thread, and declared first so that it
        goes last: the parameter tree's timer and other callbacks run on the message thread, and
        must not run while the members they use are being destroyed. */
    std::optional<MessageThreadHold> messageThreadHeldOff;

public:
    /** Declared before the parameter tree that records its changes into it, so that it outlives
        the tree and the tree's last flush of pending values. */
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
    LocalisedStringsManager languageManager;
    juce::SharedResourcePointer<PluginSettings> settings;
    PresetsManager presetsManager;
    int editorWidth = -1;
    int editorHeight = -1;
    juce::StringArray lockedParameterIds;
    std::atomic<bool> resetRequested { false };

private:
    static BusesProperties stereoBuses();
    juce::ValueTree parameterStateFrom (const juce::XmlElement& paramsXml) const;
    juce::File presetFromOlderStatePath (juce::String path) const;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    using BypassDelayLine = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>;

    /** Tells the preset manager's listeners, on the message thread, that a host state named the
        current preset: the state sets it without loading the file. */
    struct CurrentPresetAnnouncer : juce::AsyncUpdater
    {
        explicit CurrentPresetAnnouncer (PresetsManager& m) : manager (m) {}
        ~CurrentPresetAnnouncer() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        PresetsManager& manager;
    };

    CurrentPresetAnnouncer currentPresetAnnouncer { presetsManager };

    // Set while setStateInformation applies a host's state (the message thread is held off).
    bool applyingHostState = false;

    int maxLatencySamples = 0;
    std::unique_ptr<BypassDelayLine> bypassDelayLine;
    int bypassChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
} // namespace bv::pluginCore
