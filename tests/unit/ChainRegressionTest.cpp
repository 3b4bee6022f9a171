// The sound of the whole chain, pinned. The processor renders seeded noise followed by a sine while
// its parameters move every few blocks, its switches flip both ways and the host's play head jumps
// once; the result is compared with a fingerprint of what the chain produced when the reference
// was recorded (tests/data/chain_reference.bin). Work on speed must leave it unchanged.
//
// Only a change that is meant to be heard may record a new reference:
//   VORN_WRITE_CHAIN_REFERENCE=1 ./build/tests/vorn_tests --gtest_filter='ChainRegression*'
//
// The samples depend on the compiler's floating-point code and on the maths library (sin, tanh),
// so the reference belongs to the platform it was recorded on: Linux on x86-64 with GCC.
#include "ProcessorHarness.h"
#include "effect/processor/LadderGroup.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace vorn::test;

namespace
{
// What the chain may drift by, per sample. Zero: every stage computes the same float operations in
// the same order as when the reference was recorded.
constexpr double sampleTolerance = 0.0;

constexpr bool onRecordingPlatform =
#if defined (__linux__) && defined (__x86_64__) && defined (__GNUC__) && ! defined (__clang__)
    true;
#else
    false;
#endif

constexpr int preparedBlock = 512;
constexpr int blocksBetweenChanges = 5;
constexpr int chunkLength = 512;
constexpr int numProbes = 128;
constexpr int numChannels = 2;
constexpr double secondsOfNoise = 1.0;
constexpr double secondsOfSine = 1.0;
constexpr double jumpAtSeconds = 1.4;

// Cycled so that a test meets full, partial, odd and single-sample blocks.
const std::vector<int> blockSizes { 512, 200, 37, 512, 1, 448, 128, 511 };

using Setting = std::pair<const char*, float>;

struct Scenario
{
    const char* name;
    double sampleRate;
    std::vector<Setting> start;
    std::vector<Setting> changes; // one every few blocks, cycled
};

// Every section at its heaviest, as the plug-in benchmark runs it.
const std::vector<Setting> heaviest {
    { "modDepth", 100.0f }, { "modSpeed", 10.0f }, { "modWave", 50.0f },
    { "spaceMix", 50.0f }, { "spaceSize", 100.0f }, { "width", 50.0f },
    { "drive", 100.0f }, { "lowCut", 200.0f }, { "hiCut", 5000.0f },
    { "noiseGain", 0.0f }, { "noiseEnvelope", 1.0f }, { "noiseModeParamID", 2.0f },
    { "noiseDensityParamID", 100.0f }, { "noiseLowCut", 100.0f }, { "noiseHiCut", 8000.0f },
};

// Every control moves in turn, away and back, and every switch goes off and on again.
const std::vector<Setting> heaviestChanges {
    { "modSpeed", 3.7f }, { "lowCutEnabled", 0.0f }, { "spaceSize", 40.0f }, { "drive", 35.0f },
    { "hiCut", 12000.0f }, { "modWave", 100.0f }, { "width", 0.0f }, { "spaceEnabled", 0.0f },
    { "dry", -20.0f }, { "modEnabled", 0.0f }, { "lowCut", 40.0f }, { "lowCutEnabled", 1.0f },
    { "driveEnabled", 0.0f }, { "spaceMix", 100.0f }, { "hiCutEnabled", 0.0f }, { "spaceEnabled", 1.0f },
    { "modDepth", 60.0f }, { "wet", 3.0f }, { "modEnabled", 1.0f }, { "driveEnabled", 1.0f },
    { "hiCutEnabled", 1.0f }, { "spaceSize", 100.0f }, { "modSpeed", 10.0f }, { "dryEnabled", 0.0f },
    { "modWave", 0.0f }, { "spaceMix", 0.0f }, { "width", 100.0f }, { "dryEnabled", 1.0f },
    { "drive", 100.0f }, { "lowCut", 200.0f }, { "hiCut", 5000.0f }, { "spaceMix", 50.0f },
};

// A gentler use: light wobble, a little drive, a small room, the low cut off at first.
const std::vector<Setting> milder {
    { "modDepth", 25.0f }, { "modSpeed", 0.8f }, { "modWave", 20.0f },
    { "spaceMix", 20.0f }, { "spaceSize", 35.0f }, { "width", 80.0f },
    { "drive", 15.0f }, { "lowCutEnabled", 0.0f }, { "lowCut", 80.0f }, { "hiCut", 14000.0f },
    { "dry", -3.0f }, { "wet", -9.0f },
};

const std::vector<Setting> milderChanges {
    { "drive", 0.0f }, { "lowCutEnabled", 1.0f }, { "modSpeed", 0.0f }, { "spaceSize", 60.0f },
    { "wetEnabled", 0.0f }, { "drive", 8.0f }, { "modDepth", 0.0f }, { "wetEnabled", 1.0f },
    { "hiCut", 9000.0f }, { "width", 100.0f }, { "modSpeed", 0.8f }, { "modDepth", 25.0f },
    { "spaceMix", 0.0f }, { "lowCut", 25.0f }, { "spaceMix", 20.0f }, { "drive", 15.0f },
};

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> list {
        { "heaviest_44k", 44100.0, heaviest, heaviestChanges },
        { "heaviest_96k", 96000.0, heaviest, heaviestChanges },
        { "milder_44k", 44100.0, milder, milderChanges },
        { "milder_96k", 96000.0, milder, milderChanges },
    };
    return list;
}

