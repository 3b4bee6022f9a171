#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace bv::pluginCore
{
/** Attributes of a float parameter shown with a fixed number of decimals. With no decimals the
    value is rounded to the nearest whole number, halves to even. With decimals, a host that asks
    for fewer characters gets fewer decimals. Text is read as the number it starts with; a text
    without a number ("abc", "", "-", "Hz") reads as NaN, for which the parameter keeps its value. */
juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals (int numDecimals);

/** The same for a frequency in hertz, whose text may also give the number in thousands: "3k",
    "1.5 kHz", "2 KHZ" (a "k" of any case after the number, with or without a blank) read as 3000,
    1500 and 2000. Every other text reads as with the decimals above. */
juce::AudioParameterFloatAttributes getFrequencyParameterAttributesWithNDecimals (int numDecimals);

/** Attributes of a decibel parameter that reads "-inf" at or below the threshold, "0" for values
    within 1e-8 of zero and one decimal otherwise. Text is read as with the decimals above. */
juce::AudioParameterFloatAttributes getFloatParameterAttributesWithInfinityText (float thresholdDb);

/** Attributes of a switch with its own on and off texts. Only the exact on text reads as on. */
juce::AudioParameterBoolAttributes getBoolParameterAttributes (const juce::String& onText, const juce::String& offText);
} // namespace bv::pluginCore
