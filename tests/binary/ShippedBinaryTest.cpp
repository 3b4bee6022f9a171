// Opens the VST3 and LV2 binaries that the build ships, through the framework's hosting classes, the
// way a host application does, and checks what a user meets first: the name, the parameters with
// their identifiers and defaults, the buses, the latency and a clean pass of audio. A fault here (a
// bundle that will not load, a renamed, re-keyed or reordered parameter, a wrong default) breaks
// every saved session, and no unit test of the processor can see it.
#include "AllocationCounter.h"
#include "HostXErrorHandler.h"
#include "MessageLoop.h"
#include "RawVst3Controller.h"
#include "TestSignals.h"
#include "Vst3HostWindow.h"
#include "XScreen.h"

#include "../editor/LookImages.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <dlfcn.h>
#include <unistd.h>

namespace
{
enum class Format
{
    vst3,
    lv2
};

struct ExpectedParameter
{
    const char* id;
    const char* name;
    int steps;        // 2 for a switch, the number of choices for a choice, 0 for a continuous value
    float value;      // in the parameter's own units; 1 or 0 for a switch, the index for a choice
    const char* text; // as the plug-in itself writes the value
};

constexpr int continuous = 0;

// In the order in which hosts list them: part of every saved session and automation lane.
constexpr ExpectedParameter expectedParameters[] = {
    { "modEnabled", "Enable Mod Section", 2, 1.0f, "Mod Enabled" },
    { "modDepth", "Mod Depth", continuous, 0.0f, "0" },
    { "modSpeed", "Mod Speed", continuous, 0.0f, "0.00" },
    { "modWave", "Mod Wave", continuous, 0.0f, "0" },
    { "spaceEnabled", "Enable Space Section", 2, 1.0f, "Space Enabled" },
    { "spaceMix", "Space", continuous, 0.0f, "0" },
    { "spaceSize", "Space Size", continuous, 0.0f, "0" },
    { "width", "Space Width", continuous, 100.0f, "100" },
    { "noiseEnabled", "Enable Noise Section", 2, 1.0f, "Noise Enabled" },
    { "noiseGain", "Noise Gain", continuous, -145.0f, "-inf" },
    { "noiseEnvelope", "Noise Envelope", 2, 0.0f, "Env Disabled" },
    { "noiseModeParamID", "Noise Mode", 3, 0.0f, "Vinyl" },
    { "vinylTypeParamID", "Vinyl Type", 2, 0.0f, "Type A" },
    { "tapeTypeParamID", "Tape Type", 2, 0.0f, "Type A" },
    { "noiseDensityParamID", "Crackling Density", continuous, 50.0f, "50" },
    { "noiseLowCut", "Noise Low Cut", continuous, 10.0f, "10" },
    { "noiseHiCut", "Noise High Cut", continuous, 20000.0f, "20000" },
    { "driveEnabled", "Enable Drive", 2, 1.0f, "Drive Enabled" },
    { "drive", "Drive", continuous, 0.0f, "0" },
    { "lowCutEnabled", "Enable LowCut Filter", 2, 1.0f, "Lowcut Enabled" },
    { "lowCut", "Low Cut", continuous, 10.0f, "10" },
    { "hiCutEnabled", "Enable High Cut Filter", 2, 1.0f, "HighCut Enabled" },
    { "hiCut", "High Cut", continuous, 20000.0f, "20000" },
    { "dryEnabled", "Enable Dry Signal", 2, 1.0f, "Enabled" },
    { "dry", "dry", continuous, -6.0f, "-6.0" },
    { "wetEnabled", "Enable Wet Signal", 2, 1.0f, "Enabled" },
    { "wet", "wet", continuous, -6.0f, "-6.0" },
};

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::String formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

// Names the format in the listing from which ctest takes its test names.
[[maybe_unused]] void PrintTo (Format format, std::ostream* stream)
{
    *stream << formatName (format);
}

// The framework's LV2 host looks plug-ins up by URI in the user's and the system's LV2 folders only,
// so the built bundle is linked into the (temporary) user folder before the format is created.
void linkLv2BundleIntoUserFolder()
{
    const juce::File bundle (VORN_LV2_BUNDLE);
    const auto userFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".lv2");
    const auto link = userFolder.getChildFile (bundle.getFileName());

    if (link.exists())
        return;

    ASSERT_TRUE (userFolder.createDirectory());
    ASSERT_TRUE (bundle.createSymbolicLink (link, true)) << link.getFullPathName();
}

std::unique_ptr<juce::AudioPluginFormat> makeFormat (Format format)
{
    if (format == Format::vst3)
        return std::make_unique<juce::VST3PluginFormat>();

    linkLv2BundleIntoUserFolder();
    return std::make_unique<juce::LV2PluginFormat>();
}

// What a host hands its format to find the plug-in: the bundle for VST3, the URI for LV2.
juce::String locationOf (Format format)
{
    return format == Format::vst3 ? VORN_VST3_BUNDLE : VORN_LV2_URI;
}

/** Finds the one plug-in at the format's location and creates it, synchronously, on this (the
    message) thread. Leaves the instance empty and says why through `error` when either step fails. */
std::unique_ptr<juce::AudioPluginInstance> load (const juce::AudioPluginFormatManager& formats, Format format,
                                                 juce::PluginDescription& description, juce::String& error)
{
    for (auto* candidate : formats.getFormats())
    {
        if (candidate->getName() != formatName (format))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        candidate->findAllTypesForFile (found, locationOf (format));

        if (found.size() != 1)
        {
            error = juce::String (found.size()) + " plug-ins found at " + locationOf (format);
            return {};
        }

        description = *found.getFirst();
        return formats.createPluginInstance (description, sampleRate, blockSize, error);
    }

    error = "no " + formatName (format) + " format";
    return {};
}

// The key under which a host stores the parameter's value and automation. The VST3 wrapper derives
// it from a hash of the identifier, kept positive for hosts that mishandle negative ids; the
// framework's LV2 host names a parameter by its URI (behind its own "des:" tag), which the bundle
// builds from the plug-in URI.
juce::String hostKeyOf (Format format, const juce::String& id)
{
    if (format == Format::vst3)
        return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);

    return "des:" + juce::String (VORN_LV2_URI) + ":" + id;
}

/** The parameters the plug-in declares: without the bypass switch that each format adds, and
    without the VST3 wrapper's stand-ins for MIDI controllers, which cannot be automated. */
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> result;

    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter() && parameter->isAutomatable())
            result.add (parameter);

    return result;
}

juce::AudioProcessorParameter* findByHostKey (const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                              const juce::String& key)
{
    for (auto* parameter : parameters)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter); hosted != nullptr && hosted->getParameterID() == key)
            return parameter;

    return nullptr;
}