/** What is kept of a rendering: per chunk and channel the sum and the sum of magnitudes, which
    move with any change anywhere, and the exact samples at fixed positions. */
struct Fingerprint
{
    std::vector<double> chunkSums;      // [chunk][channel][sum, sum of magnitudes]
    std::vector<int> probePositions;
    std::vector<float> probeValues;     // [probe][channel]
};

juce::AudioBuffer<float> makeInput (double sampleRate)
{
    const auto noiseLength = (int) (secondsOfNoise * sampleRate);
    const auto sineLength = (int) (secondsOfSine * sampleRate);
    const auto noise = makeNoise (noiseLength, 0.5f, 31);
    const auto sine = makeSine (sampleRate, 220.0f, sineLength, 0.7f);

    juce::AudioBuffer<float> input (numChannels, noiseLength + sineLength);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        input.copyFrom (ch, 0, noise, ch, 0, noiseLength);
        input.copyFrom (ch, noiseLength, sine, ch, 0, sineLength);
    }

    return input;
}

juce::AudioBuffer<float> renderScenario (const Scenario& scenario)
{
    bv::Vorn::VornAudioProcessor processor;
    processor.effectProcessor.setSeed (20211);

    for (const auto& [id, value] : scenario.start)
        setParameter (processor, id, value);

    FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (scenario.sampleRate, preparedBlock);

    const auto input = makeInput (scenario.sampleRate);
    auto output = input;
    juce::AudioBuffer<float> block (numChannels, preparedBlock);
    juce::MidiBuffer midi;

    const auto jumpAt = (juce::int64) (jumpAtSeconds * scenario.sampleRate);
    juce::int64 hostTime = 0;
    bool jumped = false;
    size_t nextChange = 0;

    for (int start = 0, blockIndex = 0; start < input.getNumSamples(); ++blockIndex)
    {
        if (blockIndex > 0 && blockIndex % blocksBetweenChanges == 0)
        {
            const auto& [id, value] = scenario.changes[nextChange++ % scenario.changes.size()];
            setParameter (processor, id, value);
        }

        if (! jumped && start >= jumpAt)
        {
            hostTime += 10 * (juce::int64) scenario.sampleRate; // ten seconds further on
            jumped = true;
        }

        playHead.set (hostTime, true);

        const auto length = juce::jmin (blockSizes[(size_t) blockIndex % blockSizes.size()], input.getNumSamples() - start);
        block.setSize (numChannels, length, false, false, true);

        for (int ch = 0; ch < numChannels; ++ch)
            block.copyFrom (ch, 0, input, ch, start, length);

        processor.processBlock (block, midi);

        for (int ch = 0; ch < numChannels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, length);

        start += length;
        hostTime += length;
    }

    processor.setPlayHead (nullptr);
    return output;
}

Fingerprint fingerprintOf (const juce::AudioBuffer<float>& output)
{
    Fingerprint f;
    const auto length = output.getNumSamples();

    for (int start = 0; start < length; start += chunkLength)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            double sum = 0.0, magnitudes = 0.0;

            for (int i = start; i < juce::jmin (length, start + chunkLength); ++i)
            {
                sum += output.getSample (ch, i);
                magnitudes += std::abs ((double) output.getSample (ch, i));
            }

            f.chunkSums.push_back (sum);
            f.chunkSums.push_back (magnitudes);
        }
    }

    juce::Random positions (77);

    for (int p = 0; p < numProbes; ++p)
    {
        const auto position = positions.nextInt (length);
        f.probePositions.push_back (position);

        for (int ch = 0; ch < numChannels; ++ch)
            f.probeValues.push_back (output.getSample (ch, position));
    }

    return f;
}

