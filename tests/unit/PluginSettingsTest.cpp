// The settings file shared by every instance of a process: read by the first holder, written by
// the last, damaged content replaced by defaults.
#include "shared/processor/PluginSettings.h"

#include <gtest/gtest.h>

using bv::pluginCore::PluginSettings;

namespace
{
// Deletes the settings file before and after each test, so each test starts from a first run and
// leaves nothing behind for the next.
struct SettingsFixture : ::testing::Test
{
    SettingsFixture() { file.deleteFile(); }
    ~SettingsFixture() override { file.deleteFile(); }

    // Member initialisers run before the constructor body, so the constructor already deletes this
    // file.
    const juce::File file = PluginSettings::getSettingsFile();
};
} // namespace

TEST_F (SettingsFixture, LivesInTheUserSettingsFolder)
{
    // The expected path is built from XDG_CONFIG_HOME as the environment gives it.
    const auto config = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    EXPECT_EQ (file, config.getChildFile ("Belvik/Vorn/Vorn.settings"));
}

TEST_F (SettingsFixture, FirstRunWritesTheFileOnlyWhenTheLastHolderGoes)
{
    {
        juce::SharedResourcePointer<PluginSettings> first;
        {
            juce::SharedResourcePointer<PluginSettings> second;
            // Both holders reach one shared object while either lives, so both point at the same
            // tree.
            EXPECT_EQ (&first->settingsTree, &second->settingsTree);
        }
        // Dropping the second holder writes nothing. The file appears only when the first, now the
        // last holder, goes.
        EXPECT_FALSE (file.exists());
    }

    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // Written as a PROPERTIES document whose VALUE entry, named "settings", wraps the tree as a
    // child element.
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    const auto* value = xml->getChildByName ("VALUE");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("name"), "settings");
    ASSERT_NE (value->getChildByName ("settings"), nullptr);
}

TEST_F (SettingsFixture, HoldersShareOneTreeAndTheFileKeepsIt)
{
    {
        juce::SharedResourcePointer<PluginSettings> editorOfFirstInstance;
        juce::SharedResourcePointer<PluginSettings> secondInstance;
        editorOfFirstInstance->settingsTree.setProperty ("defaultWidth", "1380", nullptr);
        // A change through one holder is seen at once through the other, because they share the
        // tree.
        EXPECT_EQ (secondInstance->settingsTree.getProperty ("defaultWidth").toString(), "1380");
    }

    // With all earlier holders gone, this one reads the file again. A missing key falls back to
    // the default passed to getProperty.
    juce::SharedResourcePointer<PluginSettings> later;
    EXPECT_EQ (later->settingsTree.getProperty ("defaultWidth").toString(), "1380");
    EXPECT_EQ (later->settingsTree.getProperty ("checkForUpdates", "1").toString(), "1");
}

TEST_F (SettingsFixture, DamagedFileGivesDefaultsAndIsRewritten)
{
    // Three kinds of damage: text that is not XML, a settings value stored as plain text instead
    // of a tree, and a file with no settings entry.
    const char* damaged[] = {
        "this is not xml",
        "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"settings\" val=\"plain text\"/></PROPERTIES>",
        "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"other\" val=\"1\"/></PROPERTIES>",
    };

    for (const auto* content : damaged)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
        {
            juce::SharedResourcePointer<PluginSettings> settings;
            EXPECT_EQ (settings->settingsTree.getType().toString(), "settings") << content;
            EXPECT_EQ (settings->settingsTree.getNumProperties(), 0) << content;
            // Set here so the reread below proves the damaged file was replaced by a readable one.
            settings->settingsTree.setProperty ("lastVersionCheck", "123", nullptr);
        }

        juce::SharedResourcePointer<PluginSettings> reread;
        EXPECT_EQ (reread->settingsTree.getProperty ("lastVersionCheck").toString(), "123") << content;
    }
}

TEST_F (SettingsFixture, AForeignTagIsReadAndWrittenBackUnchanged)
{
    file.getParentDirectory().createDirectory();
    // The stored tree's tag is prefs, not settings. Its properties are still read, and the file
    // written on release keeps the tag as it was.
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PROPERTIES>\r\n  <VALUE name=\"settings\">\r\n"
                          "    <prefs defaultHeight=\"522\"/>\r\n  </VALUE>\r\n</PROPERTIES>\r\n");
    {
        juce::SharedResourcePointer<PluginSettings> settings;
        EXPECT_EQ (settings->settingsTree.getProperty ("defaultHeight").toString(), "522");
    }

    EXPECT_TRUE (file.loadFileAsString().contains ("<prefs defaultHeight=\"522\"/>"));
}