/** Runs the buffer through the instance block by block, as a host's audio callback would. */
void process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        instance.processBlock (block, midi);
        midi.clear();
    }
}

// At the defaults dry and wet are both at -6 dB and every stage is transparent at 1 kHz, so the
// two add up to about unity gain.
void expectSineAtAboutUnityGain (juce::AudioPluginInstance& instance)
{
    ASSERT_EQ (juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), 2);

    constexpr int numSamples = 94 * blockSize; // about a second
    constexpr int half = numSamples / 2;
    const auto input = vorn::test::makeSine (sampleRate, 1000.0f, numSamples, juce::Decibels::decibelsToGain (-12.0f));
    auto output = input;

    instance.prepareToPlay (sampleRate, blockSize);
    process (instance, output);
    instance.releaseResources();

    ASSERT_TRUE (vorn::test::allFinite (output));

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel == 0 ? "left" : "right");
        EXPECT_NEAR (vorn::test::rmsDb (output, channel, half, half), vorn::test::rmsDb (input, channel, half, half), 1.0f);
    }
}

class ShippedBinary : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        formats.addFormat (makeFormat (GetParam()).release());

        juce::String error;
        instance = load (formats, GetParam(), description, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

TEST_P (ShippedBinary, LoadsUnderItsNameAsAnEffect)
{
    EXPECT_EQ (description.pluginFormatName, formatName (GetParam()));
    EXPECT_EQ (description.name, "Vorn");
    EXPECT_EQ (description.manufacturerName, "Belvik");
    EXPECT_FALSE (description.isInstrument);

    // Nothing but the 27 parameters and the format's own bypass switch.
    const int bypass = instance->getBypassParameter() != nullptr ? 1 : 0;
    EXPECT_EQ (instance->getParameters().size(), 27 + bypass);
    EXPECT_EQ (instance->getName(), "Vorn");
}

TEST_P (ShippedBinary, DeclaresItsParametersWithTheirKeysNamesAndDefaults)
{
    const auto parameters = ownParameters (*instance);
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < (int) std::size (expectedParameters); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);

        auto* parameter = findByHostKey (parameters, hostKeyOf (GetParam(), expected.id));
        ASSERT_NE (parameter, nullptr) << "no parameter under " << hostKeyOf (GetParam(), expected.id);

        // An LV2 bundle declares its parameters as a set, without an order; a VST3 one lists them.
        if (GetParam() == Format::vst3)
        {
            EXPECT_EQ (parameters.indexOf (parameter), i);
        }

        EXPECT_EQ (parameter->getName (1024), expected.name);
        EXPECT_EQ (parameter->getNumSteps(), expected.steps == continuous ? juce::AudioProcessor::getDefaultNumParameterSteps() : expected.steps);
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << "a fresh instance starts off its default";

        const auto defaultText = parameter->getText (parameter->getDefaultValue(), 1024);

        // An LV2 host writes plain numbers itself; switches and choices keep the plug-in's labels.
        if (GetParam() == Format::lv2 && expected.steps == continuous)
        {
            EXPECT_NEAR (defaultText.getFloatValue(), expected.value, 1.0e-3f) << defaultText;
        }
        else
        {
            EXPECT_EQ (defaultText, expected.text);
        }
    }
}

TEST_P (ShippedBinary, HasOneActiveStereoBusEachWay)
{
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    for (const auto isInput : { true, false })
    {
        SCOPED_TRACE (isInput ? "input" : "output");
        ASSERT_EQ (instance->getBusCount (isInput), 1);

        const auto* bus = instance->getBus (isInput, 0);
        EXPECT_TRUE (bus->isEnabled());
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
    }
}

TEST_P (ShippedBinary, ReportsNoLatency)
{
    instance->prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (instance->getLatencySamples(), 0);

    // An LV2 plug-in reports its latency through an output port, which a block of audio updates.
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    process (*instance, silence);
    EXPECT_EQ (instance->getLatencySamples(), 0);

    instance->releaseResources();
}

TEST_P (ShippedBinary, PassesASineAtAboutUnityGainByDefault)
{
    expectSineAtAboutUnityGain (*instance);
}

// What a host stores in its project comes back whole in a fresh instance, and that instance saves
// exactly the same bytes again.
TEST_P (ShippedBinary, StateSurvivesAFreshInstanceByteForByte)
{
    const auto changed = [this] (juce::AudioPluginInstance& plugin, const char* id)
    {
        auto* parameter = findByHostKey (ownParameters (plugin), hostKeyOf (GetParam(), id));
        EXPECT_NE (parameter, nullptr) << id;
        return parameter;
    };

    changed (*instance, "drive")->setValueNotifyingHost (0.25f);
    changed (*instance, "noiseModeParamID")->setValueNotifyingHost (1.0f);
    changed (*instance, "hiCutEnabled")->setValueNotifyingHost (0.0f);

    // An LV2 host hands parameter changes to the plug-in, and learns of its values, while it
    // processes: run a block on each side of every state transfer, as a playing host would.
    const auto runABlock = [] (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        plugin.prepareToPlay (sampleRate, blockSize);
        process (plugin, silence);
        plugin.releaseResources();
    };

    runABlock (*instance);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    juce::PluginDescription freshDescription;
    juce::String error;
    const auto fresh = load (formats, GetParam(), freshDescription, error);
    ASSERT_NE (fresh, nullptr) << error;
    EXPECT_NE (changed (*fresh, "drive")->getValue(), 0.25f);

    fresh->setStateInformation (saved.getData(), (int) saved.getSize());

    runABlock (*fresh);

    EXPECT_FLOAT_EQ (changed (*fresh, "drive")->getValue(), 0.25f);
    EXPECT_FLOAT_EQ (changed (*fresh, "noiseModeParamID")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (changed (*fresh, "hiCutEnabled")->getValue(), 0.0f);

    juce::MemoryBlock savedAgain;
    fresh->getStateInformation (savedAgain);
    EXPECT_EQ (savedAgain, saved);
}

/** The editor's size as the plug-in itself remembers it: the processor keeps the size of its
    editor, and its state carries it. The framework's hosts wrap the plug-in's own state for their
    format (VST3: an element with the component state in the framework's binary XML; LV2: a Turtle
    document with the state string), both in the framework's base64 form. */
juce::Point<int> editorSizeInState (Format format, juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);

    juce::String encoded;

    if (format == Format::vst3)
    {
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (const auto* component = xml->getChildByName ("IComponent"))
                encoded = component->getAllSubText().trim();
    }
    else
    {
        encoded = hostState.toString()
                      .fromFirstOccurrenceOf ("StateString>", false, false)
                      .fromFirstOccurrenceOf ("\"", false, false)
                      .upToFirstOccurrenceOf ("\"", false, false);
    }

    juce::MemoryBlock pluginState;

    if (encoded.isEmpty() || ! pluginState.fromBase64Encoding (encoded))
        return {};

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), (int) pluginState.getSize()))
        return { xml->getIntAttribute ("pluginEditorWidth"), xml->getIntAttribute ("pluginEditorHeight") };

    return {};
}

