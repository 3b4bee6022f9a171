/*
 * Implements the shared processor base: fixed stereo buses, the host entry points, a
 * latency-matched bypass, editor creation and sizing, and host state save and restore.
 * prepareToPlay asks the product for its latency and keeps a delay line at least that long.
 * processBlockBypassed runs that line so bypassed audio stays aligned with processed audio.
 * getStateInformation writes editor size, parameters, locked parameter ids and the current preset,
 * stored relative to the factory, user or designer folder; setStateInformation restores preset
 * reference, parameters, dirty flag and locked ids in that order. A restore only raises
 * resetRequested, which the next processBlock consumes by calling reset on the audio thread.
 */
#include "PluginProcessor.h"

#include "MessageThreadHold.h"
#include "SafeXml.h"

#include "shared/editor/PluginEditor.h"

#include "../platform/SystemFolders.h"

#include <cmath>
#include <cstring>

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
// The parameter tree is built against this processor and the undo manager; no listener is
// registered here, so parameter changes mark nothing until addParameterListeners runs.
PluginProcessor::PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                  const PresetLocations& locations)
    : juce::AudioProcessor (stereoBuses()),
      parameters (*this, &undoManager, "PARAMS", std::move (layout)),
      presetsManager (*this, locations)
{
}

PluginProcessor::~PluginProcessor()
{
    // A host may destroy the processor on a thread of its own (an LV2 host always does, on Linux,
    // where the framework runs its message thread elsewhere). Holding the message thread off until
    // the last member has gone keeps the parameter tree's timer out of a half-destroyed tree.
    messageThreadHeldOff.emplace();

    // Mirrors addParameterListeners, so no parameterChanged call reaches the presets manager while
    // members are being destroyed.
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
    // Example: mono in with stereo out is accepted; stereo in with mono out, or 5.1 on either
    // side, is refused.
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
}

// MIDI is accepted and handed to processAudio, though none is produced.
bool PluginProcessor::acceptsMidi() const { return true; }
bool PluginProcessor::producesMidi() const { return false; }
bool PluginProcessor::isMidiEffect() const { return false; }
bool PluginProcessor::hasEditor() const { return true; }
// A single fixed, nameless program; the program setters do nothing.
int PluginProcessor::getNumPrograms() { return 1; }
int PluginProcessor::getCurrentProgram() { return 0; }
void PluginProcessor::setCurrentProgram (int) {}
const juce::String PluginProcessor::getProgramName (int) { return {}; }
void PluginProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The product prepares first, so it can answer the latency query below for the settings it has
    // just taken.
    prepareAudio (sampleRate, maximumExpectedSamplesPerBlock);

    // The bypass line runs over every channel of the buffers the host sends, and those have as
    // many channels as the wider of the two buses.
    bypassChannels = juce::jmax (1, getTotalNumInputChannels(), getTotalNumOutputChannels());

    // The block size is at least 1 even if the host reports 0 or less.
    const juce::dsp::ProcessSpec spec { sampleRate,
                                        (juce::uint32) juce::jmax (1, maximumExpectedSamplesPerBlock),
                                        (juce::uint32) bypassChannels };

    // A negative latency from the product counts as none.
    const int latency = juce::jmax (0, getProcessingLatencySamples (spec));

    // The line is rebuilt only on the first call or when the latency outgrows its capacity.
    // Example: latencies 64, then 32, then 128 keep one 64-sample line for the first two calls and
    // build a 128-sample line at the third.
    if (bypassDelayLine == nullptr || latency > maxLatencySamples)
    {
        maxLatencySamples = latency;
        bypassDelayLine = std::make_unique<BypassDelayLine> (latency);
    }

    // Prepared on every call, so rate and channel count follow the host even when the line is
    // kept.
    bypassDelayLine->prepare (spec);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    bool requested = true;

    // The flag is cleared only if it was set, in one atomic step, so each restore request causes
    // exactly one reset, run here on the audio thread before processing; a request arriving during
    // this block waits for the next one.
    if (resetRequested.compare_exchange_strong (requested, false))
        reset();

    processAudio (buffer, midi);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Before the first prepare there is no line: the audio passes through unchanged.
    if (bypassDelayLine == nullptr)
        return;

    // The delay follows the latency currently reported to the host, clamped to the line's
    // capacity. Example: a capacity of 64 with a reported 100 gives a delay of 64.
    const auto latency = (float) getLatencySamples();

    if (latency != bypassDelayLine->getDelay())
        bypassDelayLine->setDelay (juce::jlimit (0.0f, (float) bypassDelayLine->getMaximumDelayInSamples(), latency));

    // Only the channels the line was prepared for are delayed; any extra buffer channels pass
    // through unchanged.
    const auto numChannels = (size_t) juce::jmin (buffer.getNumChannels(), bypassChannels);
    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, numChannels);
    bypassDelayLine->process (juce::dsp::ProcessContextReplacing<float> (block));
}

