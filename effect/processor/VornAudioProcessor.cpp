/*
 * Runs the Vorn effect inside the library's plugin base. The constructor builds the parameter
 * layout and preset folders and caches typed pointers to every parameter. prepareAudio sizes the
 * output gains, the engine and the dry copy. processAudio cleans the host buffer, checks for a
 * play-head jump and cuts the block into chunks. Each chunk reads all parameters into per-stage
 * structs, keeps a dry copy, runs modulation, drive, space, main filters and noise in that order,
 * then sums the ramped dry and wet signals. Only channels 0 and 1 are processed, and processAudio
 * passes audio through untouched until prepareAudio has run.
 */
#include "VornAudioProcessor.h"

#include "effect/editor/VornAudioProcessorEditor.h"

#include "ParameterIds.h"
#include "VornParams.h"

#include "shared/processor/PresetFolders.h"

#include <cmath>

#ifndef BV_MAKER_URL
 #error "BV_MAKER_URL must give the maker's web address"
#endif

namespace bv::Vorn
{
namespace
{
    // Used for the preset folder paths below and returned by getMakerName.
    const juce::String makerName { "Belvik" };
    const juce::String productName { "Vorn" };

    // The user and designer folders are created when absent. The factory folder is only looked up,
    // and the init preset is expected inside it.
    pluginCore::PresetLocations makePresetLocations()
    {
        using namespace pluginCore;

        PresetLocations locations;
        locations.factoryPresetsFolder = getFactoryPresetsFolder (makerName, productName);
        locations.userPresetsFolder = createFolderIfMissing (getUserProductFolder (makerName, productName).getChildFile ("presets"));
        locations.designerPresetsFolder = createFolderIfMissing (getSystemProductFolder (makerName, productName).getChildFile ("DesignersPresets"));
        locations.initPresetFile = getFactoryPresetsFolder (makerName, productName).getChildFile ("Init.bvpreset");
        locations.presetFileExtension = ".bvpreset";
        return locations;
    }

    // dynamic_cast yields null when the identifier is missing or names a parameter of another
    // type. Debug builds stop at the assertion; release builds get the null pointer back.
    template <typename ParameterType>
    ParameterType* fetch (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    {
        auto* parameter = dynamic_cast<ParameterType*> (tree.getParameter (id));
        jassert (parameter != nullptr);
        return parameter;
    }

    // A NaN or infinity that reached a filter or a delay line would stay in its memory for good.
    void replaceNonFiniteSamples (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        // Only the first numChannels channels are scanned, and any sample that is NaN or infinite
        // becomes 0.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);

            // Without a branch, so that the compiler can test several samples at once.
            for (int i = 0; i < numSamples; ++i)
                samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
        }
    }