/** Pumps the message loop until the condition holds. */
template <typename Condition>
void waitUntil (Condition&& condition, const char* what)
{
    vorn::test::pumpMessageLoopUntil (std::forward<Condition> (condition), what);
}

juce::Point<int> sizeOf (const juce::Component& component)
{
    return { component.getWidth(), component.getHeight() };
}

/** Whether the host's window and the plug-in's editor agree on the editor's size. */
bool sizesAgree (Format format, juce::AudioPluginInstance& instance, const juce::Component& editor)
{
    const auto inState = editorSizeInState (format, instance);
    return inState.x > 0 && inState.y > 0 && sizeOf (editor) == inState;
}

/** The framework's LV2 host gives the plug-in a parent window of an embedding component of its own
    (a desktop component), whose window another embedding inside the host's editor holds. When the
    editor has opened at its size, that inner component is still 1 x 1; it learns its size later,
    from a configure event of its window, and on a busy machine it sometimes never does: its window
    then clips the plug-in's window to nothing and the screen stays black (in about one run of four
    with six at a time on two processors). Hands the inner embedding the editor's size, as the
    host's window would on its next resize. */
void settleTheHostsLv2Embedding (const juce::Component& editor)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (desktop.getComponent (i)))
        {
            embedding->setSize (editor.getWidth(), editor.getHeight());
            embedding->updateEmbeddedBounds();
        }
}

/** Opens the plug-in's editor the way a host does: asks for it, puts it in a window of its own and
    lets the message loop run until the plug-in's own window has come up inside at the size the
    host's window took. */
std::unique_ptr<juce::AudioProcessorEditor> openEditor (Format format, juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->setTopLeftPosition (60, 60);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        waitUntil ([&] { return sizesAgree (format, instance, *editor); }, "the plug-in's editor to open at its size");

        if (format == Format::lv2)
            settleTheHostsLv2Embedding (*editor);
    }

    return editor;
}

void closeEditor (Format format, juce::AudioPluginInstance& instance, std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    // The framework's LV2 host embeds the plug-in's window through an X embedding component, which
    // answers each resize of that window with a callback posted to the message loop, holding a
    // plain pointer to itself: let those run before the window and the component go, once the
    // plug-in's window has stopped changing size.
    waitUntil ([&] { return sizesAgree (format, instance, *editor); }, "the plug-in's editor to settle at its size");
    vorn::test::handlePostedMessages();
    editor->removeFromDesktop();
    editor.reset();
    vorn::test::handlePostedMessages();
    EXPECT_EQ (instance.getActiveEditor(), nullptr);
}

// What a user meets on opening the plug-in's window on a clean profile: the product's editor at
// its default size, a resize that keeps the editor's 2.3 ratio, and a clean close, twice over.
TEST_P (ShippedBinary, EditorOpensAtItsDefaultSizeKeepsItsRatioAndCloses)
{
    ASSERT_TRUE (instance->hasEditor());

    auto editor = openEditor (GetParam(), *instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1050);
    EXPECT_EQ (editor->getHeight(), 457);
    EXPECT_EQ (editorSizeInState (GetParam(), *instance), juce::Point<int> (1050, 457));

    // The host makes the window wider than the ratio allows; the editor keeps its ratio.
    editor->setSize (1400, 520);
    waitUntil ([&] { return editorSizeInState (GetParam(), *instance) != juce::Point<int> (1050, 457); },
               "the editor to follow the host's resize");

    const auto remembered = editorSizeInState (GetParam(), *instance);
    ASSERT_GT (remembered.y, 0);
    EXPECT_NE (remembered, juce::Point<int> (1050, 457)) << "the editor followed the host's resize";
    EXPECT_NEAR ((double) remembered.x / remembered.y, 2.3, 0.01) << remembered.toString();

    // The host's window takes the editor's size too: a VST3 host asks the plug-in to adjust the
    // size, an LV2 one that sizes the UI through its resize interface is told the size it took.
    waitUntil ([&] { return sizeOf (*editor) == remembered; }, "the host's window to take the editor's size");
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 2.3, 0.01);
    EXPECT_EQ (sizeOf (*editor), remembered);

    closeEditor (GetParam(), *instance, editor);

    // Reopened, it comes back at the size it had.
    editor = openEditor (GetParam(), *instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editorSizeInState (GetParam(), *instance), remembered);
    closeEditor (GetParam(), *instance, editor);

    // The instance goes after its editor without trouble.
    instance.reset();
    vorn::test::handlePostedMessages();
}

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (std::abs (c.getRed() - colour.getRed()) <= tolerance && std::abs (c.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (c.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }

    return count;
}

/** Runs a few blocks of silence, as a host's audio callback keeps doing while its user works in
    the editor: some formats hand the editor's changes to the host from the process call. */
void keepProcessing (juce::AudioPluginInstance& instance, int blocks)
{
    juce::AudioBuffer<float> buffer (2, blockSize * blocks);
    buffer.clear();
    process (instance, buffer);
}

// Where the product's layout puts things in an editor of the default size, 1050 x 457: the header
// takes the top 68 pixels and the panel the next 353; in the panel the bottom row of knobs starts at
// 191 and is 156 high, with Drive at x 420 and High Cut at x 668, each 124 wide, its dial the upper
// three quarters.
const juce::Rectangle<int> driveDial { 420, 68 + 191, 124, 117 };
const juce::Rectangle<int> highCutDial { 668, 68 + 191, 124, 117 };
const juce::Colour headerGrey { 0xff373737 }, panelGrey { 0xff3a3a3a }, pink { 0xffffcad2 };

// A user opens the window and turns the Drive knob with the mouse: the window shows the product's
// own editor in its colours, and the host sees the parameter move.
TEST_P (ShippedBinary, EditorShowsTheProductAndItsKnobMovesTheHostsParameter)
{
    vorn::test::XScreen screen;
    ASSERT_TRUE (screen.isAvailable()) << "no X display with the test extension";

    auto* drive = findByHostKey (ownParameters (*instance), hostKeyOf (GetParam(), "drive"));
    ASSERT_NE (drive, nullptr);
    ASSERT_EQ (drive->getValue(), 0.0f);

    instance->prepareToPlay (sampleRate, blockSize);
    auto editor = openEditor (GetParam(), *instance);
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getWidth(), 1050);
    ASSERT_EQ (editor->getHeight(), 457);
    // The window is mapped and painted by the plug-in's own message thread, which a busy machine
    // can hold up for a while: wait for what a user would see rather than for a fixed time.
    const auto origin = editor->getScreenPosition();
    const juce::Rectangle<int> window { origin.x, origin.y, 1050, 457 };
    const auto showsTheProduct = [&] (const juce::Image& shot)
    {
        return shot.isValid() && shot.getPixelAt (250, 10) == headerGrey && countNear (shot, highCutDial, pink, 10) > 300;
    };

    juce::Image before;
    waitUntil ([&] { before = screen.grab (window); return showsTheProduct (before); }, "the window to show the product");
    ASSERT_TRUE (before.isValid());
    vorn::test::savePngIfAsked (before, "shipped-" + formatName (GetParam()) + "-editor");

    // The header and panel greys, and the High Cut dial's full pink arc at its default.
    EXPECT_EQ (before.getPixelAt (250, 10), headerGrey);
    EXPECT_EQ (before.getPixelAt (3, 71), panelGrey);
    EXPECT_EQ (before.getPixelAt (1045, 300), panelGrey);
    EXPECT_GT (countNear (before, highCutDial, pink, 10), 300);
    const auto drivePinkBefore = countNear (before, driveDial, pink, 10);

    // Pressed inside the dial, beside its value, and dragged up 60 pixels. The window system
    // hands the plug-in the steps in order; the host's loop gets its turn between them.
    const auto start = origin + driveDial.getCentre() + juce::Point<int> (-36, -12);
    screen.moveMouseTo (start);
    vorn::test::handlePostedMessages();
    screen.pressLeftButton();
    vorn::test::handlePostedMessages();

    for (int step = 1; step <= 6; ++step)
    {
        screen.moveMouseTo (start - juce::Point<int> (0, 10 * step));
        vorn::test::handlePostedMessages();
    }

    screen.releaseLeftButton();

    // Some formats hand the editor's changes to the host from the process call, so the host's
    // audio callback keeps running meanwhile.
    waitUntil ([&] { keepProcessing (*instance, 2); return drive->getValue() > 0.2f; }, "the host to see the knob move");

    EXPECT_GT (drive->getValue(), 0.2f) << "the host sees the knob's new value";
    EXPECT_LT (drive->getValue(), 0.8f);

    juce::Image after;
    waitUntil ([&] { after = screen.grab (window); return countNear (after, driveDial, pink, 10) > drivePinkBefore + 200; },
               "the dial to show the new value");
    vorn::test::savePngIfAsked (after, "shipped-" + formatName (GetParam()) + "-editor-after-drag");
    EXPECT_GT (countNear (after, driveDial, pink, 10), drivePinkBefore + 200) << "the dial shows it";

    // The pointer leaves the window before it closes.
    screen.moveMouseTo ({ 1900, 1060 });
    vorn::test::handlePostedMessages();
    closeEditor (GetParam(), *instance, editor);
    instance->releaseResources();
}

