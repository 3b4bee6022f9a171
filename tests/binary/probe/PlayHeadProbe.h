#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn::test
{
/** A plug-in for tests only, built on the same corrected LV2 wrapper as Vorn: it shows what the
    wrapper's play head tells a plug-in. Each block, its one output channel carries the position
    the play head gives: sample i holds field i below, NaN for a field the position lacks; the
    rest of the block is silent. */
class PlayHeadProbe : public juce::AudioProcessor
{
public:
    enum Field
    {
        hasPosition, // 1 or 0
        isPlaying,   // 1 or 0
        timeInSamples,
        timeInSeconds,
        ppqPosition,
        barCount,
        bpm,
        numFields
    };

    PlayHeadProbe();

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    double getTailLengthSeconds() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayHeadProbe)
};
} // namespace vorn::test
