/*
 * Builds the effect's parameter list in host order through three helpers, which wrap each
 * parameter in the library's finite-value types under one shared version hint. Floats get a
 * continuous range with a skew, a default, display attributes and a unit label. Switches get on
 * and off texts, and choices start at their first entry. At the end, the list is moved into the
 * layout.
 */
#include "VornParams.h"

#include "ParameterIds.h"

#include "shared/processor/FiniteParameterBool.h"
#include "shared/processor/FiniteParameterChoice.h"
#include "shared/processor/FiniteParameterFloat.h"
#include "shared/processor/ParameterAttributes.h"

namespace bv::Vorn::VornParams
{
namespace
{
    using Parameters = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    // The same version hint is given to every parameter identifier.
    constexpr int versionHint = 1;

    juce::ParameterID idOf (const juce::String& identifier)
    {
        return { identifier, versionHint };
    }

    void addSwitch (Parameters& list, const juce::String& id, const juce::String& name, bool defaultOn,
                    const juce::String& onText, const juce::String& offText)
    {
        list.push_back (std::make_unique<pluginCore::FiniteParameterBool> (
            idOf (id), name, defaultOn, pluginCore::getBoolParameterAttributes (onText, offText)));
    }

    // The skews are the single-precision values that put the named centre value at mid travel.
    void addFloat (Parameters& list, const juce::String& id, const juce::String& name, float start, float end,
                   float skew, float defaultValue, const juce::AudioParameterFloatAttributes& attributes,
                   const juce::String& label)
    {
        // An interval of 0 keeps the range continuous. The label is added to a copy of the shared
        // attributes.
        list.push_back (std::make_unique<pluginCore::FiniteParameterFloat> (
            idOf (id), name, juce::NormalisableRange<float> (start, end, 0.0f, skew), defaultValue,
            attributes.withLabel (label)));
    }