struct ForcedSize
{
    int width, height;                 // the host's window
    int expectedWidth, expectedHeight; // the editor in it: its largest size inside, give or take a pixel of rounding
};

// The host gives its window a size off the editor's ratio. The editor takes the largest size it
// allows inside that window, never one that overflows it (its right edge holds the wordmark and the
// resize corner), and the host's window then takes that size, which it learns from the plug-in.
// Below the editor's smallest size the editor stays at that, and the window grows to it.
TEST_P (ShippedBinary, EditorTakesTheLargestSizeThatFitsTheHostsWindow)
{
    constexpr ForcedSize sizes[] {
        { 1500, 666, 1500, 652 }, // a little taller than the ratio: the width decides
        { 1400, 520, 1196, 520 }, // wider: the height decides
        { 1000, 700, 1000, 435 }, // much taller
        { 300, 150, 460, 200 },   // smaller than the smallest size
    };

    auto editor = openEditor (GetParam(), *instance);
    ASSERT_NE (editor, nullptr);

    for (const auto& forced : sizes)
    {
        SCOPED_TRACE (juce::String (forced.width) + " x " + juce::String (forced.height));

        editor->setSize (forced.width, forced.height);
        waitUntil ([&] { return sizeOf (*editor) == editorSizeInState (GetParam(), *instance); }, "the host's window to take the editor's size");

        const auto taken = editorSizeInState (GetParam(), *instance);
        EXPECT_NEAR (taken.x, forced.expectedWidth, 1) << taken.toString();
        EXPECT_NEAR (taken.y, forced.expectedHeight, 1) << taken.toString();

        if (forced.expectedWidth <= forced.width && forced.expectedHeight <= forced.height)
        {
            EXPECT_LE (taken.x, forced.width) << "the editor overflows the host's window";
            EXPECT_LE (taken.y, forced.height) << "the editor overflows the host's window";
        }

        EXPECT_EQ (sizeOf (*editor), taken) << "the host's window, " << sizeOf (*editor).toString()
                                            << ", did not take the editor's size";
    }

    closeEditor (GetParam(), *instance, editor);
}

// The user drags the editor's resize corner, smaller and then larger: each time the host's window
// follows, at the editor's ratio.
TEST_P (ShippedBinary, HostsWindowFollowsTheCornerBothWays)
{
    vorn::test::XScreen screen;
    ASSERT_TRUE (screen.isAvailable()) << "no X display with the test extension";

    // Opens at the default size, or at the size an earlier drag in this process left as the
    // default: the drags below are relative.
    auto editor = openEditor (GetParam(), *instance);
    ASSERT_NE (editor, nullptr);

    const auto dragCornerBy = [&] (juce::Point<int> offset)
    {
        // Inside the corner resizer, a square of 5 % of the height at the bottom right.
        const auto corner = editor->getScreenPosition() + sizeOf (*editor) - juce::Point<int> (6, 6);
        screen.moveMouseTo (corner);
        vorn::test::handlePostedMessages();
        screen.pressLeftButton();
        vorn::test::handlePostedMessages();

        for (int step = 1; step <= 6; ++step)
        {
            screen.moveMouseTo (corner + offset * step / 6);
            vorn::test::handlePostedMessages();
        }

        screen.releaseLeftButton();
    };

    for (const auto offset : { juce::Point<int> (-150, -65), juce::Point<int> (300, 130) })
    {
        SCOPED_TRACE (offset.toString());
        const auto before = sizeOf (*editor);

        // The plug-in takes the drag's steps one after the other: the window has followed the
        // corner once it is where the drag ended and the plug-in says that size too.
        dragCornerBy (offset);
        waitUntil ([&] { return std::abs (sizeOf (*editor).x - (before.x + offset.x)) <= 3
                                && sizeOf (*editor) == editorSizeInState (GetParam(), *instance); },
                   "the host's window to follow the corner to where the drag ended");

        const auto after = sizeOf (*editor);
        EXPECT_EQ (after.x < before.x, offset.x < 0) << after.toString();
        EXPECT_NEAR (after.x, before.x + offset.x, 3) << after.toString();
        EXPECT_NEAR ((double) after.x / after.y, 2.3, 0.01) << after.toString();
        EXPECT_EQ (editorSizeInState (GetParam(), *instance), after);
    }

    // The pointer leaves the window before it closes.
    screen.moveMouseTo ({ 1900, 1060 });
    vorn::test::handlePostedMessages();
    closeEditor (GetParam(), *instance, editor);
}

