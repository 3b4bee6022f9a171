// Host state blobs come from project files and presets from other people. Thousands of damaged
// variants of valid ones, each fed to the same processor: no crash, no hang, and whatever is
// accepted leaves the processor sane and its audio finite.
#include "ProcessorHarness.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

using vorn::test::setParameter;

namespace
{
using Processor = bv::Vorn::VornAudioProcessor;

/** Damages a byte string in one of the ways real damage and hostile files take. */
class Mutator
{
public:
    // The seeded juce::Random makes every run produce the same sequence of damaged blobs, so a
    // failure reported by its index reproduces.
    explicit Mutator (juce::int64 seed) : random (seed) {}

    juce::MemoryBlock mutate (const juce::MemoryBlock& original)
    {
        std::string bytes (static_cast<const char*> (original.getData()), original.getSize());
        // nextInt(4) gives 0 to 3, so each blob gets 1 to 4 damage steps stacked on one another.
        const int steps = 1 + random.nextInt (4);

        for (int i = 0; i < steps; ++i)
            mutateOnce (bytes);

        return { bytes.data(), bytes.size() };
    }

private:
    // Returns a random index in [0, size). For an empty string it returns 0, so the insert, erase
    // and resize callers stay in range and nextInt is never asked for a range of zero.
    size_t anywhere (const std::string& s) { return s.empty() ? 0 : (size_t) random.nextInt ((int) s.size()); }

    void mutateOnce (std::string& s)
    {
        // Short strings spliced in by the insert case: non-finite and out-of-range numbers, path
        // traversal, a DTD with an entity, broken tags, an oversized editor width and a malformed
        // locked-parameter list.
        static const char* const tokens[] = {
            "nan", "inf", "-inf", "1e39", "..", "../../", "/etc/passwd", "<!DOCTYPE x [<!ENTITY a \"b\">]>",
            "&a;", "<lastPreset root=\"USER\" path=\"../x.bvpreset\" dirty=\"1\"/>", "lastPreset=\"C:\\ProgramData\\Belvik\\x\"",
            "<PARAMS>", "</PARAMS>", "<PARAM id=\"dry\" value=\"nan\"/>", "pluginEditorWidth=\"99999999999\"",
            "lockedParams=\";;;dry;\"", "\"", "<", ">", "/>", "\xff\xfe", std::string (1, '\0').c_str(),
        };

        // Cases 0 to 6 are: overwrite a byte, insert a token, erase up to 63 bytes, copy up to 127
        // bytes from elsewhere, truncate, overwrite bytes 4 to 7, and flip one bit. The erase and
        // substr calls clamp their counts at the string's end.
        switch (random.nextInt (7))
        {
            case 0: if (! s.empty()) s[anywhere (s)] = (char) random.nextInt (256); break;
            case 1: s.insert (anywhere (s), tokens[random.nextInt ((int) std::size (tokens))]); break;
            case 2: { const auto at = anywhere (s); s.erase (at, (size_t) random.nextInt (64)); break; }
            case 3: { const auto at = anywhere (s); s.insert (at, s.substr (anywhere (s), (size_t) random.nextInt (128))); break; }
            case 4: s.resize (anywhere (s)); break;
            // In the frames built below, bytes 4 to 7 hold the text length. This case writes a
            // random 32-bit value there, so the stated length no longer matches the data. It needs
            // at least 8 bytes.
            case 5: if (s.size() >= 8) { const auto len = (juce::uint32) random.nextInt(); std::memcpy (&s[4], &len, 4); } break;
            default: if (! s.empty()) s[anywhere (s)] ^= (char) (1 << random.nextInt (8)); break;
        }
    }

