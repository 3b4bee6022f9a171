#include "effect/editor/VornStandaloneApp.h"

#include "shared/processor/StandaloneSettings.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace bv::Vorn
{
VornStandaloneApp::VornStandaloneApp() = default;
VornStandaloneApp::~VornStandaloneApp() = default;

const juce::String VornStandaloneApp::getApplicationName() { return BV_PLUGIN_NAME; }
const juce::String VornStandaloneApp::getApplicationVersion() { return BV_PLUGIN_VERSION; }
bool VornStandaloneApp::moreThanOneInstanceAllowed() { return true; }
void VornStandaloneApp::anotherInstanceStarted (const juce::String&) {}

std::unique_ptr<juce::StandaloneFilterWindow> VornStandaloneApp::createWindow (juce::PropertySet& settings)
{
    auto window = std::make_unique<juce::StandaloneFilterWindow> (
        BV_PLUGIN_NAME, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        &settings, false);

    // The native window that was asked for every step of the build goes; the new one starts at the
    // window's final bounds, and what the window manager reports late about the old one reaches
    // nothing.
    window->removeFromDesktop();
    window->addToDesktop();
    return window;
}

void VornStandaloneApp::initialise (const juce::String&)
{
    settings = pluginCore::StandaloneSettings::open();
    mainWindow = createWindow (*settings);
    mainWindow->setVisible (true);
}

void VornStandaloneApp::shutdown()
{
    // The window writes its place, and the plug-in holder the audio device, as they go.
    mainWindow = nullptr;
    settings->saveIfNeeded();
}

void VornStandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}
} // namespace bv::Vorn

// The Standalone target's application (it is built with JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP).
juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new bv::Vorn::VornStandaloneApp();
}