// What a host sees of the audio thread: after the first block, the plug-in's process call, the
// format's wrapper included, allocates and frees nothing, also while parameters move. The counter
// sees the loaded binary's calls to the allocator, not only Vorn's own code.
TEST_P (ShippedBinary, ProcessesWithoutAllocatingAfterTheFirstBlock)
{
    const auto parameters = ownParameters (*instance);
    ASSERT_FALSE (parameters.isEmpty());

    instance->prepareToPlay (sampleRate, blockSize);

    auto signal = vorn::test::makeNoise (blockSize, 0.25f);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    const auto processOneBlock = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, signal, ch, 0, blockSize);

        instance->processBlock (block, midi);
    };

    processOneBlock();

    long allocations = 0, deallocations = 0;

    for (int i = 0; i < 200; ++i)
    {
        // As automation would: one parameter moves before every few blocks.
        if (i % 4 == 0)
            parameters[(i / 4) % parameters.size()]->setValue ((float) (i % 9) / 8.0f);

        const vorn::test::ScopedAllocationCount counter;
        processOneBlock();
        allocations += counter.count();
        deallocations += counter.deallocations();
    }

    instance->releaseResources();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
    EXPECT_TRUE (vorn::test::allFinite (block));
}

// The counter itself sees what a loaded binary allocates: the framework's hosting code is in this
// executable, but a C library call made through a symbol lookup at run time stands for a call from
// a loaded module.
TEST (ScopedAllocationCount, SeesAllocationsMadeThroughTheDynamicLinker)
{
    using Allocate = void* (*) (size_t);
    using Release = void (*) (void*);
    auto* allocate = reinterpret_cast<Allocate> (dlsym (RTLD_DEFAULT, "malloc"));
    auto* release = reinterpret_cast<Release> (dlsym (RTLD_DEFAULT, "free"));
    ASSERT_NE (allocate, nullptr);
    ASSERT_NE (release, nullptr);

    long allocations = 0, deallocations = 0;
    {
        const vorn::test::ScopedAllocationCount counter;
        release (allocate (64));
        ::operator delete (::operator new (16)); // called, not a new-expression, so it stays
        allocations = counter.count();
        deallocations = counter.deallocations();
    }

    EXPECT_EQ (allocations, 2);
    EXPECT_EQ (deallocations, 2);
}

INSTANTIATE_TEST_SUITE_P (Formats,
                          ShippedBinary,
                          ::testing::Values (Format::vst3, Format::lv2),
                          [] (const ::testing::TestParamInfo<Format>& tested) { return formatName (tested.param).toStdString(); });

// The Standalone offers JACK through the framework's backend, which loads the JACK library by its
// name when the device list is first asked for. The plug-ins never open an audio device: they carry
// neither the backend nor a link to the library, so both would show as that name in the file.
TEST (ShippedBinaries, OnlyTheStandaloneCarriesJack)
{
    const auto namesJack = [] (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
        const std::string_view name ("libjack.so");
        const auto* begin = static_cast<const char*> (bytes.getData());
        const auto* end = begin + bytes.getSize();
        return std::search (begin, end, name.begin(), name.end()) != end;
    };

    const auto sharedLibraryIn = [] (const juce::File& bundle)
    {
        const auto found = bundle.findChildFiles (juce::File::findFiles, true, "*.so");
        EXPECT_EQ (found.size(), 1) << bundle.getFullPathName();
        return found.isEmpty() ? juce::File() : found.getFirst();
    };

    EXPECT_TRUE (namesJack (juce::File (VORN_STANDALONE_FILE)));
    EXPECT_FALSE (namesJack (sharedLibraryIn (juce::File (VORN_VST3_BUNDLE))));
    EXPECT_FALSE (namesJack (sharedLibraryIn (juce::File (VORN_LV2_BUNDLE))));
}

// A host that offers both formats may well load both binaries into one process, and unload and
// reload one of them while the other stays. Each binary must keep its framework to itself: if
// they share a static, the one loaded second registers into the first one's copy and leaves
// pointers behind when it is unloaded.
TEST (ShippedBinaries, LoadSideBySideInOneProcess)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (makeFormat (Format::vst3).release());
    formats.addFormat (makeFormat (Format::lv2).release());

    juce::PluginDescription description;
    juce::String error;
    const auto vst3 = load (formats, Format::vst3, description, error);
    ASSERT_NE (vst3, nullptr) << error;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("LV2 instance " + juce::String (round + 1));
        const auto lv2 = load (formats, Format::lv2, description, error);
        ASSERT_NE (lv2, nullptr) << error;

        expectSineAtAboutUnityGain (*lv2);
        expectSineAtAboutUnityGain (*vst3);
    }
}

/** What a Linux host hears from the plug-in through its component handler. A restart notes whether
    it came while the host's own call into the controller was still running, and the value that
    the host reads back for one parameter when it is told. */
class RecordingComponentHandler : public Steinberg::Vst::IComponentHandler
{
public:
    struct Restart
    {
        Steinberg::int32 flags;
        bool duringHostCall;
        double watchedValue;
    };

    RecordingComponentHandler (Steinberg::Vst::IEditController& c, Steinberg::Vst::ParamID watched)
        : controller (c), watchedParameter (watched)
    {
    }

    std::vector<Restart> restarts;
    bool inHostCall = false;

    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override
    {
        restarts.push_back ({ flags, inHostCall, controller.getParamNormalized (watchedParameter) });
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (queried, Steinberg::Vst::IComponentHandler::iid)
            || Steinberg::FUnknownPrivate::iidEqual (queried, Steinberg::FUnknown::iid))
        {
            *object = this;
            return Steinberg::kResultOk;
        }

        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::IEditController& controller;
    const Steinberg::Vst::ParamID watchedParameter;
};

/** The shipped VST3 as a Linux host meets it: the framework loads the instance, and the test calls
    the raw VST3 interfaces on an edit controller of its own. */
