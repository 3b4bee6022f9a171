/*
 * Helpers that drive a processor the way a host would. setParameter finds a ranged parameter by
 * identifier and sets it in its own units through the host-notifying path. waitForPresetReports
 * lets a slower timer tick twice on the message loop. render cuts an input into blocks of cycling
 * sizes, runs each block through processBlock, and joins the results into one output of the
 * input's shape.
 */
#include "ProcessorHarness.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace vorn::test
{
void setParameter (juce::AudioProcessor& processor, const juce::String& id, float value)
{
    for (auto* parameter : processor.getParameters())
    {
        // Only ranged parameters carry an identifier and a range to convert with, so any other
        // kind is skipped.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == id)
        {
            // convertTo0to1 maps the value in the parameter's own units into the normalised range
            // that setValueNotifyingHost takes.
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
            return;
        }
    }

    // Reached only when no ranged parameter matched: the test carries on but is marked failed.
    ADD_FAILURE() << "no parameter " << id;
}

void waitForPresetReports()
{
    // Longer than the manager's report interval: a timer of this period that has ticked twice has
    // seen the manager's tick at least once.
    constexpr int longerThanTheManagersInterval = 200;
    waitForTimerTicks (longerThanTheManagersInterval);
}

juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                 const std::vector<int>& blockSizes)
{
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    juce::MidiBuffer midi;
    size_t next = 0;

    for (int start = 0; start < input.getNumSamples();)
    {
        // The sizes cycle and the last block is cut to what is left. For example, {64, 100} over
        // 300 samples gives blocks of 64, 100, 64 and then 72.
        const int length = std::min (blockSizes[next++ % blockSizes.size()], input.getNumSamples() - start);
        // A new buffer for each block, so the processor sees exactly length samples, as from a
        // host block of that size.
        juce::AudioBuffer<float> block (input.getNumChannels(), length);

        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, input, ch, start, length);

        // The same empty MIDI buffer is passed with every block.
        processor.processBlock (block, midi);

        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            output.copyFrom (ch, start, block, ch, 0, length);

        start += length;
    }

    return output;
}
} // namespace vorn::test
