/*
 * A minimal processor with one mono output and no input that reports the host's play head as audio
 * samples. Each block is cleared, and then the first numFields samples of channel 0 carry one
 * field each, indexed by the named field constants. NaN marks a value the host didn't give.
 * Programs, state, editor and MIDI are stubbed out. createPluginFilter at the end is the factory
 * the JUCE plug-in wrapper calls.
 */
#include "PlayHeadProbe.h"

#include <limits>

namespace vorn::test
{
PlayHeadProbe::PlayHeadProbe()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::mono(), true))
{
}

void PlayHeadProbe::prepareToPlay (double, int) {}
void PlayHeadProbe::releaseResources() {}

void PlayHeadProbe::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();

    // A block shorter than numFields can't hold every field, so it stays all zeros.
    if (buffer.getNumChannels() < 1 || buffer.getNumSamples() < numFields)
        return;

    auto* out = buffer.getWritePointer (0);
    const auto missing = std::numeric_limits<float>::quiet_NaN();
    // valueOf turns an optional into a float or NaN, so a present 0 stays distinct from an absent
    // value.
    const auto valueOf = [&] (auto optional) { return optional.hasValue() ? (float) *optional : missing; };

    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo> {};

    // hasPosition is written in both branches. A missing position reads 0 followed by NaN in every
    // later field.
    out[hasPosition] = position.hasValue() ? 1.0f : 0.0f;

    if (! position.hasValue())
    {
        // Filling from isPlaying up to numFields takes isPlaying to be the field right after
        // hasPosition.
        for (int field = isPlaying; field < numFields; ++field)
            out[field] = missing;

        return;
    }

    // isPlaying is a plain bool, so it is never NaN once a position exists.
    out[isPlaying] = position->getIsPlaying() ? 1.0f : 0.0f;
    out[timeInSamples] = valueOf (position->getTimeInSamples());
    out[timeInSeconds] = valueOf (position->getTimeInSeconds());
    out[ppqPosition] = valueOf (position->getPpqPosition());
    out[barCount] = valueOf (position->getBarCount());
    out[bpm] = valueOf (position->getBpm());
}

bool PlayHeadProbe::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only the layout set in the constructor, no input and a mono output, is accepted.
    return layouts.getMainInputChannels() == 0 && layouts.getMainOutputChannels() == 1;
}

juce::AudioProcessorEditor* PlayHeadProbe::createEditor() { return nullptr; }
bool PlayHeadProbe::hasEditor() const { return false; }

const juce::String PlayHeadProbe::getName() const { return "VornPlayHeadProbe"; }
bool PlayHeadProbe::acceptsMidi() const { return false; }
bool PlayHeadProbe::producesMidi() const { return false; }
double PlayHeadProbe::getTailLengthSeconds() const { return 0.0; }

int PlayHeadProbe::getNumPrograms() { return 1; }
int PlayHeadProbe::getCurrentProgram() { return 0; }
void PlayHeadProbe::setCurrentProgram (int) {}
const juce::String PlayHeadProbe::getProgramName (int) { return {}; }
void PlayHeadProbe::changeProgramName (int, const juce::String&) {}

void PlayHeadProbe::getStateInformation (juce::MemoryBlock&) {}
void PlayHeadProbe::setStateInformation (const void*, int) {}
} // namespace vorn::test

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new vorn::test::PlayHeadProbe();
}