class ShippedVst3Controller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formats.addFormat (makeFormat (Format::vst3).release());

        juce::String error;
        instance = load (formats, Format::vst3, description, error);
        ASSERT_NE (instance, nullptr) << error;

        controller = std::make_unique<vorn::test::RawVst3Controller> (*instance, juce::File (VORN_VST3_BUNDLE));
        ASSERT_NE (controller->get(), nullptr) << controller->error;
        ASSERT_TRUE (controller->error.isEmpty()) << controller->error;
    }

    void TearDown() override
    {
        controller.reset();
        instance.reset();
        vorn::test::handlePostedMessages();
    }

    static Steinberg::Vst::ParamID idOf (const char* id)
    {
        return (Steinberg::Vst::ParamID) hostKeyOf (Format::vst3, id).getLargeIntValue();
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<vorn::test::RawVst3Controller> controller;
};

/** The same with the plug-in's view open in a host window, as a host such as Ardour drives it, so
    that the plug-in's message thread is this one, the host's. */
class ShippedVst3InAHostWindow : public ShippedVst3Controller
{
protected:
    void SetUp() override
    {
        ShippedVst3Controller::SetUp();

        if (HasFatalFailure())
            return;

        handler = std::make_unique<RecordingComponentHandler> (*controller->get(), driveId);
        (*controller)->setComponentHandler (handler.get());

        view = (*controller)->createView (Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr);

        window = std::make_unique<vorn::test::Vst3HostWindow> (juce::Point<int> (60, 60));
        ASSERT_TRUE (window->attach (*view));
        vorn::test::handlePostedMessages();
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->detach();

        vorn::test::handlePostedMessages();
        window.reset();

        if (view != nullptr)
            view->release();

        ShippedVst3Controller::TearDown();
    }

    /** The editor's size as the view reports it to the host. */
    juce::Point<int> viewSize() const
    {
        Steinberg::ViewRect size;
        return view->getSize (&size) == Steinberg::kResultOk ? juce::Point<int> (size.getWidth(), size.getHeight())
                                                             : juce::Point<int>();
    }

    juce::AudioProcessorParameter& drive() const
    {
        return *findByHostKey (ownParameters (*instance), hostKeyOf (Format::vst3, "drive"));
    }

    /** Moves Drive from the host's side; the plug-in's processor takes it with the next block. */
    void setDrive (float value)
    {
        drive().setValue (value);
        instance->prepareToPlay (sampleRate, blockSize);
        keepProcessing (*instance, 1);
        instance->releaseResources();
    }

    const Steinberg::Vst::ParamID driveId = idOf ("drive");

    std::unique_ptr<RecordingComponentHandler> handler;
    Steinberg::IPlugView* view = nullptr;
    std::unique_ptr<vorn::test::Vst3HostWindow> window;
};

// A host recalls a preset of its own: it hands the saved state to the component, then to the
// controller. The plug-in tells the host that every value may have changed, and the host then
// reads the recalled ones, but only once the host's call has returned: Ardour 7.3 waits inside
// restartComponent for a lock that its preset recall holds around that call, and never returns.
TEST_F (ShippedVst3InAHostWindow, TellsTheHostOfRecalledValuesOnlyAfterItsCallReturns)
{
    setDrive (0.25f);
    Steinberg::MemoryStream preset;
    ASSERT_EQ (controller->getComponent()->getState (&preset), Steinberg::kResultOk);

    setDrive (0.75f);
    handler->restarts.clear();

    preset.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ (controller->getComponent()->setState (&preset), Steinberg::kResultOk);
    preset.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);

    handler->inHostCall = true;
    (*controller)->setComponentState (&preset);
    handler->inHostCall = false;

    EXPECT_TRUE (handler->restarts.empty()) << "the host was told from inside its own call";

    vorn::test::pumpMessageLoopUntil ([&] { return ! handler->restarts.empty(); }, "the restart after a state load");

    const auto& restart = handler->restarts.front();
    EXPECT_FALSE (restart.duringHostCall);
    EXPECT_NE (restart.flags & Steinberg::Vst::kParamValuesChanged, 0);
    EXPECT_NEAR (restart.watchedValue, 0.25, 1.0e-6) << "the host reads the recalled Drive";
}

struct HostWindowSize
{
    int width, height;               // the host's window
    int editorWidth, editorHeight;   // the editor in it: the largest size at its ratio that fits
};

// Ardour 7.3 sets the view's size when its window's edge is dragged, without asking the plug-in
// first whether that size suits it. The editor keeps its ratio at the largest size that fits, and
// the rest of the host's window is painted in the editor's background colour: nothing stretched,
// cut off or left unpainted.
TEST_F (ShippedVst3InAHostWindow, KeepsItsRatioInWhateverSizeTheHostGivesItsView)
{
    vorn::test::XScreen screen;
    ASSERT_TRUE (screen.isAvailable()) << "no X display";

    constexpr HostWindowSize sizes[] {
        { 1200, 700, 1200, 522 }, // taller than the ratio: the width decides
        { 1600, 560, 1288, 560 }, // wider: the height decides
        { 1000, 435, 1000, 435 }, // at the ratio: all of it
    };

    // The band takes the editor's background colour, the main panel's grey; the footer has the
    // header's darker one.
    const juce::Colour bandColour { 0xff3a3a3a }, footerGrey = headerGrey;

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        const juce::Point<int> expected { size.editorWidth, size.editorHeight };

        window->setSizeWithoutAsking (size.width, size.height);
        waitUntil ([&] { return viewSize() == expected; }, "the view to take its size");

        EXPECT_EQ (viewSize(), expected) << "the editor took " << viewSize().toString();
        EXPECT_EQ (editorSizeInState (Format::vst3, *instance), expected);

        // What the host's window shows: the editor at the top left, the band beside or below it.
        const auto area = window->getScreenBounds().withSize (size.width, size.height);
        const juce::Rectangle<int> editorArea { size.editorWidth, size.editorHeight };
        const auto bandArea = size.width * size.height - size.editorWidth * size.editorHeight;
        // The host's own colour, or the black of a window that nobody paints.
        const auto unpainted = [&] (const juce::Image& image)
        {
            return countNear (image, image.getBounds(), vorn::test::Vst3HostWindow::hostColour, 0)
                   + countNear (image, image.getBounds(), juce::Colours::black, 0);
        };
        const auto inBandColour = [&] (const juce::Image& image)
        {
            return countNear (image, image.getBounds(), bandColour, 0) - countNear (image, editorArea, bandColour, 0);
        };

        // The whole editor is in view: its header reaches its right edge, its footer its bottom.
        const auto showsWholeEditor = [&] (const juce::Image& image)
        {
            return image.getPixelAt (size.editorWidth - 2, 2) == headerGrey
                   && image.getPixelAt (5, size.editorHeight - 2) == footerGrey;
        };

        // The plug-in paints its window on its next turn of the message loop.
        juce::Image shot;
        waitUntil ([&] {
            shot = screen.grab (area);
            return shot.isValid() && showsWholeEditor (shot) && unpainted (shot) == 0 && inBandColour (shot) == bandArea;
        }, "the host's window to show the editor and its band");
        ASSERT_TRUE (shot.isValid());
        vorn::test::savePngIfAsked (shot, "shipped-VST3-host-window-" + juce::String (size.width) + "x" + juce::String (size.height));

        EXPECT_TRUE (showsWholeEditor (shot)) << "the editor is cut off or not drawn at its size";
        EXPECT_EQ (unpainted (shot), 0) << "part of the host's window is left unpainted";
        EXPECT_EQ (inBandColour (shot), bandArea) << "the band beside the editor is not the editor's background colour";
    }
}

