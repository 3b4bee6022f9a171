// The Standalone app's settings file: where it lives, and what it takes over once from the file
// an earlier version of the app kept in ~/.config/Vorn.settings.
#include "shared/processor/PluginSettings.h"
#include "shared/processor/StandaloneSettings.h"

#include <gtest/gtest.h>

using bv::pluginCore::StandaloneSettings;

namespace
{
struct StandaloneSettingsFixture : ::testing::Test
{
    // Runs before the test body, so each test starts with neither the app's file nor the earlier
    // file on disk. The same deletion in the destructor leaves neither behind for the next test.
    StandaloneSettingsFixture() { removeFiles(); }
    ~StandaloneSettingsFixture() override { removeFiles(); }

    void removeFiles() const
    {
        file.deleteFile();
        earlierFile.deleteFile();
    }

    // Wraps the given VALUE lines in an XML header and a PROPERTIES root, the layout the earlier
    // app's file has in the sample below. The parent directory is created first so the write has a
    // folder to land in.
    void writeEarlierFile (const char* values) const
    {
        earlierFile.getParentDirectory().createDirectory();
        earlierFile.replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n") + values
                                     + "</PROPERTIES>\n");
    }

    // Both paths come from the class's own getters, so the tests write and delete exactly the
    // files that open() reads and writes.
    const juce::File file = StandaloneSettings::getSettingsFile();
    const juce::File earlierFile = StandaloneSettings::getEarlierSettingsFile();
};

// An earlier app's file, as the framework's Standalone wrote it: an audio device, the input muted,
// the window's place and the plug-in's state.
constexpr auto earlierAppValues = "  <VALUE name=\"windowX\" val=\"120\"/>\n"
                                  "  <VALUE name=\"windowY\" val=\"80\"/>\n"
                                  "  <VALUE name=\"audioSetup\">\n"
                                  "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Studio Out\"/>\n"
                                  "  </VALUE>\n"
                                  "  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n"
                                  "  <VALUE name=\"filterState\" val=\"12.VMjLgfBAAAA\"/>\n";
} // namespace

TEST_F (StandaloneSettingsFixture, LivesNextToTheLibrarysSettingsUnderANameOfItsOwn)
{
    // The expected path is built from the XDG_CONFIG_HOME variable. The second check ties the file
    // to the same folder as the library's PluginSettings file, under a different file name.
    const auto config = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    EXPECT_EQ (file, config.getChildFile ("Belvik/Vorn/Vorn Standalone.settings"));
    EXPECT_EQ (file.getParentDirectory(), bv::pluginCore::PluginSettings::getSettingsFile().getParentDirectory());

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (earlierFile, home.getChildFile (".config/Vorn.settings"));
}

TEST_F (StandaloneSettingsFixture, TakesTheEarlierAppsValuesOverOnceAndLeavesItsFile)
{
    writeEarlierFile (earlierAppValues);
    const auto earlierText = earlierFile.loadFileAsString();

    {
        // The inner scope ends this settings object before the file checks below run.
        auto settings = StandaloneSettings::open();
        EXPECT_EQ (settings->getIntValue ("windowX"), 120);
        EXPECT_EQ (settings->getIntValue ("windowY"), 80);
        // The default passed here is true, so a false result can only come from the earlier file's
        // "0".
        EXPECT_FALSE (settings->getBoolValue ("shouldMuteInput", true));
        EXPECT_EQ (settings->getValue ("filterState"), "12.VMjLgfBAAAA");

        // audioSetup holds a nested XML element rather than a val attribute, so it is read back as
        // XML and checked by one of its attributes.
        const auto device = settings->getXmlValue ("audioSetup");
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getStringAttribute ("audioOutputDeviceName"), "Studio Out");
    }

    // Written at once, in the app's own file; the earlier file is as it was.
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (earlierFile.loadFileAsString(), earlierText);

    // Once only: what the earlier file says later changes nothing.
    writeEarlierFile ("  <VALUE name=\"windowX\" val=\"999\"/>\n");
    // The app's file already exists from the open above, so the rewritten earlier file with 999 is
    // ignored and 120 is still read.
    EXPECT_EQ (StandaloneSettings::open()->getIntValue ("windowX"), 120);
}

TEST_F (StandaloneSettingsFixture, TakesNothingButTheAppsOwnValues)
{
    struct Row
    {
        const char* name;
        const char* earlierValues;
        // The keys open() is expected to take over. They are compared with getAllKeys as an
        // ordered StringArray.
        juce::StringArray taken;
    };

    // Cases: no earlier file at all; an earlier file holding only the library's own settings key;
    // the library's key mixed with other keys, where only windowX is taken; and text that does not
    // parse, where open() still returns settings with no keys.
    const Row rows[] = {
        { "no earlier file", nullptr, {} },
        { "the library's settings in that place",
          "  <VALUE name=\"settings\">\n    <settings defaultWidth=\"1380\" defaultHeight=\"600\"/>\n  </VALUE>\n", {} },
        { "other keys beside the app's",
          "  <VALUE name=\"settings\" val=\"x\"/>\n  <VALUE name=\"colourScheme\" val=\"dark\"/>\n"
          "  <VALUE name=\"windowX\" val=\"7\"/>\n",
          { "windowX" } },
        { "not a settings file", "<<<", {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Each row starts with no files. Otherwise the app's file written by the previous row's
        // open() would make the once-only rule skip this row's earlier file.
        removeFiles();

        if (row.earlierValues != nullptr)
            writeEarlierFile (row.earlierValues);

        auto settings = StandaloneSettings::open();
        EXPECT_EQ (settings->getAllProperties().getAllKeys(), row.taken);
    }
}
