#pragma once

#include "EffectProcessor.h"
#include "TransportWatcher.h"

#include "shared/processor/PluginProcessor.h"

namespace bv::Vorn
{
/** Vorn's audio processor: fills the hooks of the library base and runs the audio frame. */
class VornAudioProcessor : public pluginCore::PluginProcessor
{
public:
    VornAudioProcessor();
    ~VornAudioProcessor() override;

    juce::String getReleaseNotesURL() const override;
    juce::String getProductPageURL() const override;
    void prepareAudio (double sampleRate, int maximumBlockSize) override;
    int getProcessingLatencySamples (const juce::dsp::ProcessSpec& spec) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    int getProductYear() const override;
    juce::String getVersionText() const override;
    bool isBetaVersion() const override;
    pluginCore::PluginEditor* createPluginEditor() override;

    void releaseResources() override;
    double getTailLengthSeconds() const override;
    void reset() override;
    bool hasEditor() const override;

    /** The maker's web address, without a trailing slash. */
    static juce::String getMakerUrl();

    /** The maker's name, as the About screen and the preset folders show it. */
    static juce::String getMakerName();

    /** Processor-local state, public so the editor and tests can observe it. */
    juce::PluginHostType hostType;
    TransportWatcher transportWatcher;
    EffectProcessor effectProcessor;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> dryBuffer;
    const float silenceThresholdDb = -60.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryGain;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetGain;

    juce::AudioParameterBool* modEnabled = nullptr;
    juce::AudioParameterFloat* modSpeed = nullptr;
    juce::AudioParameterFloat* modDepth = nullptr;
    juce::AudioParameterFloat* modWave = nullptr;
    juce::AudioParameterBool* spaceEnabled = nullptr;
    juce::AudioParameterFloat* spaceMix = nullptr;
    juce::AudioParameterFloat* spaceSize = nullptr;
    juce::AudioParameterFloat* width = nullptr;
    juce::AudioParameterBool* noiseEnabled = nullptr;
    juce::AudioParameterChoice* noiseMode = nullptr;
    juce::AudioParameterChoice* vinylType = nullptr;
    juce::AudioParameterChoice* tapeType = nullptr;
    juce::AudioParameterFloat* noiseDensity = nullptr;
    juce::AudioParameterFloat* noiseGain = nullptr;
    juce::AudioParameterFloat* noiseLowCut = nullptr;
    juce::AudioParameterFloat* noiseHiCut = nullptr;
    juce::AudioParameterBool* noiseEnvelope = nullptr;
    juce::AudioParameterBool* driveEnabled = nullptr;
    juce::AudioParameterFloat* drive = nullptr;
    juce::AudioParameterBool* lowCutEnabled = nullptr;
    juce::AudioParameterFloat* lowCut = nullptr;
    juce::AudioParameterBool* hiCutEnabled = nullptr;
    juce::AudioParameterFloat* hiCut = nullptr;
    juce::AudioParameterFloat* dry = nullptr;
    juce::AudioParameterBool* dryEnabled = nullptr;
    juce::AudioParameterFloat* wet = nullptr;
    juce::AudioParameterBool* wetEnabled = nullptr;

private:
    /** Runs the stages and the output gains over a block of at most the prepared length. */
    void processChunk (juce::AudioBuffer<float>& block) noexcept;
    void handParametersToStages() noexcept;
    float outputGainFor (const juce::AudioParameterBool& enabled, const juce::AudioParameterFloat& level) const noexcept;

    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornAudioProcessor)
};
} // namespace bv::Vorn
