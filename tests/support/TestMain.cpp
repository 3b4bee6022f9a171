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
    // A test that runs in a new process of this binary (a death test in the "threadsafe" style)
    // works in the folder of the run that started it, which removes it; such a process ends
    // without returning here.
    constexpr auto rootVariable = "VORN_TEST_ROOT";
    const auto inherited = juce::SystemStats::getEnvironmentVariable (rootVariable, {});
    const auto ownsRoot = inherited.isEmpty();
    const auto root = ownsRoot ? juce::File::createTempFile ("vorn-tests") : juce::File (inherited);

    if (ownsRoot)
    {
        root.createDirectory();
        pointHomeFoldersAt (root);
        setenv (rootVariable, root.getFullPathName().toRawUTF8(), 1);
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    if (ownsRoot)
        root.deleteRecursively();

    return result;
}
