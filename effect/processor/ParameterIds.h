/*
 * Defines each parameter identifier once, as a C++17 inline juce::String constant, so every file
 * that includes this header uses the same object rather than its own copy. A mistyped identifier
 * then fails to compile instead of naming a parameter that does not exist.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The identifiers of Vorn's parameters: the keys of host state and presets, the names under which
    the processor and the editor find each parameter. Nothing else spells them. */
namespace bv::Vorn::ParamIds
{
inline const juce::String modEnabled { "modEnabled" };
inline const juce::String modDepth { "modDepth" };
inline const juce::String modSpeed { "modSpeed" };
inline const juce::String modWave { "modWave" };
inline const juce::String spaceEnabled { "spaceEnabled" };
inline const juce::String spaceMix { "spaceMix" };
inline const juce::String spaceSize { "spaceSize" };
inline const juce::String width { "width" };
inline const juce::String noiseEnabled { "noiseEnabled" };
inline const juce::String noiseGain { "noiseGain" };
inline const juce::String noiseEnvelope { "noiseEnvelope" };
// For these four, the text itself carries the ParamID suffix. The quoted text, not the variable
// name, is what gets matched, so a variable can be renamed freely, but editing a string changes
// the key.
inline const juce::String noiseModeParamID { "noiseModeParamID" };
inline const juce::String vinylTypeParamID { "vinylTypeParamID" };
inline const juce::String tapeTypeParamID { "tapeTypeParamID" };
inline const juce::String noiseDensityParamID { "noiseDensityParamID" };
inline const juce::String noiseLowCut { "noiseLowCut" };
inline const juce::String noiseHiCut { "noiseHiCut" };
inline const juce::String driveEnabled { "driveEnabled" };
inline const juce::String drive { "drive" };
inline const juce::String lowCutEnabled { "lowCutEnabled" };
inline const juce::String lowCut { "lowCut" };
inline const juce::String hiCutEnabled { "hiCutEnabled" };
inline const juce::String hiCut { "hiCut" };
inline const juce::String dryEnabled { "dryEnabled" };
inline const juce::String dry { "dry" };
inline const juce::String wetEnabled { "wetEnabled" };
inline const juce::String wet { "wet" };
} // namespace bv::Vorn::ParamIds