//==============================================================================
juce::File referenceFile()
{
    // Not found through __FILE__: the compiler cache makes that path relative to the build folder.
    return juce::File (VORN_TEST_DATA_DIR).getChildFile ("chain_reference.bin");
}

constexpr int formatVersion = 1;

void write (juce::OutputStream& out, const juce::String& name, const Fingerprint& f)
{
    out.writeString (name);
    out.writeInt ((int) f.chunkSums.size());

    for (auto v : f.chunkSums)
        out.writeDouble (v);

    out.writeInt ((int) f.probePositions.size());

    for (auto p : f.probePositions)
        out.writeInt (p);

    for (auto v : f.probeValues)
        out.writeFloat (v);
}

bool read (juce::InputStream& in, juce::String& name, Fingerprint& f)
{
    name = in.readString();
    const auto numSums = in.readInt();

    if (numSums < 0 || numSums > 1'000'000)
        return false;

    for (int i = 0; i < numSums; ++i)
        f.chunkSums.push_back (in.readDouble());

    const auto probes = in.readInt();

    if (probes < 0 || probes > 100'000)
        return false;

    for (int i = 0; i < probes; ++i)
        f.probePositions.push_back (in.readInt());

    for (int i = 0; i < probes * numChannels; ++i)
        f.probeValues.push_back (in.readFloat());

    return true;
}

std::map<juce::String, Fingerprint> readReference()
{
    std::map<juce::String, Fingerprint> reference;
    juce::FileInputStream in (referenceFile());

    if (! in.openedOk() || in.readInt() != formatVersion)
        return reference;

    for (auto count = in.readInt(); count > 0; --count)
    {
        juce::String name;
        Fingerprint f;

        if (! read (in, name, f))
            break;

        reference[name] = std::move (f);
    }

    return reference;
}

bool writingReference()
{
    const auto* flag = std::getenv ("VORN_WRITE_CHAIN_REFERENCE");
    return flag != nullptr && std::string (flag) == "1";
}
void expectMatchesReference()
{
    const auto reference = readReference();
    ASSERT_EQ (reference.size(), scenarios().size()) << "missing or unreadable " << referenceFile().getFullPathName();

    for (const auto& scenario : scenarios())
    {
        SCOPED_TRACE (scenario.name);
        const auto rendered = renderScenario (scenario);
        ASSERT_TRUE (allFinite (rendered));

        const auto now = fingerprintOf (rendered);
        const auto& then = reference.at (scenario.name);

        ASSERT_EQ (now.chunkSums.size(), then.chunkSums.size());
        ASSERT_EQ (now.probePositions, then.probePositions);

        // A chunk's sums can move by at most its length times what one sample may drift.
        const auto chunkTolerance = chunkLength * sampleTolerance;

        for (size_t i = 0; i < now.chunkSums.size(); ++i)
        {
            const auto chunk = i / (2 * numChannels);
            ASSERT_NEAR (now.chunkSums[i], then.chunkSums[i], chunkTolerance)
                << "chunk " << chunk << " (sample " << chunk * chunkLength << "), channel " << (i / 2) % numChannels;
        }

        for (size_t i = 0; i < now.probeValues.size(); ++i)
            ASSERT_NEAR (now.probeValues[i], then.probeValues[i], sampleTolerance)
                << "sample " << now.probePositions[i / numChannels] << ", channel " << i % numChannels;
    }
}
} // namespace

TEST (ChainRegression, OutputMatchesTheRecordedReference)
{
    if (! onRecordingPlatform)
        GTEST_SKIP() << "the reference was recorded on Linux, x86-64, GCC";

    if (writingReference())
    {
        auto file = referenceFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.writeInt (formatVersion);
        out.writeInt ((int) scenarios().size());

        for (const auto& scenario : scenarios())
            write (out, scenario.name, fingerprintOf (renderScenario (scenario)));

        GTEST_SKIP() << "recorded a new reference in " << file.getFullPathName();
    }

    expectMatchesReference();
}

// The ladders' portable arithmetic, used where there are no vector registers, gives the same
// chain to the bit.
TEST (ChainRegression, PortableLadderArithmeticMatchesTheReferenceToo)
{
    if (! onRecordingPlatform)
        GTEST_SKIP() << "the reference was recorded on Linux, x86-64, GCC";

    const auto before = bv::Vorn::LadderGroup::usesVectorArithmetic();
    bv::Vorn::LadderGroup::setVectorArithmetic (false);
    expectMatchesReference();
    bv::Vorn::LadderGroup::setVectorArithmetic (before);
}