    juce::Random random;
};

// ASSERT inside a void helper only returns from the helper. This is why each caller checks
// HasFatalFailure after the call.
void expectSane (Processor& p, const juce::String& context)
{
    for (auto* parameter : p.getParameters())
    {
        const auto v = parameter->getValue();
        ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << context;
    }

    ASSERT_TRUE (p.editorWidth == -1 || (p.editorWidth > 0 && p.editorWidth <= 10000)) << context;
    ASSERT_TRUE (p.editorHeight == -1 || (p.editorHeight > 0 && p.editorHeight <= 10000)) << context;

    const auto current = p.presetsManager.currentPresetFile;
    ASSERT_TRUE (current == juce::File() || p.presetsManager.isPresetPathAllowed (current)) << context;
}

// Moves every field that expectSane checks away from its default: two parameters, the editor size,
// the locked IDs, and a preset path in a subfolder of the user folder. This gives the damage
// something real to break.
juce::MemoryBlock interestingState (Processor& p)
{
    setParameter (p, "drive", 44.0f);
    setParameter (p, "noiseModeParamID", 2.0f);
    p.editorWidth = 1200;
    p.editorHeight = 522;
    p.lockedParameterIds = { "dry", "wet" };
    p.presetsManager.currentPresetFile = p.presetsManager.userPresetsFolder.getChildFile ("Sub/Seed.bvpreset");
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}
} // namespace

TEST (StateFuzz, DamagedHostStateBlobs)
{
    Processor source;
    const auto seed = interestingState (source);

    Processor target;
    target.prepareToPlay (48000.0, 256);
    Mutator mutator (20261214);

    // Mostly damaged text in an intact frame, so that the damage reaches the XML and what is read
    // from it; now and then a damaged frame.
    const juce::MemoryBlock text (static_cast<const char*> (seed.getData()) + 8, seed.getSize() - 9);
    // A separate generator picks between whole-blob and text-only damage, so that choice does not
    // shift the mutator's own sequence.
    juce::Random chooser (7);

    for (int i = 0; i < 6000; ++i)
    {
        juce::MemoryBlock blob;

        // nextInt(5) == 0 holds one time in five. Those blobs have their header damaged too; the
        // other four in five keep an intact frame.
        if (chooser.nextInt (5) == 0)
        {
            blob = mutator.mutate (seed);
        }
        else
        {
            const auto damagedText = mutator.mutate (text);
            juce::MemoryOutputStream out (blob, false);
            // The frame is rebuilt in the layout the slice above strips off: a 4-byte leading int,
            // a 4-byte length matching the damaged text, the text, then one zero byte.
            out.writeInt (0x21324356);
            out.writeInt ((int) damagedText.getSize());
            out.write (damagedText.getData(), damagedText.getSize());
            out.writeByte (0);
        }

        // The same target takes every blob, so whatever a damaged blob leaves behind is the
        // starting state for the next load.
        target.setStateInformation (blob.getData(), (int) blob.getSize());
        expectSane (target, "blob " + juce::String (i));

        // Stops at the first blob that breaks a rule instead of repeating the failure thousands of
        // times.
        if (HasFatalFailure())
            return;
    }

    // After all the loads, the processor renders audio, which must stay finite in whatever state
    // the last accepted blob left.
    const auto out = vorn::test::render (target, vorn::test::makeNoise (4096), { 256 });
    EXPECT_TRUE (vorn::test::allFinite (out));
}

TEST (StateFuzz, DamagedPresetFiles)
{
    Processor source;
    interestingState (source);
    const auto file = source.presetsManager.userPresetsFolder.getChildFile ("FuzzSeed.bvpreset");
    ASSERT_TRUE (source.presetsManager.savePreset (file, false));
    juce::MemoryBlock seed;
    ASSERT_TRUE (file.loadFileAsData (seed));

    Processor target;
    target.prepareToPlay (48000.0, 256);
    Mutator mutator (42);
    const auto damaged = target.presetsManager.userPresetsFolder.getChildFile ("Damaged.bvpreset");

    for (int i = 0; i < 600; ++i)
    {
        const auto bytes = mutator.mutate (seed);
        damaged.replaceWithData (bytes.getData(), bytes.getSize());
        // loadPreset's result is not checked: a rejected preset is a valid outcome. Only the
        // sanity of what remains is checked.
        target.presetsManager.loadPreset (damaged);
        expectSane (target, "preset " + juce::String (i));

        if (HasFatalFailure())
            return;
    }

    damaged.deleteFile();
    file.deleteFile();
    const auto out = vorn::test::render (target, vorn::test::makeNoise (4096), { 256 });
    EXPECT_TRUE (vorn::test::allFinite (out));
}
