#pragma once

#include "shared/editor/PluginMoveDetector.h"
#include "shared/editor/SharedDefaultLookAndFeel.h"
#include "shared/editor/UpdateChangeLogComponent.h"
#include "shared/editor/UpdateChecker.h"

#include "shared/platform/QueuedXEventDispatcher.h"

#include "shared/processor/PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace bv::pluginCore
{
class PluginProcessor;

/** The editor base of the maker's plug-ins. A product editor derives from it, gives its size rules
    and builds its panels on top. The base holds what every editor shares: the library
    look-and-feel, the settings, the change-log window, the update checker, the window-move
    watcher and a corner resizer with the editor's own constrainer; it keeps the window on its
    display and remembers the window size in the processor (and, when the user drags the corner,
    in the settings).

    Message thread only; the processor outlives the editor. */
class PluginEditor : public juce::AudioProcessorEditor,
                     private UpdateChecker::Listener,
                     private PluginMoveDetector::Listener
{
public:
    struct SizeLimits
    {
        int minimumWidth, minimumHeight, maximumWidth, maximumHeight;
    };

    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    /** The smallest and largest size the editor may take. */
    virtual SizeLimits getSizeLimits() = 0;

    /** The editor's width divided by its height. */
    virtual double getFixedAspectRatio() = 0;

    /** The side of the square corner resizer: 5 % of the editor's height. */
    virtual int getResizerSize();

    void focusLost (FocusChangeType cause) override;
    int getControlParameterIndex (juce::Component& component) override;

    //==============================================================================
    juce::SharedResourcePointer<SharedDefaultLookAndFeel> sharedLookAndFeel;

    /** Keeps the window on its display and remembers its size. */
    class PluginEditorListener : public juce::ComponentListener
    {
    public:
        explicit PluginEditorListener (PluginEditor& owner) : editor (owner) {}
        void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    private:
        PluginEditor& editor;
    };

    std::unique_ptr<PluginEditorListener> editorListener;
    juce::SharedResourcePointer<PluginSettings> settings;
    PluginProcessor& processor;
    UpdateChangeLogComponent changeLogComponent;
    std::unique_ptr<PluginMoveDetector> moveDetector;

    /** Has the framework handle X events that a request made outside its own event handling
        (the move watch's, for one) left in Xlib's queue, so that a window closing over the editor
        gets it painted again at once. */
    platform::QueuedXEventDispatcher queuedXEvents { *this };
    std::unique_ptr<juce::ResizableCornerComponent> cornerResizer;
    juce::ComponentBoundsConstrainer constrainer;
    std::unique_ptr<UpdateChecker> updateChecker;

    /** Read from the settings once, at construction. */
    bool checkForUpdates = true;
    juce::int64 lastVersionCheck = 0;
    juce::int64 lastChangeLogTime = 0;

    static constexpr juce::int64 oneDayMilliseconds = 86400000;
    static constexpr juce::int64 oneWeekMilliseconds = 604800000;

protected:
    void versionInfoDownloaded (UpdateChecker* checker, bool newVersionAvailable, juce::int64 releaseDate) override;
    void changeLogDownloaded (UpdateChecker* checker, juce::String changeLog) override;
    void hostActiveStateChanged (PluginMoveDetector* detector, bool hostBecameInactive) override;
    void pluginMoved (PluginMoveDetector* detector) override;
    void evenScaleDisplayChanged (PluginMoveDetector* detector, bool onEvenScale) override;

private:
    void editorMovedOrResized();
    void closeChangeLog();

    /** The identifier of the parameter a component stands for, or an empty text. */
    static juce::String parameterIdOf (juce::Component& component);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
} // namespace bv::pluginCore
