// The 27 parameters are a contract with hosts, stored projects and presets: identifiers, order,
// ranges, defaults and the texts that hosts show and parse.
#include "effect/processor/VornAudioProcessor.h"

#include "shared/processor/FiniteParameterFloat.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
enum class Kind { boolean, real, choice };

struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, defaultValue;
    const char* label;
};

// In host order.
const ParameterRow expectedParameters[] = {
    { "modEnabled", "Enable Mod Section", Kind::boolean, 0, 1, 1, "" },
    { "modDepth", "Mod Depth", Kind::real, 0, 100, 0, " %" },
    { "modSpeed", "Mod Speed", Kind::real, 0, 10, 0, " Hz" },
    { "modWave", "Mod Wave", Kind::real, 0, 100, 0, " %" },
    { "spaceEnabled", "Enable Space Section", Kind::boolean, 0, 1, 1, "" },
    { "spaceMix", "Space", Kind::real, 0, 100, 0, " %" },
    { "spaceSize", "Space Size", Kind::real, 0, 100, 0, " %" },
    { "width", "Space Width", Kind::real, 0, 100, 100, " %" },
    { "noiseEnabled", "Enable Noise Section", Kind::boolean, 0, 1, 1, "" },
    { "noiseGain", "Noise Gain", Kind::real, -145, 24, -145, " dB" },
    { "noiseEnvelope", "Noise Envelope", Kind::boolean, 0, 1, 0, "" },
    { "noiseModeParamID", "Noise Mode", Kind::choice, 0, 2, 0, "" },
    { "vinylTypeParamID", "Vinyl Type", Kind::choice, 0, 1, 0, "" },
    { "tapeTypeParamID", "Tape Type", Kind::choice, 0, 1, 0, "" },
    { "noiseDensityParamID", "Crackling Density", Kind::real, 0, 100, 50, " %" },
    { "noiseLowCut", "Noise Low Cut", Kind::real, 10, 20000, 10, " Hz" },
    { "noiseHiCut", "Noise High Cut", Kind::real, 10, 20000, 20000, " Hz" },
    { "driveEnabled", "Enable Drive", Kind::boolean, 0, 1, 1, "" },
    { "drive", "Drive", Kind::real, 0, 100, 0, " %" },
    { "lowCutEnabled", "Enable LowCut Filter", Kind::boolean, 0, 1, 1, "" },
    { "lowCut", "Low Cut", Kind::real, 10, 3000, 10, " Hz" },
    { "hiCutEnabled", "Enable High Cut Filter", Kind::boolean, 0, 1, 1, "" },
    { "hiCut", "High Cut", Kind::real, 100, 20000, 20000, " Hz" },
    { "dryEnabled", "Enable Dry Signal", Kind::boolean, 0, 1, 1, "" },
    { "dry", "dry", Kind::real, -60, 12, -6, " dB" },
    { "wetEnabled", "Enable Wet Signal", Kind::boolean, 0, 1, 1, "" },
    { "wet", "wet", Kind::real, -60, 12, -6, " dB" },
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    juce::String textOf (const juce::String& id, float value, int maximumLength = 1024)
    {
        auto& p = param (id);
        return p.getText (p.convertTo0to1 (value), maximumLength);
    }

    float valueOf (const juce::String& id, const juce::String& text)
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }

    bv::Vorn::VornAudioProcessor processor;
};
} // namespace

TEST_F (ParameterLayoutTest, AllParametersInHostOrderWithRangesDefaultsAndLabels)
{
    const auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& row = expectedParameters[i];
        SCOPED_TRACE (row.id);

        auto* p = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, row.start);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, row.end);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), row.defaultValue);

        switch (row.kind)
        {
            case Kind::boolean: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr); break;
            case Kind::real:    EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr); break;
            case Kind::choice:  EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (p), nullptr); break;
        }
    }
}

TEST_F (ParameterLayoutTest, SkewedRangesPutTheirCentreValueAtMidTravel)
{
    const std::pair<const char*, float> centres[] = {
        { "modSpeed", 2.0f }, { "noiseGain", -40.0f }, { "noiseLowCut", 2000.0f },
        { "noiseHiCut", 2000.0f }, { "lowCut", 1000.0f }, { "hiCut", 5000.0f },
    };

    for (const auto& [id, centre] : centres)
        EXPECT_NEAR (param (id).convertTo0to1 (centre), 0.5f, 1.0e-6f) << id;
}

