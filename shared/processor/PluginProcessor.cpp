#include "PluginProcessor.h"

#ifndef BV_PLUGIN_NAME
 #error "BV_PLUGIN_NAME must name the product"
#endif
#ifndef BV_PLUGIN_VERSION
 #error "BV_PLUGIN_VERSION must give the product's version"
#endif
#ifndef BV_COMPANY_NAME
 #error "BV_COMPANY_NAME must name the maker"
#endif

namespace bv::pluginCore
{
PluginProcessor::PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                  const PresetLocations& locations)
    : juce::AudioProcessor (stereoBuses()),
      parameters (*this, &undoManager, "PARAMS", std::move (layout)),
      presetsManager (*this, locations)
{
}

PluginProcessor::~PluginProcessor()
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters.removeParameterListener (ranged->getParameterID(), this);

    bypassDelayLine.reset();
    lockedParameterIds.clear();
}

juce::AudioProcessor::BusesProperties PluginProcessor::stereoBuses()
{
    // Active by default: VST3 and LV2 hosts connect only buses that say so.
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

//==============================================================================
const juce::String PluginProcessor::getName() const { return BV_PLUGIN_NAME; }

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The effect keeps state for exactly two channels: stereo out, fed by a stereo or mono input.
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
}

bool PluginProcessor::acceptsMidi() const { return true; }
bool PluginProcessor::producesMidi() const { return false; }
bool PluginProcessor::isMidiEffect() const { return false; }
bool PluginProcessor::hasEditor() const { return true; }
int PluginProcessor::getNumPrograms() { return 1; }
int PluginProcessor::getCurrentProgram() { return 0; }
void PluginProcessor::setCurrentProgram (int) {}
const juce::String PluginProcessor::getProgramName (int) { return {}; }
void PluginProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepareAudio (sampleRate, maximumExpectedSamplesPerBlock);

    // The bypass line runs over every channel of the buffers the host sends, and those have as
    // many channels as the wider of the two buses.
    bypassChannels = juce::jmax (1, getTotalNumInputChannels(), getTotalNumOutputChannels());

    const juce::dsp::ProcessSpec spec { sampleRate,
                                        (juce::uint32) juce::jmax (1, maximumExpectedSamplesPerBlock),
                                        (juce::uint32) bypassChannels };

    const int latency = juce::jmax (0, getProcessingLatencySamples (spec));

    if (bypassDelayLine == nullptr || latency > maxLatencySamples)
    {
        maxLatencySamples = latency;
        bypassDelayLine = std::make_unique<BypassDelayLine> (latency);
    }

    bypassDelayLine->prepare (spec);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    bool requested = true;

    if (resetRequested.compare_exchange_strong (requested, false))
        reset();

    processAudio (buffer, midi);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Before the first prepare there is no line: the audio passes through unchanged.
    if (bypassDelayLine == nullptr)
        return;

    const auto latency = (float) getLatencySamples();

    if (latency != bypassDelayLine->getDelay())
        bypassDelayLine->setDelay (juce::jlimit (0.0f, (float) bypassDelayLine->getMaximumDelayInSamples(), latency));

    const auto numChannels = (size_t) juce::jmin (buffer.getNumChannels(), bypassChannels);
    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, numChannels);
    bypassDelayLine->process (juce::dsp::ProcessContextReplacing<float> (block));
}

//==============================================================================
juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    auto* editor = createPluginEditor();

    auto chooseSize = [this] (int stored, const char* settingsKey, int fallback)
    {
        if (stored > 0)
            return stored;

        const auto fromSettings = parseStoredEditorSize (settings->settingsTree.getProperty (settingsKey, "-1").toString());
        return fromSettings > 0 ? fromSettings : fallback;
    };

    editor->setSize (chooseSize (editorWidth, "defaultWidth", defaultEditorWidth),
                     chooseSize (editorHeight, "defaultHeight", defaultEditorHeight));
    editor->sendLookAndFeelChange();
    return editor;
}

int PluginProcessor::parseStoredEditorSize (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9)
        return -1;

    const auto value = trimmed.getIntValue();
    return (value > 0 && value <= largestEditorSize) ? value : -1;
}

//==============================================================================
void PluginProcessor::addParameterListeners()
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters.addParameterListener (ranged->getParameterID(), this);
}

void PluginProcessor::parameterChanged (const juce::String&, float)
{
    presetsManager.markDirty();
}

//==============================================================================
juce::String PluginProcessor::getVersionString() const
{
    juce::String version (BV_PLUGIN_VERSION);

    if (isBetaVersion())
    {
        version << " beta";

        if (getBetaVersionNumber() > 0)
            version << " " << getBetaVersionNumber();
    }

    return version;
}

juce::String PluginProcessor::getVersionText() const
{
    juce::String text;
    text << getName() << " - " << juce::String (getWrapperTypeDescription (wrapperType));

    if (isBetaVersion())
        text << " Beta";

    text << " \n\n" << TRANS ("version") << " " << getVersionString() << "  (" << __DATE__ << ")";
    return text;
}

juce::String PluginProcessor::getAdditionalInfoText() const { return {}; }
bool PluginProcessor::isBetaVersion() const { return false; }
int PluginProcessor::getBetaVersionNumber() const { return 0; }

std::unique_ptr<juce::XmlElement> PluginProcessor::createPluginInfoXml()
{
    auto xml = std::make_unique<juce::XmlElement> (getName().removeCharacters (" _-:"));
    xml->setAttribute ("company", BV_COMPANY_NAME);
    xml->setAttribute ("version", getVersionString());
    return xml;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml()
{
    auto xml = std::make_unique<juce::XmlElement> (getName());

    if (editorWidth > 0 && editorHeight > 0)
    {
        xml->setAttribute ("pluginEditorWidth", editorWidth);
        xml->setAttribute ("pluginEditorHeight", editorHeight);
    }

    if (auto params = parameters.copyState().createXml())
        xml->addChildElement (params.release());

    return xml;
}

void PluginProcessor::restoreStateFromXml (const juce::XmlElement& xml)
{
    if (! xml.hasTagName (getName()))
        return;

    editorWidth = parseStoredEditorSize (xml.getStringAttribute ("pluginEditorWidth"));
    editorHeight = parseStoredEditorSize (xml.getStringAttribute ("pluginEditorHeight"));

    if (auto* params = xml.getChildByName (parameters.state.getType()))
        parameters.replaceState (juce::ValueTree::fromXml (*params));

    resetRequested = true;
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = createStateXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        restoreStateFromXml (*xml);
}
} // namespace bv::pluginCore
