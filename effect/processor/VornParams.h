#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace bv::Vorn::VornParams
{
/** Vorn's 27 parameters, in the order hosts list them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace bv::Vorn::VornParams
