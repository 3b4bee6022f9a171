// The state a host keeps in its project: the blob's bytes, the element's shape, round trips, the
// older form, locked parameters, and blobs that must change nothing at all.
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

using vorn::test::setParameter;

namespace
{
using Processor = bv::Vorn::VornAudioProcessor;

// Takes the state as a host would, through getStateInformation into a fresh block.
juce::MemoryBlock stateOf (Processor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

juce::String textOf (const juce::MemoryBlock& blob)
{
    // Skips the eight header bytes (four of magic, four of length) and the closing zero byte. For
    // a blob of 100 bytes, that leaves 91 bytes of text starting at offset 8.
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}

/** A state blob around the given bytes, framed as the framework frames it. */
juce::MemoryBlock blobOfBytes (const std::string& bytes)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    // writeInt writes little-endian, so this is the same magic the first test checks as four
    // characters. The length that follows counts the text alone, not the zero byte written last.
    out.writeInt (0x21324356);
    out.writeInt ((int) bytes.size());
    // The bytes go in raw, so a test can frame text that a juce::String would not carry unchanged,
    // such as invalid UTF-8.
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return blob;
}

juce::MemoryBlock blobOf (const juce::String& text)
{
    return blobOfBytes (text.toStdString());
}

/** Hands an element to the processor the way a host does: packed into a state blob. */
void applyAsHostState (Processor& p, const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    // copyXmlToBinary frames the element, so the element goes through the processor's full
    // blob-reading path in setStateInformation.
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

float valueOf (Processor& p, const juce::String& id)
{
    auto* parameter = p.parameters.getParameter (id);
    // getValue is normalised to 0..1. Converting it back gives the value in the parameter's own
    // units, so tests compare against figures such as -6 or 37.
    return parameter->convertFrom0to1 (parameter->getValue());
}

juce::File presetFile (const juce::File& folder, const juce::String& relativePath)
{
    auto f = folder.getChildFile (relativePath);
    // Only the parent folders are created, so the path lies inside a real preset folder. The file
    // itself exists only where a test writes or saves it.
    f.getParentDirectory().createDirectory();
    return f;
}

/** Everything a state load can change, to show that a rejected one changes none of it. */
struct Snapshot
{
    // Records every parameter's normalised value, the editor size, the locked list, the current
    // preset, the dirty flag and the reset request. The two atomics are loaded into plain bools so
    // that two snapshots compare by value.
    explicit Snapshot (Processor& p)
        : values ((size_t) p.getParameters().size()), width (p.editorWidth), height (p.editorHeight),
          locked (p.lockedParameterIds), preset (p.presetsManager.currentPresetFile),
          dirty (p.presetsManager.dirty.load()), resetRequested (p.resetRequested.load())
    {
        for (int i = 0; i < p.getParameters().size(); ++i)
            values[(size_t) i] = p.getParameters()[i]->getValue();
    }

    bool operator== (const Snapshot& o) const
    {
        return values == o.values && width == o.width && height == o.height && locked == o.locked
            && preset == o.preset && dirty == o.dirty && resetRequested == o.resetRequested;
    }

    std::vector<float> values;
    int width, height;
    juce::StringArray locked;
    juce::File preset;
    bool dirty, resetRequested;
};
} // namespace

TEST (HostState, BlobIsMagicLengthSingleLineTextAndAZero)
{
    Processor p;
    const auto blob = stateOf (p);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    // A blob longer than nine bytes carries at least one byte of text inside its frame.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The length field counts only the text: the total size minus four magic bytes, four length
    // bytes and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = textOf (blob);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vorn ")) << text;
    // The declaration and the root share one line, and no line break appears anywhere in the text.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

TEST (HostState, ElementMatchesTheGoldenShape)
{
    Processor p;
    p.editorWidth = 1150;
    p.editorHeight = 500;
    p.lockedParameterIds = { "dry", "wet" };
    // The preset lies in a subfolder of the user folder. It must be written as root USER with a
    // path relative to that folder.
    p.presetsManager.currentPresetFile = presetFile (p.presetsManager.userPresetsFolder, "Mine/Warm.bvpreset");
    p.presetsManager.dirty = true;

    const auto xml = juce::parseXML (textOf (stateOf (p)));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Vorn");

    const juce::StringArray attributes { "pluginEditorWidth", "pluginEditorHeight", "lockedParams" };
    // There are exactly three root attributes, checked in order. Their order matters for the
    // byte-for-byte equality checked in the round trips.
    ASSERT_EQ (xml->getNumAttributes(), attributes.size());

    for (int i = 0; i < attributes.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributes[i]);

    EXPECT_EQ (xml->getStringAttribute ("pluginEditorWidth"), "1150");
    EXPECT_EQ (xml->getStringAttribute ("pluginEditorHeight"), "500");
    EXPECT_EQ (xml->getStringAttribute ("lockedParams"), "dry;wet");

    ASSERT_EQ (xml->getNumChildElements(), 2);
    const auto* params = xml->getChildElement (0);
    EXPECT_EQ (params->getTagName(), "PARAMS");
    // There is one PARAM per parameter, each with id as its first attribute and value as its
    // second.
    EXPECT_EQ (params->getNumChildElements(), 27);

    for (auto* param : params->getChildIterator())
    {
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_EQ (param->getAttributeName (0), "id");
        EXPECT_EQ (param->getAttributeName (1), "value");
    }

    // The default of "dry" is written with one decimal place.
    EXPECT_EQ (params->getChildByAttribute ("id", "dry")->getStringAttribute ("value"), "-6.0");

    const auto* last = xml->getChildElement (1);
    EXPECT_EQ (last->getTagName(), "lastPreset");
    ASSERT_EQ (last->getNumAttributes(), 3);
    EXPECT_EQ (last->getAttributeName (0), "root");
    EXPECT_EQ (last->getAttributeName (1), "path");
    EXPECT_EQ (last->getAttributeName (2), "dirty");
    EXPECT_EQ (last->getStringAttribute ("root"), "USER");
    EXPECT_EQ (last->getStringAttribute ("path"), "Mine/Warm.bvpreset");
    EXPECT_EQ (last->getStringAttribute ("dirty"), "1");
}

TEST (HostState, FreshProcessorWritesNoSizesAndNoCurrentPreset)
{
    Processor p;
    const auto xml = juce::parseXML (textOf (stateOf (p)));
    // An editor size of -1 (not set) writes no attribute at all, while lockedParams is still
    // written, empty.
    EXPECT_FALSE (xml->hasAttribute ("pluginEditorWidth"));
    EXPECT_FALSE (xml->hasAttribute ("pluginEditorHeight"));
    EXPECT_EQ (xml->getStringAttribute ("lockedParams"), "");
    // With no current preset there is no lastPreset element, so the dirty flag is not written
    // either.
    EXPECT_EQ (xml->getChildByName ("lastPreset"), nullptr);
}

struct RoundTrip
{
    const char* name;
    // A width or height of -1 means not set.
    int width, height;
    juce::StringArray locked;
    const char* root; // nullptr: no current preset
    const char* path;
    bool dirty;
};

class HostStateRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P (HostStateRoundTrip, RestoresWhatWasSaved)
{
    const auto& c = GetParam();

    Processor source;
    setParameter (source, "drive", 37.0f);
    setParameter (source, "noiseModeParamID", 2.0f);
    setParameter (source, "hiCutEnabled", 0.0f);
    source.editorWidth = c.width;
    source.editorHeight = c.height;
    source.lockedParameterIds = c.locked;

    const auto& m = source.presetsManager;
    juce::File expectedPreset;

    if (c.root != nullptr)
    {
        // A root of FACTORY or USER picks that folder; any other root picks the designer folder.
        const auto& folder = juce::String (c.root) == "FACTORY" ? m.factoryPresetsFolder
                           : juce::String (c.root) == "USER"    ? m.userPresetsFolder
                                                                : m.designerPresetsFolder;
        expectedPreset = presetFile (folder, c.path);
        source.presetsManager.currentPresetFile = expectedPreset;
    }

    source.presetsManager.dirty = c.dirty;
    const auto blob = stateOf (source);

    Processor target;
    target.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FLOAT_EQ (valueOf (target, "drive"), 37.0f);
    EXPECT_FLOAT_EQ (valueOf (target, "noiseModeParamID"), 2.0f);
    EXPECT_FLOAT_EQ (valueOf (target, "hiCutEnabled"), 0.0f);
    // A size that is not above zero comes back as -1.
    EXPECT_EQ (target.editorWidth, c.width > 0 ? c.width : -1);
    EXPECT_EQ (target.editorHeight, c.height > 0 ? c.height : -1);
    EXPECT_EQ (target.lockedParameterIds, c.locked);
    EXPECT_EQ (target.presetsManager.currentPresetFile, expectedPreset);

    // The dirty flag is checked only with a current preset, because the lastPreset element that
    // carries it is written only then.
    if (c.root != nullptr)
    {
        EXPECT_EQ (target.presetsManager.dirty.load(), c.dirty);
    }

    // Saved again, the blob is the same, byte for byte.
    EXPECT_EQ (stateOf (target), blob);
}

INSTANTIATE_TEST_SUITE_P (HostState, HostStateRoundTrip, ::testing::Values (
    RoundTrip { "plain", -1, -1, {}, nullptr, "", false },
    RoundTrip { "sizes", 1380, 600, {}, nullptr, "", false },
    RoundTrip { "locked", 1050, 900, { "dry", "wet" }, nullptr, "", false },
    RoundTrip { "factory", -1, -1, {}, "FACTORY", "Init.bvpreset", false },
    RoundTrip { "user_subfolder_dirty", -1, -1, {}, "USER", "Deep/Er/Tape.bvpreset", true },
    RoundTrip { "designer", 1200, 522, { "noiseGain" }, "DESIGNER", "Ann/Hiss.bvpreset", true }),
    [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

TEST (HostState, AnyMatchingStateRequestsExactlyOneReset)
{
    Processor p;
    const auto blob = stateOf (p);
    // A fresh processor has no reset pending; one matching state sets the flag.
    EXPECT_FALSE (p.resetRequested.load());
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (p.resetRequested.load());
}

struct RejectedBlob
{
    const char* name;
    // Turns the valid state of the source processor into a blob that must be refused.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& valid)> make;
};

class HostStateRejected : public ::testing::TestWithParam<RejectedBlob> {};

TEST_P (HostStateRejected, ChangesNothing)
{
    Processor source;
    setParameter (source, "drive", 80.0f);
    source.editorWidth = 1200;
    source.lockedParameterIds = { "wet" };
    source.presetsManager.currentPresetFile = presetFile (source.presetsManager.userPresetsFolder, "X.bvpreset");
    source.presetsManager.dirty = true;
    const auto blob = GetParam().make (stateOf (source));

    Processor target;
    // The target has a current preset of its own, which a refused load must leave in place.
    target.presetsManager.currentPresetFile = presetFile (target.presetsManager.userPresetsFolder, "Kept.bvpreset");
    const Snapshot before (target);

    target.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (Snapshot (target) == before);
}

INSTANTIATE_TEST_SUITE_P (HostState, HostStateRejected, ::testing::Values (
    RejectedBlob { "eight_bytes", [] (const auto& v) { return juce::MemoryBlock (v.getData(), 8); } },
    RejectedBlob { "empty", [] (const auto&) { return juce::MemoryBlock(); } },
    RejectedBlob { "wrong_magic", [] (const auto& v) { auto b = v; static_cast<char*> (b.getData())[0] = 'X'; return b; } },
    RejectedBlob { "zero_length", [] (const auto& v) { auto b = v; juce::ByteOrder::littleEndianInt (b.getData()); static_cast<juce::uint32*> (b.getData())[1] = 0; return b; } },
    RejectedBlob { "negative_length", [] (const auto& v) { auto b = v; static_cast<juce::uint32*> (b.getData())[1] = 0x80000000u; return b; } },
    RejectedBlob { "length_beyond_data", [] (const auto& v) { auto b = v; static_cast<juce::uint32*> (b.getData())[1] = 0x7fffffffu; return b; } },
    RejectedBlob { "truncated", [] (const auto& v) { return juce::MemoryBlock (v.getData(), v.getSize() / 2); } },
    RejectedBlob { "not_xml", [] (const auto&) { return blobOf ("this is not xml at all"); } },
    RejectedBlob { "foreign_root", [] (const auto& v) { return blobOf (textOf (v).replace ("<Vorn ", "<Other ").replace ("</Vorn>", "</Other>")); } },
    RejectedBlob { "doctype", [] (const auto& v)
    {
        // A document type declaration with an external entity is refused outright, even though the
        // root is correct.
        auto text = textOf (v).replace ("?> <Vorn", "?> <!DOCTYPE Vorn [<!ENTITY e SYSTEM \"file:///etc/passwd\">]> <Vorn");
        return blobOf (text);
    } },
    RejectedBlob { "entity_bomb", [] (const auto&)
    {
        // Each use of &b; expands to eight copies of &a;. The blob is refused rather than
        // expanded.
        return blobOf ("<?xml version=\"1.0\"?><!DOCTYPE Vorn [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><Vorn lockedParams=\"&b;\"/>");
    } },
    RejectedBlob { "broken_utf8_in_a_path", [] (const auto& v)
    {
        // A lone lead byte inside the preset path used to send the framework's path functions
        // into endless recursion.
        auto text = textOf (v).toStdString();
        const auto at = text.find ("X.bvpreset");
        // Inserts a lone lead byte and a slash just before the preset name. blobOfBytes keeps that
        // raw byte in the text.
        text.insert (at, "\xd0/");
        return blobOfBytes (text);
    } },
    RejectedBlob { "nested_fifty_thousand_deep", [] (const auto&)
    {
        // Well under the size limit, but the framework's parser recurses once per level.
        return blobOf ("<Vorn>" + juce::String::repeatedString ("<a>", 50000) + juce::String::repeatedString ("</a>", 50000) + "</Vorn>");
    } },
    RejectedBlob { "over_a_megabyte", [] (const auto& v)
    {
        // Pads the root with an attribute of 1,100,000 characters. The text stays valid XML but
        // goes past a megabyte.
        return blobOf (textOf (v).replace ("<Vorn ", "<Vorn pad=\"" + juce::String::repeatedString ("x", 1100000) + "\" "));
    } }),
    [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

TEST (HostState, LockedParametersKeepTheirValueAndTellTheHost)
{
    Processor source;
    setParameter (source, "dry", 6.0f);
    setParameter (source, "drive", 70.0f);
    const auto blob = stateOf (source);

    Processor target;
    setParameter (target, "dry", -20.0f);
    // The unknown id and the empty id in the locked list must be passed over without effect.
    target.lockedParameterIds = { "dry", "noSuchParameter", "" };

    struct GestureSpy : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // Records the index of every gesture that begins and ends while the state is applied.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.add (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.add (index); }
        juce::Array<int> begun, ended;
    } spy;

    target.addListener (&spy);
    target.setStateInformation (blob.getData(), (int) blob.getSize());
    target.removeListener (&spy);

    // dry keeps -20 because it is locked; drive, which is not locked, takes 70 from the blob.
    EXPECT_FLOAT_EQ (valueOf (target, "dry"), -20.0f);
    EXPECT_FLOAT_EQ (valueOf (target, "drive"), 70.0f);

    const int dryIndex = target.parameters.getParameter ("dry")->getParameterIndex();
    // Exactly one gesture pair is reported, and it is for dry alone, not for drive or any other
    // parameter the load changed.
    EXPECT_EQ (spy.begun, juce::Array<int> { dryIndex });
    EXPECT_EQ (spy.ended, juce::Array<int> { dryIndex });

    // The list read from the blob replaces the old one after the values were applied.
    EXPECT_TRUE (target.lockedParameterIds.isEmpty());
}

TEST (HostState, LockedListIsSplitAtEverySemicolon)
{
    // Text is split at every semicolon, with empty pieces kept. Empty text gives an empty list,
    // and quotes stay part of the id.
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "dry;wet", { "dry", "wet" } },
        { "dry;", { "dry", "" } },
        { ";dry", { "", "dry" } },
        { "", {} },
        { "\"dry\"", { "\"dry\"" } },
    };

    for (const auto& [text, expected] : cases)
    {
        Processor p;
        // Starts from the processor's own state and changes only lockedParams.
        auto xml = p.createStateXml();
        xml->setAttribute ("lockedParams", text);
        applyAsHostState (p, *xml);
        EXPECT_EQ (p.lockedParameterIds, expected) << text;
    }
}

TEST (HostState, StoredValuesThatAreNotNumbersFallBackToDefaults)
{
    Processor source;
    setParameter (source, "drive", 50.0f);
    auto text = textOf (stateOf (source));

    // Replaces the stored text of three PARAM values with text that parses to a non-finite number.
    for (const auto& [id, stored] : { std::pair { "dry", "nan" }, std::pair { "drive", "inf" }, std::pair { "wet", "-inf" } })
    {
        const auto from = text.indexOf ("id=\"" + juce::String (id) + "\"");
        // Searches for the first value attribute after that id. Adding 7 skips the seven
        // characters of value=" so the section covers only the number.
        const auto valueStart = text.indexOf (from, "value=\"") + 7;
        const auto valueEnd = text.indexOf (valueStart, "\"");
        text = text.replaceSection (valueStart, valueEnd - valueStart, stored);
    }

    Processor target;
    const auto blob = blobOf (text);
    target.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FLOAT_EQ (valueOf (target, "dry"), -6.0f);
    // drive falls back to its default of 0, not to the 50 the source held, because the stored
    // value was replaced.
    EXPECT_FLOAT_EQ (valueOf (target, "drive"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (target, "wet"), -6.0f);

    for (auto* parameter : target.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}

// Whatever else a preset or a state carries inside PARAMS is dropped on reading. Kept, it would be
// written into every later state, with each non-ASCII character written back as a character
// reference: a preset just under the size limit then gives a state far over it, which the next
// load refuses, and the user's sound is lost with the project.
TEST (HostState, JunkInsideParamsIsNotCarriedIntoTheNextState)
{
    // About 0.9 MB of UTF-8 text, as another program writes it; the framework writes each of these
    // characters back as an eight-byte reference.
    const auto junk = juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0x4e00), 75000);
    // The placeholder goes in through the XML API and is swapped for the junk in the final text,
    // so the junk lands as raw UTF-8. There are four spots: note, the junk text, the notOurs value
    // and comment. Each is 75,000 three-byte characters, so 4 x 225,000 = 900,000 bytes.
    const juce::String placeholder ("JUNK");

    Processor source;
    const auto preset = presetFile (source.presetsManager.userPresetsFolder, "Junk.bvpreset");
    {
        auto xml = source.createStateXml();
        auto* params = xml->getChildByName ("PARAMS");
        params->setAttribute ("note", placeholder);
        params->createNewChildElement ("junk")->addTextElement (placeholder);

        // A PARAM with an id the processor does not have, which must not survive into the saved
        // state.
        auto* unknown = params->createNewChildElement ("PARAM");
        unknown->setAttribute ("id", "notOurs");
        unknown->setAttribute ("value", placeholder);

        for (auto* entry : params->getChildWithTagNameIterator ("PARAM"))
            if (entry->getStringAttribute ("id") == "drive")
            {
                entry->setAttribute ("value", 66.0);
                // An extra attribute on a known PARAM: the value 66 must be kept while the comment
                // is dropped.
                entry->setAttribute ("comment", placeholder);
            }

        ASSERT_TRUE (preset.replaceWithText (xml->toString().replace (placeholder, junk)));
    }
    // The preset stays between 800 kB and 1 MiB. Kept and written back as eight-byte references,
    // the junk would come to 4 x 75,000 x 8 = 2,400,000 bytes.
    ASSERT_GT (preset.getSize(), 800 * 1000);
    ASSERT_LT (preset.getSize(), 1024 * 1024);

    ASSERT_TRUE (source.presetsManager.loadPreset (preset));
    EXPECT_FLOAT_EQ (valueOf (source, "drive"), 66.0f);

    const auto saved = stateOf (source);
    // The saved state stays under 16 KiB, which shows that none of the junk came along.
    EXPECT_LT (saved.getSize(), 16u * 1024u);

    Processor target;
    target.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (valueOf (target, "drive"), 66.0f);

    // What is kept of each parameter is its identifier and its value, nothing more.
    const auto savedXml = juce::parseXML (textOf (saved));
    ASSERT_NE (savedXml, nullptr);
    const auto* params = savedXml->getChildByName ("PARAMS");
    ASSERT_NE (params, nullptr);
    EXPECT_EQ (params->getNumAttributes(), 0);
    // There is one PARAM for each processor parameter, so the unknown notOurs entry is gone.
    EXPECT_EQ (params->getNumChildElements(), target.getParameters().size());

    for (auto* entry : params->getChildIterator())
    {
        EXPECT_EQ (entry->getTagName(), "PARAM");
        EXPECT_EQ (entry->getNumAttributes(), 2);
        EXPECT_EQ (entry->getNumChildElements(), 0);
    }

    preset.deleteFile();
}

// Too large, negative, zero, text with a unit, and 20000 all leave the width unset. The valid
// height of 700 is still taken from the same element.
TEST (HostState, EditorSizesOutOfRangeCountAsNotSet)
{
    for (const auto* size : { "99999999999", "-4", "0", "12px", "20000" })
    {
        Processor p;
        auto xml = p.createStateXml();
        xml->setAttribute ("pluginEditorWidth", size);
        xml->setAttribute ("pluginEditorHeight", "700");
        // restoreStateFromXml is called directly, without a blob frame around it.
        p.restoreStateFromXml (*xml);
        EXPECT_EQ (p.editorWidth, -1) << size;
        EXPECT_EQ (p.editorHeight, 700);
    }
}

TEST (HostState, CurrentPresetOnlyFromInsideThePresetFolders)
{
    // Paths that climb out of the folder, absolute paths, a name without the preset extension, and
    // an empty path. None may replace the kept preset.
    const char* paths[] = { "../../../../etc/passwd.bvpreset", "/etc/passwd", "/tmp/evil.bvpreset", "Mine/notes.txt", "" };

    for (const auto* path : paths)
    {
        Processor p;
        const auto kept = presetFile (p.presetsManager.userPresetsFolder, "Kept.bvpreset");
        p.presetsManager.currentPresetFile = kept;

        auto xml = p.createStateXml();
        auto* last = xml->createNewChildElement ("lastPreset");
        last->setAttribute ("root", "USER");
        last->setAttribute ("path", path);
        last->setAttribute ("dirty", 1);
        applyAsHostState (p, *xml);
        EXPECT_EQ (p.presetsManager.currentPresetFile, kept) << path;
        EXPECT_TRUE (p.presetsManager.dirty.load()); // the flag is still applied
    }
}

// Presets saved without the extension (as a save dialog that adds none leaves them) are still
// presets: an existing regular file inside the folders is restored as the current preset, in both
// forms of the state. A missing file still needs the extension, and a folder is never taken.
TEST (HostState, CurrentPresetWithoutTheExtensionIsRestored)
{
    Processor source;
    setParameter (source, "drive", 40.0f);
    // Saved without the extension; savePreset writes it as a real regular file.
    const auto plain = presetFile (source.presetsManager.userPresetsFolder, "Mine/Keep");
    ASSERT_TRUE (source.presetsManager.savePreset (plain, false));
    const auto folder = presetFile (source.presetsManager.userPresetsFolder, "Mine/Folder");
    // A folder with a preset-like name, which must never be taken as the current preset.
    ASSERT_TRUE (folder.createDirectory());

    const auto restoredFrom = [] (const juce::String& path)
    {
        Processor p;
        auto xml = p.createStateXml();
        auto* last = xml->createNewChildElement ("lastPreset");
        last->setAttribute ("root", "USER");
        last->setAttribute ("path", path);
        last->setAttribute ("dirty", 0);
        applyAsHostState (p, *xml);
        return p.presetsManager.currentPresetFile;
    };

    EXPECT_EQ (restoredFrom ("Mine/Keep"), plain);
    // A folder and a missing file without the extension both leave no current preset.
    EXPECT_EQ (restoredFrom ("Mine/Folder"), juce::File());
    EXPECT_EQ (restoredFrom ("Mine/Gone"), juce::File());

    // The older form names the file by its path and loads it.
    Processor target;
    auto xml = target.createStateXml();
    // The older form has lastPreset as an attribute holding a full path. PARAMS is removed so that
    // drive can come only from loading the preset.
    xml->setAttribute ("lastPreset", plain.getFullPathName());
    xml->removeChildElement (xml->getChildByName ("PARAMS"), true);
    applyAsHostState (target, *xml);
    EXPECT_EQ (target.presetsManager.currentPresetFile, plain);
    EXPECT_FLOAT_EQ (valueOf (target, "drive"), 40.0f);

    plain.deleteFile();
    folder.deleteRecursively();
}

TEST (HostState, LastPresetTagIsFoundInAnyCaseButRootOnlyInCapitals)
{
    Processor p;
    const auto file = presetFile (p.presetsManager.factoryPresetsFolder, "A.bvpreset");

    // The tag matches whatever its case, while the root must be written in capitals to match.
    for (const auto& [tag, root, found] : { std::tuple { "LASTPRESET", "FACTORY", true }, std::tuple { "lastPreset", "factory", false } })
    {
        p.presetsManager.currentPresetFile = juce::File();
        auto xml = p.createStateXml();
        auto* last = xml->createNewChildElement (tag);
        last->setAttribute ("root", root);
        last->setAttribute ("path", "A.bvpreset");
        applyAsHostState (p, *xml);
        EXPECT_EQ (p.presetsManager.currentPresetFile == file, found) << tag << " " << root;
    }
}

TEST (HostState, OlderFormLoadsOnlyPresetsInsideOurFolders)
{
    Processor writer;
    setParameter (writer, "drive", 64.0f);
    const auto factory = writer.presetsManager.factoryPresetsFolder;
    const auto saved = presetFile (factory, "Legacy/Old.bvpreset");
    ASSERT_TRUE (writer.presetsManager.savePreset (saved, false));

    // Each path is paired with whether the older form must load the saved factory preset from it.
    // Relative paths, paths that climb out, and files outside the folders are not loaded.
    const std::pair<juce::String, bool> cases[] = {
        { "C:\\ProgramData\\Belvik\\Vorn\\presets\\Legacy\\Old.bvpreset", true },
        { saved.getFullPathName(), true },
        { "Vorn/presets/Legacy/Old.bvpreset", false },                       // relative: nothing
        { "C:\\ProgramData\\Belvik\\..\\..\\..\\etc\\Old.bvpreset", false }, // climbs out
        { "/etc/passwd", false },
    };

    for (const auto& [path, loads] : cases)
    {
        Processor p;
        struct Spy : bv::pluginCore::PresetsManager::Listener
        {
            void presetLoaded (bv::pluginCore::PresetsManager*, const juce::File& f) override { loaded = f; }
            void presetDirtyStateChanged (bv::pluginCore::PresetsManager*, bool) override {}
            juce::File loaded;
        } spy;
        // The spy registers on the presets manager's own listener list and records the last file
        // loaded.
        p.presetsManager.listeners.add (&spy);

        // An older project: values of its own, and the preset named by its absolute path.
        auto xml = p.createStateXml();
        xml->setAttribute ("lastPreset", path);
        applyAsHostState (p, *xml);

        EXPECT_EQ (spy.loaded == saved, loads) << path;
        EXPECT_EQ (p.presetsManager.currentPresetFile == saved, loads) << path;
        // The element keeps its PARAMS, where drive is 0. The state's values win even when the
        // preset, saved with drive 64, is loaded.
        EXPECT_FLOAT_EQ (valueOf (p, "drive"), 0.0f) << "the state's own values win";
        p.presetsManager.listeners.remove (&spy);
    }
}

TEST (HostState, DirtyAttributeIsReadAsABoolean)
{
    // Text is read as a boolean: "1", "true", "Yes" and "  t" count as true, and "0", "no" and
    // empty text as false.
    const std::pair<const char*, bool> cases[] = {
        { "1", true }, { "true", true }, { "Yes", true }, { "  t", true }, { "0", false }, { "no", false }, { "", false },
    };

    for (const auto& [text, expected] : cases)
    {
        Processor p;
        // The flag starts at the opposite value, so each case must actually change it.
        p.presetsManager.dirty = ! expected;
        auto xml = p.createStateXml();
        xml->createNewChildElement ("lastPreset")->setAttribute ("dirty", text);
        applyAsHostState (p, *xml);
        EXPECT_EQ (p.presetsManager.dirty.load(), expected) << text;
    }
}

TEST (HostState, StoredPathsTooLongForTheFileFunctionsAreIgnored)
{
    // 20,000 "a/" segments make a path of 40,000 characters before the name; the climbing form
    // makes 100,000. Both are far beyond the 1024 characters that isPlausiblePathText accepts.
    const juce::String deep = juce::String::repeatedString ("a/", 20000) + "x.bvpreset";
    const juce::String climbing = juce::String::repeatedString ("a/../", 20000) + "x.bvpreset";

    for (const auto& path : { deep, climbing })
    {
        Processor p;
        const auto kept = presetFile (p.presetsManager.userPresetsFolder, "Kept.bvpreset");
        p.presetsManager.currentPresetFile = kept;

        auto xml = p.createStateXml();
        auto* last = xml->createNewChildElement ("lastPreset");
        last->setAttribute ("root", "USER");
        last->setAttribute ("path", path);
        applyAsHostState (p, *xml);
        EXPECT_EQ (p.presetsManager.currentPresetFile, kept);

        auto older = p.createStateXml();
        // The same text in the older form, made absolute with a leading slash.
        older->setAttribute ("lastPreset", "/" + path);
        applyAsHostState (p, *older);
        EXPECT_EQ (p.presetsManager.currentPresetFile, kept);
    }

    EXPECT_TRUE (bv::pluginCore::PresetsManager::isPlausiblePathText ("Mine/Sub/Warm.bvpreset"));
    // 1025 characters are refused, so no path text longer than 1024 characters passes.
    EXPECT_FALSE (bv::pluginCore::PresetsManager::isPlausiblePathText (juce::String::repeatedString ("x", 1025)));
}

// A host marks its project as changed when the plug-in reports a change of state outside the
// parameters: a preset saved or loaded by the user changes the current preset the host keeps. A
// state the host applies itself is no such change, even when it loads a preset (the older form).
TEST (HostState, SavingOrLoadingAPresetIsReportedToTheHostButApplyingAHostStateIsNot)
{
    struct StateChangeCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        // Counts only changes flagged as non-parameter state and ignores parameter changes.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { count += details.nonParameterStateChanged ? 1 : 0; }
        int count = 0;
    };

    Processor p;
    setParameter (p, "drive", 64.0f);
    const auto preset = presetFile (p.presetsManager.userPresetsFolder, "Reported.bvpreset");

    StateChangeCounter counter;
    p.addListener (&counter);

    ASSERT_TRUE (p.presetsManager.savePreset (preset, false));
    EXPECT_EQ (counter.count, 1) << "saved";

    ASSERT_TRUE (p.presetsManager.loadPreset (preset));
    EXPECT_EQ (counter.count, 2) << "loaded";

    // Clears the current preset, so the older form must set it again; the assertion below checks
    // that it does.
    p.presetsManager.currentPresetFile = juce::File();
    auto older = p.createStateXml();
    older->setAttribute ("lastPreset", preset.getFullPathName());
    applyAsHostState (p, *older);
    ASSERT_EQ (p.presetsManager.currentPresetFile, preset) << "the older form loads the preset";
    applyAsHostState (p, *p.createStateXml());
    // Neither host state, nor the preset load the older form triggered, raised the count above the
    // two user actions.
    EXPECT_EQ (counter.count, 2) << "a host state applied";

    p.removeListener (&counter);
    preset.deleteFile();
}