    void addChoice (Parameters& list, const juce::String& id, const juce::String& name, const juce::StringArray& choices)
    {
        // Every choice defaults to index 0, which is Vinyl for the noise mode and Type A for both
        // types.
        list.push_back (std::make_unique<pluginCore::FiniteParameterChoice> (idOf (id), name, choices, 0));
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace ids = ParamIds;

    const auto wholeNumber = pluginCore::getFloatParameterAttributesWithNDecimals (0);
    // The frequencies also read "3k" and "1.5 kHz" as thousands of hertz.
    const auto hertzTwoDecimals = pluginCore::getFrequencyParameterAttributesWithNDecimals (2);
    const auto hertzWholeNumber = pluginCore::getFrequencyParameterAttributesWithNDecimals (0);
    // The -60 dB end matches the processor's silence threshold, where the output gain becomes 0.
    const auto outputDb = pluginCore::getFloatParameterAttributesWithInfinityText (-60.0f);
    const auto noiseDb = pluginCore::getFloatParameterAttributesWithInfinityText (-145.0f);

    constexpr float linear = 1.0f;
    // Half travel maps to start + (end - start) * 0.5^(1/skew). Here that is 10 * 0.5^2.32 = 10 *
    // 0.2 = 2 Hz.
    constexpr float speedSkew = 0.43067655f;      // 2 Hz at mid travel
    // -145 + 169 * 0.5^0.687 = -145 + 105 = -40 dB.
    constexpr float noiseGainSkew = 1.4563801f;   // -40 dB
    // 10 + 19990 * 0.5^3.33 ≈ 10 + 1990 = 2000 Hz.
    constexpr float noiseCutSkew = 0.30044124f;   // 2000 Hz
    // 10 + 2990 * 0.5^1.59 ≈ 10 + 990 = 1000 Hz.
    constexpr float lowCutSkew = 0.62709886f;     // 1000 Hz
    // 100 + 19900 * 0.5^2.02 ≈ 100 + 4900 = 5000 Hz.
    constexpr float hiCutSkew = 0.49458072f;      // 5000 Hz

    Parameters list;

    addSwitch (list, ids::modEnabled, "Enable Mod Section", true, "Mod Enabled", "Mod Disabled");
    addFloat (list, ids::modDepth, "Mod Depth", 0.0f, 100.0f, linear, 0.0f, wholeNumber, " %");
    addFloat (list, ids::modSpeed, "Mod Speed", 0.0f, 10.0f, speedSkew, 0.0f, hertzTwoDecimals, " Hz");
    addFloat (list, ids::modWave, "Mod Wave", 0.0f, 100.0f, linear, 0.0f, wholeNumber, " %");

    addSwitch (list, ids::spaceEnabled, "Enable Space Section", true, "Space Enabled", "Space Disabled");
    addFloat (list, ids::spaceMix, "Space", 0.0f, 100.0f, linear, 0.0f, wholeNumber, " %");
    addFloat (list, ids::spaceSize, "Space Size", 0.0f, 100.0f, linear, 0.0f, wholeNumber, " %");
    addFloat (list, ids::width, "Space Width", 0.0f, 100.0f, linear, 100.0f, wholeNumber, " %");

    addSwitch (list, ids::noiseEnabled, "Enable Noise Section", true, "Noise Enabled", "Noise Disabled");
    // The default is the bottom of the range, which the noiseDb attributes give their infinity
    // text.
    addFloat (list, ids::noiseGain, "Noise Gain", -145.0f, 24.0f, noiseGainSkew, -145.0f, noiseDb, " dB");
    addSwitch (list, ids::noiseEnvelope, "Noise Envelope", false, "Env Enabled", "Env Disabled");
    addChoice (list, ids::noiseModeParamID, "Noise Mode", { "Vinyl", "Tape", "Crackling" });
    addChoice (list, ids::vinylTypeParamID, "Vinyl Type", { "Type A", "Type B" });
    addChoice (list, ids::tapeTypeParamID, "Tape Type", { "Type A", "Type B" });
    addFloat (list, ids::noiseDensityParamID, "Crackling Density", 0.0f, 100.0f, linear, 50.0f, wholeNumber, " %");
    addFloat (list, ids::noiseLowCut, "Noise Low Cut", 10.0f, 20000.0f, noiseCutSkew, 10.0f, hertzWholeNumber, " Hz");
    addFloat (list, ids::noiseHiCut, "Noise High Cut", 10.0f, 20000.0f, noiseCutSkew, 20000.0f, hertzWholeNumber, " Hz");

    addSwitch (list, ids::driveEnabled, "Enable Drive", true, "Drive Enabled", "Drive Disabled");
    addFloat (list, ids::drive, "Drive", 0.0f, 100.0f, linear, 0.0f, wholeNumber, " %");

    addSwitch (list, ids::lowCutEnabled, "Enable LowCut Filter", true, "Lowcut Enabled", "Lowcut Disabled");
    addFloat (list, ids::lowCut, "Low Cut", 10.0f, 3000.0f, lowCutSkew, 10.0f, hertzWholeNumber, " Hz");
    addSwitch (list, ids::hiCutEnabled, "Enable High Cut Filter", true, "HighCut Enabled", "HighCut Disabled");
    addFloat (list, ids::hiCut, "High Cut", 100.0f, 20000.0f, hiCutSkew, 20000.0f, hertzWholeNumber, " Hz");

    addSwitch (list, ids::dryEnabled, "Enable Dry Signal", true, "Enabled", "Bypassed");
    // Dry and wet both start at -6 dB, a gain of about 0.5 each.
    addFloat (list, ids::dry, "dry", -60.0f, 12.0f, linear, -6.0f, outputDb, " dB");
    addSwitch (list, ids::wetEnabled, "Enable Wet Signal", true, "Enabled", "Bypassed");
    addFloat (list, ids::wet, "wet", -60.0f, 12.0f, linear, -6.0f, outputDb, " dB");

    // The layout takes over the unique pointers from the list.
    return { list.begin(), list.end() };
}
} // namespace bv::Vorn::VornParams
