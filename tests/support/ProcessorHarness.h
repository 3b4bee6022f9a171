#pragma once

#include "effect/processor/VornAudioProcessor.h"

#include <functional>

namespace vorn::test
{
/** Sets a parameter of the processor to a value in its own units (dB, Hz, %, index, 0/1). An
    identifier the processor does not have fails the test. */
void setParameter (juce::AudioProcessor& processor, const juce::String& id, float value);

/** Runs the message loop until the presets manager's timer, which reports the changes made on
    other threads, has ticked at least once more: what it had to report by now has been reported. */
void waitForPresetReports();

/** Feeds the input through the processor in blocks of the given sizes (cycled), like a host, and
    returns what came out. The processor must be prepared. */
juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                 const std::vector<int>& blockSizes);

/** A play head whose position the test sets before each block. */
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void set (juce::int64 timeInSamples, bool playing, bool looping = false, juce::Optional<double> bpm = {})
    {
        PositionInfo info;
        info.setTimeInSamples (timeInSamples);
        info.setIsPlaying (playing);
        info.setIsLooping (looping);
        info.setBpm (bpm);
        position = info;
    }

    juce::Optional<PositionInfo> position;
};
} // namespace vorn::test
