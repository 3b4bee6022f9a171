// The one main of the test binaries: starts the framework without a window and keeps every file a
// test writes inside one temporary folder, removed at the end.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
void pointHomeFoldersAt (const juce::File& root)
{
    const auto set = [&root] (const char* variable, const char* child)
    {
        const auto folder = root.getChildFile (child);
        folder.createDirectory();
        setenv (variable, folder.getFullPathName().toRawUTF8(), 1);
    };

    set ("HOME", "home");
    set ("XDG_DATA_HOME", "home/.local/share");
    set ("XDG_CONFIG_HOME", "home/.config");
    set ("BELVIK_SYSTEM_DATA_DIR", "system");
}
} // namespace

int main (int argc, char** argv)
{
    const auto root = juce::File::createTempFile ("vorn-tests");
    root.createDirectory();
    pointHomeFoldersAt (root);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    root.deleteRecursively();
    return result;
}
