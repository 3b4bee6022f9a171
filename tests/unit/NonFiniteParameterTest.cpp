// A NaN must never become a parameter's value: not from a text that a host or a user types, not
// from a host's automation. It would reach the audio path (a NaN High Cut silences the wet path)
// and be written into every later state and preset.
#include "ProcessorHarness.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Processor = bv::Vorn::VornAudioProcessor;

constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

juce::AudioProcessorParameter& asHostSeesIt (juce::RangedAudioParameter& parameter)
{
    return parameter;
}
} // namespace

// A text from which no number can be read, a NaN text among them, leaves the value where it is;
// every other text keeps its meaning ("-inf" is the bottom of a level, as the level itself shows it).
TEST (NonFiniteParameters, TextThatIsNotANumberGivesTheCurrentValue)
{
    Processor p;
    int floats = 0;

    for (auto* parameter : p.getParameters())
    {
        auto& hosted = *parameter;
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        SCOPED_TRACE (ranged->getParameterID().toStdString());

        hosted.setValue (0.25f);
        const auto current = hosted.getValue();

        for (const auto* text : { "nan", "NaN", "-nan", "abc", "", " ", "-", "Hz" })
        {
            const auto read = hosted.getValueForText (text);
            ASSERT_TRUE (std::isfinite (read)) << text;

            if (dynamic_cast<const juce::AudioParameterFloat*> (parameter) != nullptr)
            {
                EXPECT_FLOAT_EQ (read, current) << text;
            }
        }

        floats += dynamic_cast<const juce::AudioParameterFloat*> (parameter) != nullptr ? 1 : 0;
    }

    EXPECT_EQ (floats, 15);

    auto& dry = *p.parameters.getParameter ("dry");
    EXPECT_FLOAT_EQ (dry.convertFrom0to1 (dry.getValueForText ("-inf")), -60.0f);
}

// A host that hands over a NaN, through the value it sets or the one it reports to listeners, gets
// the parameter's default; the state written afterwards holds only numbers.
TEST (NonFiniteParameters, NaNFromTheHostGivesTheDefault)
{
    Processor p;
    p.addParameterListeners();

    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        SCOPED_TRACE (ranged->getParameterID().toStdString());

        parameter->setValue (notANumber);
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << "set";

        parameter->setValueNotifyingHost (0.3f);
        parameter->setValueNotifyingHost (notANumber);
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << "set with notification";
    }

    juce::MemoryBlock state;
    p.getStateInformation (state);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
    EXPECT_FALSE (text.containsIgnoreCase ("nan")) << text;
}

// What the user hears: a NaN High Cut from the host plays as the open default, not as a low pass
// at the lowest cutoff.
TEST (NonFiniteParameters, NaNHighCutFromTheHostSoundsAsTheDefault)
{
    const auto input = vorn::test::makeNoise (48000, 0.5f, 9);

    const auto render = [&input] (bool nanHighCut)
    {
        Processor p;
        p.addParameterListeners();
        vorn::test::setParameter (p, "dry", -60.0f); // the wet path alone

        if (nanHighCut)
            asHostSeesIt (*p.parameters.getParameter ("hiCut")).setValue (notANumber);

        p.prepareToPlay (48000.0, 512);
        return vorn::test::render (p, input, { 512 });
    };

    const auto reference = render (false);
    const auto withNaN = render (true);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (vorn::test::rmsDb (withNaN, ch, 24000, 24000), vorn::test::rmsDb (reference, ch, 24000, 24000), 0.01f)
            << "channel " << ch << ", reference " << vorn::test::rmsDb (reference, ch, 24000, 24000) << " dB";
}