TEST_F (ParameterLayoutTest, ChoiceNames)
{
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (param ("noiseModeParamID")).choices,
               juce::StringArray ({ "Vinyl", "Tape", "Crackling" }));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (param ("vinylTypeParamID")).choices,
               juce::StringArray ({ "Type A", "Type B" }));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (param ("tapeTypeParamID")).choices,
               juce::StringArray ({ "Type A", "Type B" }));
}

struct TextCase
{
    const char* id;
    float value;
    int maximumLength;
    const char* expected;
};

TEST_F (ParameterLayoutTest, ValueToText)
{
    const TextCase cases[] = {
        // Output levels: "-inf" at the floor, "0" at zero, one decimal elsewhere, sign kept.
        { "dry", -60.0f, 1024, "-inf" },
        { "dry", -59.96f, 1024, "-60.0" },
        { "dry", 0.0f, 1024, "0" },
        { "dry", 12.0f, 1024, "12.0" },
        { "dry", -0.04f, 1024, "-0.0" },
        { "wet", -6.0f, 1024, "-6.0" },
        // Noise gain has its own floor.
        { "noiseGain", -145.0f, 1024, "-inf" },
        { "noiseGain", -144.9f, 1024, "-144.9" },
        { "noiseGain", -60.0f, 1024, "-60.0" },
        // Two decimals, fewer when the host asks for a shorter text, never more than asked.
        { "modSpeed", 2.0f, 1024, "2.00" },
        { "modSpeed", 2.0f, 1, "2.0" },
        { "modSpeed", 2.0f, 0, "2.00" },
        { "modSpeed", 2.0f, -1, "2.00" },
        // Whole numbers round halves to even and never carry a decimal point.
        { "drive", 12.5f, 1024, "12" },
        { "drive", 13.5f, 1024, "14" },
        { "lowCut", 999.5f, 1024, "1000" },
        { "hiCut", 20000.0f, 1024, "20000" },
        { "spaceMix", 33.3f, 3, "33" },
        // Switches and choices.
        { "modEnabled", 1.0f, 1024, "Mod Enabled" },
        { "modEnabled", 0.0f, 1024, "Mod Disabled" },
        { "lowCutEnabled", 1.0f, 1024, "Lowcut Enabled" },
        { "hiCutEnabled", 0.0f, 1024, "HighCut Disabled" },
        { "noiseEnvelope", 1.0f, 1024, "Env Enabled" },
        { "dryEnabled", 0.0f, 1024, "Bypassed" },
        { "wetEnabled", 1.0f, 1024, "Enabled" },
        { "noiseModeParamID", 2.0f, 1024, "Crackling" },
        { "tapeTypeParamID", 1.0f, 1024, "Type B" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.id, c.value, c.maximumLength), c.expected) << c.id << " at " << c.value;
}

struct ParseCase
{
    const char* id;
    const char* text;
    float expected;
};