    // The engine works on channels 0 and 1 only. Wider buffers keep their extra channels as they
    // came in, apart from the channel copy in processAudio.
    constexpr int engineChannels = 2;
} // namespace

// hostType is declared before transportWatcher, so it is already built when its host check is
// passed on here. Each parameter is looked up once by identifier, so later reads only go through
// the cached pointers.
VornAudioProcessor::VornAudioProcessor()
    : PluginProcessor (VornParams::createParameterLayout(), makePresetLocations()),
      transportWatcher (*this, hostType.isAbletonLive())
{
    namespace ids = ParamIds;

    modEnabled = fetch<juce::AudioParameterBool> (parameters, ids::modEnabled);
    modSpeed = fetch<juce::AudioParameterFloat> (parameters, ids::modSpeed);
    modDepth = fetch<juce::AudioParameterFloat> (parameters, ids::modDepth);
    modWave = fetch<juce::AudioParameterFloat> (parameters, ids::modWave);
    spaceEnabled = fetch<juce::AudioParameterBool> (parameters, ids::spaceEnabled);
    spaceMix = fetch<juce::AudioParameterFloat> (parameters, ids::spaceMix);
    spaceSize = fetch<juce::AudioParameterFloat> (parameters, ids::spaceSize);
    width = fetch<juce::AudioParameterFloat> (parameters, ids::width);
    noiseEnabled = fetch<juce::AudioParameterBool> (parameters, ids::noiseEnabled);
    noiseMode = fetch<juce::AudioParameterChoice> (parameters, ids::noiseModeParamID);
    vinylType = fetch<juce::AudioParameterChoice> (parameters, ids::vinylTypeParamID);
    tapeType = fetch<juce::AudioParameterChoice> (parameters, ids::tapeTypeParamID);
    noiseDensity = fetch<juce::AudioParameterFloat> (parameters, ids::noiseDensityParamID);
    noiseGain = fetch<juce::AudioParameterFloat> (parameters, ids::noiseGain);
    noiseLowCut = fetch<juce::AudioParameterFloat> (parameters, ids::noiseLowCut);
    noiseHiCut = fetch<juce::AudioParameterFloat> (parameters, ids::noiseHiCut);
    noiseEnvelope = fetch<juce::AudioParameterBool> (parameters, ids::noiseEnvelope);
    driveEnabled = fetch<juce::AudioParameterBool> (parameters, ids::driveEnabled);
    drive = fetch<juce::AudioParameterFloat> (parameters, ids::drive);
    lowCutEnabled = fetch<juce::AudioParameterBool> (parameters, ids::lowCutEnabled);
    lowCut = fetch<juce::AudioParameterFloat> (parameters, ids::lowCut);
    hiCutEnabled = fetch<juce::AudioParameterBool> (parameters, ids::hiCutEnabled);
    hiCut = fetch<juce::AudioParameterFloat> (parameters, ids::hiCut);
    dry = fetch<juce::AudioParameterFloat> (parameters, ids::dry);
    dryEnabled = fetch<juce::AudioParameterBool> (parameters, ids::dryEnabled);
    wet = fetch<juce::AudioParameterFloat> (parameters, ids::wet);
    wetEnabled = fetch<juce::AudioParameterBool> (parameters, ids::wetEnabled);

    languageManager.setLanguage ("en");
}

VornAudioProcessor::~VornAudioProcessor() = default;

//==============================================================================
juce::String VornAudioProcessor::getMakerUrl() { return BV_MAKER_URL; }
juce::String VornAudioProcessor::getMakerName() { return makerName; }
// getMakerUrl has no trailing slash, so each path supplies its own leading one.
juce::String VornAudioProcessor::getReleaseNotesURL() const { return getMakerUrl() + "/releaseNotes/vorn"; }
juce::String VornAudioProcessor::getProductPageURL() const { return getMakerUrl() + "/product/vorn"; }
// Reports zero latency, so the host shifts nothing for delay compensation.
int VornAudioProcessor::getProcessingLatencySamples (const juce::dsp::ProcessSpec&) { return 0; }
int VornAudioProcessor::getProductYear() const { return 2021; }
bool VornAudioProcessor::isBetaVersion() const { return false; }
bool VornAudioProcessor::hasEditor() const { return true; }
void VornAudioProcessor::releaseResources() {}
// An unbounded tail tells hosts that honour it to keep calling the processor after the input
// stops.
double VornAudioProcessor::getTailLengthSeconds() const { return std::numeric_limits<double>::infinity(); }

// Called on the audio thread after a state was applied: the sound carries on, nothing is cleared.
void VornAudioProcessor::reset() {}

juce::String VornAudioProcessor::getVersionText() const
{
    return "v" + getVersionString() + " - " + juce::String (getWrapperTypeDescription (wrapperType));
}

pluginCore::PluginEditor* VornAudioProcessor::createPluginEditor()
{
    return new VornAudioProcessorEditor (*this);
}

//==============================================================================
float VornAudioProcessor::outputGainFor (const juce::AudioParameterBool& enabled,
                                         const juce::AudioParameterFloat& level) const noexcept
{
    // A switched-off output is silent. Otherwise the level in decibels becomes a gain, with -60 dB
    // and below mapped to 0, so the bottom of the dry and wet range is silence. For -6 dB the gain
    // is about 0.501.
    return enabled.get() ? juce::Decibels::decibelsToGain (level.get(), silenceThresholdDb) : 0.0f;
}

void VornAudioProcessor::prepareAudio (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    transportWatcher.prepare (maximumBlockSize);
    // Clamped to at least 1, so the chunk loop in processAudio always advances.
    preparedBlockSize = juce::jmax (1, maximumBlockSize);

    // The output gains glide over 10 ms: at 48000 Hz that is 0.01 * 48000 = 480 steps.
    const auto outputRampSteps = (int) std::floor (0.01 * newSampleRate);
    dryGain.reset (outputRampSteps);
    wetGain.reset (outputRampSteps);
    // Current and target are set alike, so the first block does not glide from a stale value. Only
    // the levels are read here, so an output that is switched off reaches 0 by ramping during the
    // first chunk.
    dryGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (dry->get(), silenceThresholdDb));
    wetGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (wet->get(), silenceThresholdDb));

    // The engine gets the clamped size, the same size processAudio uses to cut chunks.
    effectProcessor.prepare (newSampleRate, preparedBlockSize);

    // Sized here so that the audio thread only ever reshapes it.
    dryBuffer.setSize (engineChannels, preparedBlockSize, false, false, true);
}

void VornAudioProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Denormals are flushed to zero for the whole call, so tiny decaying values in filters and the
    // reverb don't fall into slow denormal arithmetic.
    juce::ScopedNoDenormals noDenormals;

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    // With no input or no output bus there is nothing to process, and the buffer is silenced.
    if (ins <= 0 || outs <= 0)
    {
        buffer.clear();
        return;
    }

    // Not prepared yet, or a buffer narrower than the engine: let the audio through untouched.
    if (preparedBlockSize <= 0 || buffer.getNumChannels() < engineChannels || numSamples <= 0)
        return;

    // Outputs beyond the inputs get a copy of channel 0. With one input and two outputs, channel 1
    // becomes a copy of channel 0 before the stereo engine runs.
    for (int ch = ins; ch < juce::jmin (outs, buffer.getNumChannels()); ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);

    // Done after the copy, so copied channels are cleaned too, and before any stage keeps the
    // samples in its memory.
    replaceNonFiniteSamples (buffer, engineChannels, numSamples);

    // Checked once per host block with its full length, so the watcher's jump limit also grows
    // with oversized blocks.
    if (transportWatcher.hasJumped (numSamples))
        effectProcessor.resetAfterJump();

    // A host may send more than it announced: process such a block in prepared-size pieces.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        // The chunk points at channels 0 and 1 of the host buffer from start onward without
        // copying samples, so processChunk writes its result in place. With 512 prepared and 1200
        // sent, the chunks are 512, 512 and 176 samples.
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), engineChannels, start,
                                        juce::jmin (preparedBlockSize, numSamples - start));
        processChunk (chunk);
    }
}

// Reads every parameter once and fills every field of each struct, so the structs' defaults never
// reach a stage.
void VornAudioProcessor::handParametersToStages() noexcept
{
    ModParameters mod;
    NoiseParameters noise;
    SpaceParameters space;
    DriveParameters driveParams;
    FilterParameters filters;

    mod.enabled = modEnabled->get();
    noise.enabled = noiseEnabled->get();
    space.enabled = spaceEnabled->get();
    driveParams.enabled = driveEnabled->get();
    filters.hiCutEnabled = hiCutEnabled->get();
    filters.lowCutEnabled = lowCutEnabled->get();

    noise.gainDb = noiseGain->get();
    noise.mode = noiseMode->getIndex();
    noise.vinylType = vinylType->getIndex();
    noise.tapeType = tapeType->getIndex();
    noise.densityPercent = noiseDensity->get();
    noise.hiCutHz = noiseHiCut->get();
    noise.lowCutHz = noiseLowCut->get();
    noise.envelope = noiseEnvelope->get();

    mod.depthPercent = modDepth->get();
    mod.speedHz = modSpeed->get();
    mod.wavePercent = modWave->get();

    space.mixPercent = spaceMix->get();
    space.sizePercent = spaceSize->get();

    filters.hiCutHz = hiCut->get();
    filters.lowCutHz = lowCut->get();

    // Copied after the cutoffs are read, so the reverb gets this chunk's Low Cut and High Cut.
    space.filters = filters;
    space.widthPercent = width->get();

    driveParams.drivePercent = drive->get();

    effectProcessor.setModParameters (mod);
    effectProcessor.setNoiseParameters (noise);
    effectProcessor.setSpaceParameters (space);
    effectProcessor.setDriveParameters (driveParams);
    effectProcessor.setFilterParameters (filters);
}

void VornAudioProcessor::processChunk (juce::AudioBuffer<float>& block) noexcept
{
    const int numSamples = block.getNumSamples();

    // Parameters are handed over per chunk, so each piece of an oversized host block picks up the
    // current values.
    handParametersToStages();

    // The dry copy is taken before any stage touches the block. dryBuffer was sized to the
    // prepared length, which bounds every chunk, so keeping its memory avoids reallocating here.
    dryBuffer.makeCopyOf (block, true);

    // Each stage works in place on the same block, and the next stage receives its output.
    effectProcessor.processMod (block);
    effectProcessor.processDrive (block);
    effectProcessor.processSpace (block);
    effectProcessor.processMainFilters (block);
    effectProcessor.processNoise (block);

    // Targets are set on every chunk and glide at the rate fixed in prepareAudio. The dry gain
    // scales the untouched copy and the wet gain scales the processed block.
    dryGain.setTargetValue (outputGainFor (*dryEnabled, *dry));
    wetGain.setTargetValue (outputGainFor (*wetEnabled, *wet));
    dryGain.applyGain (dryBuffer, numSamples);
    wetGain.applyGain (block, numSamples);

    // After makeCopyOf, dryBuffer has the chunk's two channels, so each of them gets its dry
    // signal added.
    for (int ch = 0; ch < dryBuffer.getNumChannels(); ++ch)
        block.addFrom (ch, 0, dryBuffer, ch, 0, numSamples);
}
} // namespace bv::Vorn

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Parameter listeners are added only after the constructor has finished.
    auto* processor = new bv::Vorn::VornAudioProcessor();
    processor->addParameterListeners();
    return processor;
}