//==============================================================================
juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    // The product builds the editor; the base then sets its update check, change log address and
    // size.
    auto* editor = createPluginEditor();

    editor->updateChecker->baseUrl = juce::URL (getReleaseNotesURL());

    // At most one check a day, never from a beta. The last check time was read with bounds, so
    // adding a day cannot overflow.
    if (editor->checkForUpdates
        && juce::Time::currentTimeMillis() >= editor->lastVersionCheck + PluginEditor::oneDayMilliseconds
        && ! isBetaVersion())
        editor->updateChecker->startThread (juce::Thread::Priority::normal);

    editor->changeLogComponent.downloadUrl = juce::URL (getProductPageURL());

    // Size order: the value from the host state, then the shared settings, then the constant.
    // Example: width -1 with settings "1200" gives 1200; with no setting, "-1" fails parsing and
    // gives 1050.
    auto chooseSize = [this] (int stored, const char* settingsKey, int fallback)
    {
        if (stored > 0)
            return stored;

        const auto fromSettings = parseStoredEditorSize (settings->settingsTree.getProperty (settingsKey, "-1").toString());
        return fromSettings > 0 ? fromSettings : fallback;
    };

    editor->setSize (chooseSize (editorWidth, "defaultWidth", defaultEditorWidth),
                     chooseSize (editorHeight, "defaultHeight", defaultEditorHeight));

    // The stored size is pulled into the editor's limits and aspect ratio, so a size saved under
    // other limits is corrected here.
    if (auto* constrainer = editor->getConstrainer())
    {
        const auto limits = editor->getSizeLimits();
        constrainer->setSizeLimits (limits.minimumWidth, limits.minimumHeight, limits.maximumWidth, limits.maximumHeight);
        constrainer->setFixedAspectRatio (editor->getFixedAspectRatio());
        constrainer->checkComponentBounds (editor);
    }

    editor->sendLookAndFeelChange();
    return editor;
}

int PluginProcessor::parseStoredEditorSize (const juce::String& text)
{
    const auto trimmed = text.trim();

    // At most 9 digits, so getIntValue cannot overflow an int; a sign, blank inside or decimal
    // point makes the text invalid.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9)
        return -1;

    const auto value = trimmed.getIntValue();
    // Examples: " 800 " gives 800; "0" and "12000" give -1.
    return (value > 0 && value <= largestEditorSize) ? value : -1;
}

//==============================================================================
void PluginProcessor::addParameterListeners()
{
    // Only ranged parameters are registered, matching the removal in the destructor.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters.addParameterListener (ranged->getParameterID(), this);
}

void PluginProcessor::parameterChanged (const juce::String&, float)
{
    // Any change to any parameter marks the current preset as modified.
    presetsManager.markDirty();
}

//==============================================================================
juce::String PluginProcessor::getVersionString() const
{
    // Examples: "1.0.3"; a beta with number 2 gives "1.0.3 beta 2"; a beta with number 0 gives
    // "1.0.3 beta".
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
    // Layout: name, " - ", the wrapper type, a blank line, then the translated word for version,
    // the version string and the build date from __DATE__.
    text << getName() << " - " << juce::String (getWrapperTypeDescription (wrapperType));

    if (isBetaVersion())
        text << " Beta";

    text << " \n\n" << TRANS ("version") << " " << getVersionString() << "  (" << __DATE__ << ")";
    return text;
}

