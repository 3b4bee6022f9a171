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
    framework's default app runs it, with two differences. Its settings live in a file of its own
    in the user settings folder (pluginCore::StandaloneSettings), and its window is made so that
    it reopens at the size it closed at, however late the window manager answers (createWindow).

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
        not shown yet.

        The framework builds the window in steps, each of which the window system is asked for:
        its content with a thin border at the screen's top-left, then its place, then the wider
        border of a resizable window. A window manager that carries these out late reports an
        earlier step as the window's geometry; the window takes it, and the editor inside shrinks
        to the smaller content, for good: its state keeps the smaller size. So once it is built,
        the window gets a new native window, made at its final place and size in one go. */
    static std::unique_ptr<juce::StandaloneFilterWindow> createWindow (juce::PropertySet& settings);

private:
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornStandaloneApp)
};
} // namespace bv::Vorn