// Where the product's layout puts Dry's value, under its fader, in an editor of the default size.
const juce::Point<int> dryValue { 865, 386 };

/** A key as a host hands it to the view: its character, the SDK's virtual key code for a key that
    has none (Return is 4), and no modifier. */
struct HostKey
{
    Steinberg::char16 character;
    Steinberg::int16 virtualCode;
};

constexpr Steinberg::int16 returnKey = 4;

// A host that keeps the keyboard for its own window hands the view the keys typed while it is in
// front (onKeyDown, onKeyUp). Typed after a click on Dry's value, they go into the value box that
// the click opened, and Return sets the value. A key that no part of the editor takes is refused,
// so that the host's own shortcut for it still works.
TEST_F (ShippedVst3InAHostWindow, TakesTheKeysTheHostHandsItWhileAValueBoxIsOpen)
{
    vorn::test::XScreen screen;
    ASSERT_TRUE (screen.isAvailable()) << "no X display with the test extension";

    const auto dryId = idOf ("dry");
    const auto origin = window->getScreenBounds().getPosition();
    const auto size = viewSize();
    const auto showsTheEditor = [&] { return screen.grab ({ origin.x, origin.y, size.x, size.y }).getPixelAt (size.x / 4, 10) == headerGrey; };
    vorn::test::pumpMessageLoopUntil (showsTheEditor, "the editor in the host's window");

    // An earlier corner drag in this process may have left the editor at another size than the
    // default; the layout follows the size.
    const juce::Point<int> dryValueHere { dryValue.x * size.x / 1050, dryValue.y * size.y / 457 };

    const auto hand = [&] (HostKey key)
    {
        const auto down = view->onKeyDown (key.character, key.virtualCode, 0);
        const auto up = view->onKeyUp (key.character, key.virtualCode, 0);
        return std::make_pair (down, up);
    };

    // Nothing of the editor is waiting for keys yet.
    EXPECT_EQ (hand ({ 'x', 0 }).first, Steinberg::kResultFalse);
    EXPECT_EQ (hand ({ 0, returnKey }).first, Steinberg::kResultFalse);

    // The click opens the box; the editor's window then has the keyboard.
    const auto valueBox = juce::Rectangle<int> (dryValueHere.x - 20, dryValueHere.y - 6, 40, 12) + origin;
    screen.moveMouseTo (origin + dryValueHere);
    vorn::test::pumpMessageLoop (50);
    const auto closedBox = screen.grab (valueBox);
    screen.pressLeftButton();
    screen.releaseLeftButton();
    const auto looksOpen = [&]
    {
        const auto shot = screen.grab (valueBox);

        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                if (shot.getPixelAt (x, y) != closedBox.getPixelAt (x, y))
                    return true;

        return false;
    };
    vorn::test::pumpMessageLoopUntil ([&] { return screen.isKeyboardFocusWithin (window->getNativeWindow()) && looksOpen(); },
                                      "the value box opened by the click");

    for (const auto key : { HostKey { '-', 0 }, HostKey { '3', 0 }, HostKey { '0', 0 }, HostKey { 0, returnKey } })
    {
        SCOPED_TRACE (key.character != 0 ? juce::String::charToString ((juce::juce_wchar) key.character) : juce::String ("Return"));
        const auto [down, up] = hand (key);
        ASSERT_EQ (down, Steinberg::kResultTrue) << "the view refused a key typed into its open value box";
        EXPECT_EQ (up, Steinberg::kResultTrue);
    }

    vorn::test::pumpMessageLoopUntil ([&] { return std::abs ((*controller)->getParamNormalized (dryId) - 30.0 / 72.0) < 1.0e-4; },
                                      "Dry at -30 dB");

    // The box has closed: keys are the host's again.
    EXPECT_EQ (hand ({ '5', 0 }).first, Steinberg::kResultFalse);
    EXPECT_EQ (hand ({ ' ', 7 }).first, Steinberg::kResultFalse);
    EXPECT_NEAR ((*controller)->getParamNormalized (dryId), 30.0 / 72.0, 1.0e-4);

    screen.moveMouseTo ({ 1900, 1060 });
    vorn::test::pumpMessageLoop (50);
}

/** A text as the VST3 interfaces carry it. */
std::u16string toVst3Text (const juce::String& text)
{
    return reinterpret_cast<const char16_t*> (text.toUTF16().getAddress());
}

struct TextForHost
{
    const char* id;
    const char* text;
    std::optional<double> normalised; // none: the text is refused
};

// A host that turns a typed text into a value (getParamValueByString) is told "no" for a text from
// which no number can be read, and learns no value from it, rather than the parameter's current
// one. A text with a number gives its value, limited to the range, and switches and choices read
// every text as the framework does (any text but the on text is off).
TEST_F (ShippedVst3Controller, RefusesATextWithoutANumberAndReadsTheRest)
{
    // Dry: -60 to 12 dB, linear. High Cut: 100 Hz to 20 kHz, 5 kHz at mid travel.
    const auto dryAt = [] (double db) { return (db + 60.0) / 72.0; };
    const auto highCutAt250Hz = (double) juce::NormalisableRange<float> (100.0f, 20000.0f, 0.0f, 0.49458072f).convertTo0to1 (250.0f);

    const TextForHost cases[] {
        { "dry", "abc", std::nullopt },
        { "dry", "", std::nullopt },
        { "dry", " ", std::nullopt },
        { "dry", "-", std::nullopt },
        { "dry", "Hz", std::nullopt },
        { "dry", "-3 dB", dryAt (-3.0) },
        { "dry", "inf", 1.0 },
        { "dry", "-inf", 0.0 },
        { "hiCut", "250 Hz", highCutAt250Hz },
        { "hiCut", "0.25k", highCutAt250Hz },    // a frequency in thousands of hertz
        { "hiCut", "0.25 KHZ", highCutAt250Hz },
        { "hiCut", "k", std::nullopt },
        { "dry", "-3 kHz", dryAt (-3.0) },       // a level reads no "k"
        { "modEnabled", "Mod Enabled", 1.0 },
        { "dryEnabled", "Bypassed", 0.0 },
        { "noiseModeParamID", "Tape", 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " from \"" + c.text + "\"");
        const auto id = idOf (c.id);
        const auto before = (*controller)->getParamNormalized (id);

        auto text = toVst3Text (c.text);
        constexpr double untouched = -1.0;
        auto value = untouched;
        const auto result = (*controller)->getParamValueByString (id, text.data(), value);

        if (c.normalised.has_value())
        {
            EXPECT_EQ (result, Steinberg::kResultTrue);
            EXPECT_NEAR (value, *c.normalised, 1.0e-6);
        }
        else
        {
            EXPECT_EQ (result, Steinberg::kResultFalse) << "read as " << value;
            EXPECT_EQ (value, untouched) << "a refused text gave a value";
        }

        EXPECT_EQ ((*controller)->getParamNormalized (id), before) << "reading a text changed the value";
    }
}
} // namespace