TEST_F (ParameterLayoutTest, TextToValue)
{
    const ParseCase cases[] = {
        { "dry", "-inf", -60.0f },        // read as minus infinity, limited to the range
        { "dry", "abc", -6.0f },          // no number: the value stays (at its default here)
        { "dry", "-12.5 dB", -12.5f },
        { "lowCut", "250 Hz", 250.0f },   // the unit after the number is ignored
        { "lowCut", "1", 10.0f },         // limited to the range
        { "modSpeed", " 2.5", 2.5f },
        // Switches read on only for their exact on text.
        { "modEnabled", "Mod Enabled", 1.0f },
        { "modEnabled", "mod enabled", 0.0f },
        { "modEnabled", "On", 0.0f },
        { "modEnabled", "1", 0.0f },
        { "dryEnabled", "Enabled", 1.0f },
        { "dryEnabled", "Bypassed", 0.0f },
        { "wetEnabled", "enabled", 0.0f },
        { "noiseModeParamID", "Tape", 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (valueOf (c.id, c.text), c.expected) << c.id << " from \"" << c.text << "\"";
}

struct HostParseCase
{
    const char* id;
    const char* text;
    std::optional<float> expected; // in the parameter's own units; none: the text is refused
};

// What a caller that may refuse a text (a plug-in wrapper answering its host) learns, through any
// parameter as the host sees it: no value for a text without a number; switches and choices keep
// the framework's answers (every text but the on text is off; a name that is no choice is the first).
TEST_F (ParameterLayoutTest, TextToValueOrNoneForACallerThatMayRefuse)
{
    const HostParseCase cases[] = {
        { "dry", "abc", std::nullopt },
        { "dry", "", std::nullopt },
        { "dry", "-", std::nullopt },
        { "dry", "nan", std::nullopt },
        { "hiCut", "Hz", std::nullopt },
        { "modSpeed", " ", std::nullopt },
        { "dry", "-3", -3.0f },
        { "dry", "-inf", -60.0f },
        { "dry", "inf", 12.0f },
        { "lowCut", "250 Hz", 250.0f },
        { "hiCut", "0", 100.0f },
        { "modEnabled", "Mod Enabled", 1.0f },
        { "modEnabled", "abc", 0.0f },
        { "dryEnabled", "", 0.0f },
        { "noiseModeParamID", "Tape", 1.0f },
        { "noiseModeParamID", "Cassette", 0.0f },
    };

    for (const auto& c : cases)
    {
        auto& parameter = param (c.id);
        const juce::AudioProcessorParameter& hosted = parameter;
        const auto found = bv::pluginCore::FiniteParameterFloat::findValueForText (hosted, c.text);
        SCOPED_TRACE (std::string (c.id) + " from \"" + c.text + "\"");

        ASSERT_EQ (found.has_value(), c.expected.has_value());

        if (found.has_value())
        {
            EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (*found), *c.expected);
        }
    }
}

// The parameters in hertz read a number followed by "k" or "kHz" (any case, with or without a
// blank) in thousands, through the host's path as through the editor's. Every other rule stays:
// no number, no value; the text read up to the first other character; out-of-range values
// limited. Parameters in other units read no "k".
TEST_F (ParameterLayoutTest, FrequenciesReadKiloAsThousandsOfHertz)
{
    const HostParseCase cases[] = {
        { "lowCut", "3k", 3000.0f },
        { "lowCut", "1.5 kHz", 1500.0f },
        { "lowCut", "1.5 KHZ", 1500.0f },
        { "lowCut", "1.5khz", 1500.0f },
        { "lowCut", "2K", 2000.0f },
        { "lowCut", "3 k", 3000.0f },
        { "lowCut", "  .5   kHz", 500.0f },
        { "lowCut", "3kk", 3000.0f },       // the rest after the "k" is ignored
        { "lowCut", "-3k", 10.0f },         // limited
        { "lowCut", "4k", 3000.0f },
        { "lowCut", "250 Hz", 250.0f },     // without a "k", hertz
        { "lowCut", "1,5k", 10.0f },        // the number ends at the comma
        { "lowCut", "k", std::nullopt },    // still no number
        { "lowCut", "kHz", std::nullopt },
        { "lowCut", " k3", std::nullopt },
        { "lowCut", "-k", std::nullopt },
        { "lowCut", "nan k", std::nullopt },
        { "lowCut", "-inf k", 10.0f },
        { "hiCut", "12.5k", 12500.0f },
        { "hiCut", "inf kHz", 20000.0f },
        { "noiseLowCut", "2k", 2000.0f },
        { "noiseHiCut", "0.5kHz", 500.0f },
        { "modSpeed", "0.005k", 5.0f },
        { "modSpeed", "1k", 10.0f },
        { "dry", "3 kHz", 3.0f },
        { "dry", "-3k", -3.0f },
        { "wet", "-12k", -12.0f },
        { "drive", "0.05k", 0.05f },
        { "dry", "k", std::nullopt },
    };

    for (const auto& c : cases)
    {
        auto& parameter = param (c.id);
        const juce::AudioProcessorParameter& hosted = parameter;
        const auto found = bv::pluginCore::FiniteParameterFloat::findValueForText (hosted, c.text);
        SCOPED_TRACE (std::string (c.id) + " from \"" + c.text + "\"");

        ASSERT_EQ (found.has_value(), c.expected.has_value());
        // Without a value the parameter keeps its own (its default here).
        const auto expected = c.expected.value_or (parameter.convertFrom0to1 (parameter.getDefaultValue()));

        if (found.has_value())
        {
            EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (*found), expected);
        }

        EXPECT_FLOAT_EQ (valueOf (c.id, c.text), expected);
    }
}