// Defaults a product may override: no extra text, a release build, beta number 0.
juce::String PluginProcessor::getAdditionalInfoText() const { return {}; }
bool PluginProcessor::isBetaVersion() const { return false; }
int PluginProcessor::getBetaVersionNumber() const { return 0; }

std::unique_ptr<juce::XmlElement> PluginProcessor::createPluginInfoXml()
{
    // The company and the version go into attributes of an element tagged like the state.
    auto xml = std::make_unique<juce::XmlElement> (getName().removeCharacters (" _-:"));
    xml->setAttribute ("company", BV_COMPANY_NAME);
    xml->setAttribute ("version", getVersionString());
    return xml;
}

//==============================================================================
juce::String PluginProcessor::getStateTagName() const
{
    return getName().removeCharacters (" _-:");
}

bool PluginProcessor::isStateXmlOfThisPlugin (const juce::XmlElement& xml) const
{
    return xml.getTagName().equalsIgnoreCase (getStateTagName());
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml()
{
    auto xml = std::make_unique<juce::XmlElement> (getStateTagName());

    // Sizes are written only when set; a missing attribute reads back as -1.
    if (editorWidth > 0)
        xml->setAttribute ("pluginEditorWidth", editorWidth);

    if (editorHeight > 0)
        xml->setAttribute ("pluginEditorHeight", editorHeight);

    // The parameter tree becomes one child element tagged with the tree's type, which is how
    // restoreStateFromXml finds it.
    const auto state = parameters.copyState();

    if (state.isValid())
        if (auto params = state.createXml())
            xml->addChildElement (params.release());

    return xml;
}

juce::ValueTree PluginProcessor::parameterStateFrom (const juce::XmlElement& paramsXml) const
{
    // Only the entries of our own parameters are taken, and of each only its identifier and value:
    // anything else would be written back into every later state, and the framework writes
    // non-ASCII text back as character references, so a preset just under the size limit would
    // give a state over it, which the next load refuses.
    static const juce::Identifier entryType ("PARAM"), idProperty ("id"), valueProperty ("value");

    // The result has the live tree's type, so replaceState takes it as a whole parameter state.
    juce::ValueTree tree (parameters.state.getType());

    for (auto* entry : paramsXml.getChildIterator())
    {
        const auto id = entry->getStringAttribute (idProperty);
        // An entry whose id names no parameter is dropped.
        auto* parameter = parameters.getParameter (id);

        // The first entry of a parameter is the one the framework would read.
        if (parameter == nullptr || tree.getChildWithProperty (idProperty, id).isValid())
            continue;

        juce::ValueTree kept (entryType);
        kept.setProperty (idProperty, id, nullptr);

        // An entry without a value keeps only its id.
        if (entry->hasAttribute (valueProperty))
        {
            // A stored "nan" or "inf" would reach the audio path as it is: such a value falls
            // back to the parameter's default.
            const auto text = entry->getStringAttribute (valueProperty);
            // Example: "nan" parses to NaN, so the parameter's default, converted from the 0..1
            // range to its real range, is stored instead.
            kept.setProperty (valueProperty,
                              std::isfinite (text.getDoubleValue()) ? juce::var (text)
                                                                     : juce::var (parameter->convertFrom0to1 (parameter->getDefaultValue())),
                              nullptr);
        }

        tree.appendChild (kept, nullptr);
    }

    return tree;
}

void PluginProcessor::restoreStateFromXml (const juce::XmlElement& xml)
{
    // XML of another plug-in changes nothing, not even the editor size.
    if (! isStateXmlOfThisPlugin (xml))
        return;

    // A missing or malformed size becomes -1, so createEditor falls back to the settings or the
    // defaults.
    editorWidth = parseStoredEditorSize (xml.getStringAttribute ("pluginEditorWidth"));
    editorHeight = parseStoredEditorSize (xml.getStringAttribute ("pluginEditorHeight"));

    const juce::XmlElement* paramsXml = nullptr;

    // Only the first child tagged like the parameter tree, in any letter case, is read.
    for (auto* child : xml.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        {
            paramsXml = child;
            break;
        }

    if (paramsXml != nullptr)
    {
        // Locked parameters keep their current values: each is read in real units before the tree
        // is replaced, then set back inside a change gesture so the host records it. Example: a
        // locked parameter at -6 stays at -6 whatever the stored state holds.
        std::vector<std::pair<juce::RangedAudioParameter*, float>> kept;

        for (const auto& id : lockedParameterIds)
            if (auto* parameter = parameters.getParameter (id))
                kept.emplace_back (parameter, parameter->convertFrom0to1 (parameter->getValue()));

        parameters.replaceState (parameterStateFrom (*paramsXml));

        for (auto& [parameter, value] : kept)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            parameter->endChangeGesture();
        }
    }

    // Only a request: processBlock performs the reset before the next block.
    resetRequested.exchange (true);
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Hosts save on threads of their own; the editor reads the same members on the message thread.
    const MessageThreadHold holdEditorOff;

    auto xml = createStateXml();
    // Locked ids are joined with ';' into one attribute; setStateInformation splits them at the
    // same character.
    xml->setAttribute ("lockedParams", lockedParameterIds.joinIntoString (";"));

    const auto& presets = presetsManager;
    // Copied once so that every check below sees the same file.
    const auto current = presets.currentPresetFile;

    // No preset element is written when no preset is current.
    if (current.getFullPathName().isNotEmpty())
    {
        auto* last = xml->createNewChildElement ("lastPreset");
        const std::pair<const char*, const juce::File*> roots[] = {
            { "FACTORY", &presets.factoryPresetsFolder },
            { "USER", &presets.userPresetsFolder },
            { "DESIGNER", &presets.designerPresetsFolder },
        };

        juce::String path;

        // The first folder that contains the preset gives the root name. The path is stored
        // relative to it with '/' separators, so it resolves on another machine or system. A
        // preset in none of the folders gets no root and an empty path, which setStateInformation
        // ignores.
        for (const auto& [name, folder] : roots)
        {
            if (current.isAChildOf (*folder))
            {
                last->setAttribute ("root", name);
                path = current.getRelativePathFrom (*folder).replaceCharacter ('\\', '/');
                break;
            }
        }

        last->setAttribute ("path", path);
        // The modified flag is stored as 1 or 0.
        last->setAttribute ("dirty", presets.dirty.load() ? 1 : 0);
    }

    // The block is emptied, then copyXmlToBinary writes the header and text that readStateBlob
    // expects.
    destData.reset();
    copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> PluginProcessor::readStateBlob (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;

    // The blob starts with a 4-byte tag and a 4-byte little-endian text length; at least one byte
    // must follow them, hence the 9-byte minimum.
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    // Read as signed, so a field with its top bit set comes out negative and fails the length
    // test; the comparison with the blob size is made in 64 bits. Example: a 20-byte blob may
    // claim at most 12 bytes of text, and a claim of 13 is refused.
    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    // A length field that claims more text than the host handed over marks a damaged blob: it is
    // refused rather than read past its end.
    if (length < 1 || (juce::int64) length > (juce::int64) sizeInBytes - 8 || (size_t) length > SafeXml::maxBytes)
        return {};

    // Only the claimed length is parsed, starting right after the header.
    return SafeXml::parse (static_cast<const char*> (data) + 8, (size_t) length);
}

juce::File PluginProcessor::presetFromOlderStatePath (juce::String path) const
{
    // Backslashes become '/' so the markers also match paths saved on Windows.
    path = path.replaceCharacter ('\\', '/');

    // Each marker is a folder fragment inside a stored full path. The text after it, such as
    // "Presets/a", is re-rooted under this machine's matching data folder, so a state saved on
    // another drive or account still finds the file.
    const std::pair<const char*, juce::File> markers[] = {
        { ":/ProgramData/Belvik/", platform::getSystemApplicationDataFolder().getChildFile ("Belvik") },
        { "/AppData/Roaming/Belvik/", platform::getUserApplicationDataFolder().getChildFile ("Belvik") },
    };

    for (const auto& [marker, folder] : markers)
    {
        const auto at = path.indexOfIgnoreCase (marker);

        if (at >= 0)
            return folder.getChildFile (path.substring (at + (int) strlen (marker)));
    }

    // Without a marker, an absolute path is taken as it stands and anything else gives an empty
    // File.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void PluginProcessor::reportStateChangeToHost()
{
    if (! applyingHostState)
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void PluginProcessor::CurrentPresetAnnouncer::handleAsyncUpdate()
{
    // Read when the update runs, so several triggers before it coalesce into one call carrying the
    // latest file.
    const auto file = manager.currentPresetFile;
    manager.listeners.call ([this, &file] (PresetsManager::Listener& l) { l.presetLoaded (&manager, file); });
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateBlob (data, sizeInBytes);

    // A blob that is not ours changes nothing at all.
    if (xml == nullptr || ! isStateXmlOfThisPlugin (*xml))
        return;

    // Hosts restore on threads of their own; the editor reads the same members on the message
    // thread (current preset, locked parameters, editor size).
    const MessageThreadHold holdEditorOff;
    // Stays set until return, so reportStateChangeToHost stays silent for every change made below.
    const juce::ScopedValueSetter<bool> applying (applyingHostState, true);

    const juce::XmlElement* lastPreset = nullptr;

    for (auto* child : xml->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("lastPreset"))
        {
            lastPreset = child;
            break;
        }

    if (lastPreset != nullptr)
    {
        const auto root = lastPreset->getStringAttribute ("root");
        // Root names must match exactly; an unknown or missing root leaves the current preset as
        // it is.
        const juce::File* folder = root == "FACTORY"  ? &presetsManager.factoryPresetsFolder
                                 : root == "USER"     ? &presetsManager.userPresetsFolder
                                 : root == "DESIGNER" ? &presetsManager.designerPresetsFolder
                                                      : nullptr;

        if (folder != nullptr && PresetsManager::isPlausiblePathText (lastPreset->getStringAttribute ("path")))
        {
            // Stored paths come from project files: only a preset inside our folders is taken.
            const auto candidate = folder->getChildFile (lastPreset->getStringAttribute ("path"));

            if (presetsManager.isPresetPathAllowed (candidate))
            {
                // The file is only named, not loaded: the parameters come from the state itself,
                // and listeners learn of it later on the message thread.
                presetsManager.currentPresetFile = candidate;
                currentPresetAnnouncer.triggerAsyncUpdate();
            }
        }
    }
    else if (const auto older = xml->getStringAttribute ("lastPreset"); older.isNotEmpty() && PresetsManager::isPlausiblePathText (older))
    {
        // The single-attribute form holds a full path, and that preset is loaded;
        // restoreStateFromXml then overwrites its parameters with the stored ones.
        const auto file = presetFromOlderStatePath (older);

        if (presetsManager.isPresetPathAllowed (file))
            presetsManager.loadPreset (file);
    }

    // Runs after the preset step, so the stored parameters win over a loaded preset; it still sees
    // the locked ids from before this call.
    restoreStateFromXml (*xml);

    if (lastPreset != nullptr && lastPreset->hasAttribute ("dirty"))
    {
        // The first non-blank character decides: '1', 't', 'T', 'y' or 'Y' mean modified, so
        // "true" and "Yes" count, while "0", "false" and empty do not. The flag is applied after
        // the restore, so the stored flag stands over any marks the restore's parameter changes
        // made.
        const auto flag = lastPreset->getStringAttribute ("dirty").trimStart();
        const bool isDirty = flag.isNotEmpty() && juce::String ("1tTyY").containsChar (flag[0]);

        if (isDirty != presetsManager.dirty.load())
            presetsManager.setDirty (isDirty);
    }

    // Replaced as a whole; a state without the attribute leaves no parameter locked.
    lockedParameterIds.clear();

    if (const auto locked = xml->getStringAttribute ("lockedParams"); locked.isNotEmpty())
    {
        int start = 0;

        // Splits at each ';'. Example: "a;b" gives a and b; "a;" gives a and an empty id, which
        // matches no parameter and so is skipped by restoreStateFromXml.
        for (int at = locked.indexOfChar (';'); at >= 0; at = locked.indexOfChar (start, ';'))
        {
            lockedParameterIds.add (locked.substring (start, at));
            start = at + 1;
        }

        lockedParameterIds.add (locked.substring (start));
    }
}
} // namespace bv::pluginCore