namespace
{
struct ComingAndGoing
{
    const char* name;
    Format closedFirst;           // of the VST3, loaded first, and the LV2
    bool anotherHandlerAfterBoth; // as another maker's plug-in would install, passing errors on
    bool hostsHandlerBackOnTop;   // both binaries took their filters off again
};

Format otherFormat (Format format)
{
    return format == Format::vst3 ? Format::lv2 : Format::vst3;
}

/** A host whose X error handler ends the process on an error it did not ask for loads both
    binaries (the VST3 first), opens their editors and destroys the windows that hold them, then lets the editors
    and the binaries go. Returns the exit status: 0 when the host lived and its handler heard of
    its own errors all along. */
int hostOutlivesTheEditorsParents (const ComingAndGoing& order)
{
    int failures = 0;
    const auto check = [&failures] (bool ok, const char* what)
    {
        if (! ok)
        {
            std::fprintf (stderr, "failed: %s\n", what);
            ++failures;
        }
    };

    // Handlers that call each other in a circle would hang the host: a run that long has failed.
    alarm (120);

    vorn::test::HostXErrorHandler host; // installed before either binary runs

    if (! host.isAvailable())
        return 2;

    juce::AudioPluginFormatManager formats;
    formats.addFormat (makeFormat (Format::vst3).release());
    formats.addFormat (makeFormat (Format::lv2).release());

    std::map<Format, std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::map<Format, std::unique_ptr<juce::AudioProcessorEditor>> editors;

    // Each binary runs its own copy of the framework, with a connection to the X server of its
    // own, whose requests and errors the host cannot look into: nothing tells when a binary has
    // done what it goes on to do in a window that is gone. So it gets a fixed while to do it in,
    // and the errors it meets in that while must not reach the host.
    constexpr int whileTheBinariesGoOn = 300;

    const auto openAndLoseTheParent = [&] (Format format)
    {
        juce::PluginDescription description;
        juce::String error;

        if (instances[format] == nullptr)
            instances[format] = load (formats, format, description, error);

        if (instances[format] == nullptr)
            return false;

        editors[format] = openEditor (format, *instances[format]);

        if (editors[format] == nullptr || editors[format]->getPeer() == nullptr)
            return false;

        // The user enlarges the window, and the host destroys it before it lets go of the editor.
        editors[format]->setSize (1380, 600);
        waitUntil ([&] { return editorSizeInState (format, *instances[format]) != juce::Point<int> (1050, 457)
                                && sizesAgree (format, *instances[format], *editors[format]); },
                   "the editor to take the enlarged window's size");
        host.destroyWindow ((juce::uint64) (juce::pointer_sized_uint) editors[format]->getPeer()->getNativeHandle());
        return true;
    };

    const auto closeAndUnload = [&] (Format format)
    {
        editors[format].reset();
        vorn::test::pumpMessageLoop (whileTheBinariesGoOn);
        instances[format].reset();
        vorn::test::pumpMessageLoop (whileTheBinariesGoOn);
    };

    check (openAndLoseTheParent (Format::vst3), "the VST3's editor opens");
    check (openAndLoseTheParent (Format::lv2), "the LV2's editor opens");

    if (order.anotherHandlerAfterBoth)
        host.installAnotherPlugInsHandler();

    // The binaries' editors go on for a while in windows that are gone: timers, repaints, resizes.
    vorn::test::pumpMessageLoop (whileTheBinariesGoOn);

    for (auto& [format, editor] : editors)
        if (editor != nullptr)
            editor->setSize (1150, 500);

    vorn::test::pumpMessageLoop (whileTheBinariesGoOn);
    check (host.ownErrorReachesTheHandler(), "the host's own error reaches its handler with both binaries in");

    for (auto& [format, editor] : editors)
        editor.reset();

    vorn::test::pumpMessageLoop (whileTheBinariesGoOn);

    closeAndUnload (order.closedFirst);
    check (host.ownErrorReachesTheHandler(), "the host's own error reaches its handler after one binary went");
    closeAndUnload (otherFormat (order.closedFirst));
    check (host.ownErrorReachesTheHandler(), "the host's own error reaches its handler after both went");
    check (host.isInstalled() == order.hostsHandlerBackOnTop,
           order.hostsHandlerBackOnTop ? "the host's handler is back on top" : "a filter that was not on top stayed");

    // The one that went first comes back (the LV2 from the same loaded library, if it stayed).
    check (openAndLoseTheParent (order.closedFirst), "the binary that went first opens its editor again");
    vorn::test::pumpMessageLoop (whileTheBinariesGoOn);
    closeAndUnload (order.closedFirst);
    check (host.ownErrorReachesTheHandler(), "the host's own error reaches its handler at the end");

    std::fprintf (stderr, "the host lives%s\n", failures == 0 ? "" : ", but not all is well");
    std::fflush (stderr);
    return failures == 0 ? 0 : 1;
}
} // namespace

// A host whose X error handler ends the process on any error it did not ask for (GTK's, which
// Ardour leaves installed) destroys the windows that hold both binaries' editors. Each binary's
// errors on its own connection to the X server must stay away from the host's handler, and the
// host's own errors must still reach it, whichever binary comes and goes first: each binary
// filters its own connection and passes the rest on. Every order runs in a fresh process, where
// the host's handler is installed before either binary.
TEST (ShippedBinaries, KeepTheirXErrorsFromTheHostsHandlerInEveryOrder)
{
    // The framework's VST3 host keeps a binary loaded until it shuts down, and the binary loaded
    // first lends the C++ library's unique symbols to the one loaded after it, which keeps it
    // loaded too: the LV2, loaded second, is the one that is unloaded when it goes.
    constexpr ComingAndGoing orders[] {
        { "the last in goes first", Format::lv2, false, true },
        { "the first in goes first", Format::vst3, false, false },
        { "the last in goes first, under another's handler, and is unloaded", Format::lv2, true, false },
    };

    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        EXPECT_EXIT (std::_Exit (hostOutlivesTheEditorsParents (order)), ::testing::ExitedWithCode (0), "the host lives\n");
    }
}
