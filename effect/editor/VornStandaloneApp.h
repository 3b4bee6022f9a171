#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{
class StandaloneFilterWindow;
}

namespace bv::Vorn
{
/** Vorn's Standalone app: the framework's own Standalone window around the plug-in, as the
    framework's default app runs it, but with its settings in a file of its own in the user
    settings folder (pluginCore::StandaloneSettings).

    The Standalone target names it as its application (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP). */
class VornStandaloneApp : public juce::JUCEApplication
{
public:
    VornStandaloneApp();
    ~VornStandaloneApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** The framework's Standalone window on the given settings, at the place and size they hold,
        not shown yet. */
    static std::unique_ptr<juce::StandaloneFilterWindow> createWindow (juce::PropertySet& settings);

private:
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornStandaloneApp)
};
} // namespace bv::Vorn
