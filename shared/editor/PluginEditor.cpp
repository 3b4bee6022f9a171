#include "shared/editor/PluginEditor.h"

#include "shared/editor/PluginSliderControl.h"
#include "shared/editor/PluginToggleControl.h"

#include "shared/platform/WindowPosition.h"
#include "shared/platform/X11ErrorFilter.h"
#include "shared/processor/BoundedNumberParser.h"
#include "shared/processor/PluginProcessor.h"

namespace bv::pluginCore
{
PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p)
{
    // Before the editor has a window: from now on the framework's display connection carries
    // requests about windows the host may destroy at any time, and their errors must not reach
    // the host's handler.
    platform::X11ErrorFilter::attach();

    moveDetector = std::make_unique<PluginMoveDetector> (*this);
    evenScaleDisplayChanged (moveDetector.get(), moveDetector->onEvenScaleDisplay);
    moveDetector->addListener (this);

    // Settings text can be anything a user or another version wrote: a number out of range counts
    // as no check made yet.
    const auto& tree = settings->settingsTree;
    lastVersionCheck = BoundedNumberParser::parseMillisecondsSince1970 (tree.getProperty (SettingsIds::lastVersionCheck, "").toString());
    lastChangeLogTime = BoundedNumberParser::parseMillisecondsSince1970 (tree.getProperty (SettingsIds::lastChangeLogTime, "").toString());
    checkForUpdates = tree.getProperty (SettingsIds::checkForUpdates, "1").toString() == "1";

    setConstrainer (&constrainer);
    setResizable (true, false);

    cornerResizer = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*cornerResizer);
    cornerResizer->setAlwaysOnTop (true);

    editorListener = std::make_unique<PluginEditorListener> (*this);
    addComponentListener (editorListener.get());

    updateChecker = std::make_unique<UpdateChecker> (p);
    updateChecker->addListener (this);

    changeLogComponent.onClose = [this] { closeChangeLog(); };
    changeLogComponent.onProceedToDownloadPage = [this] { closeChangeLog(); };
    addChildComponent (changeLogComponent);
}

PluginEditor::~PluginEditor()
{
    removeComponentListener (editorListener.get());
    updateChecker->removeListener (this);
    juce::PopupMenu::dismissAllActiveMenus();

    // In the order of the members, from the last: the checker first, whose thread must be gone
    // before anything it reports to.
    updateChecker.reset();
    cornerResizer.reset();
    moveDetector.reset();
}

//==============================================================================
int PluginEditor::getResizerSize()
{
    return juce::roundToInt ((float) getHeight() * 0.05f);
}

void PluginEditor::focusLost (FocusChangeType)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

juce::String PluginEditor::parameterIdOf (juce::Component& component)
{
    // The host asks about the component under the mouse, which is a part of a control: the
    // nearest control around it names the parameter (a two-value slider its first one).
    if (auto* slider = component.findParentComponentOfClass<PluginSliderControl>())
        return slider->parameterIds.isEmpty() ? juce::String() : slider->parameterIds[0];

    if (auto* toggle = component.findParentComponentOfClass<PluginToggleControl>())
        return toggle->parameterId;

    // Tab buttons carry their parameter's identifier as their component identifier.
    return component.getComponentID();
}

int PluginEditor::getControlParameterIndex (juce::Component& component)
{
    const auto id = parameterIdOf (component);

    if (id.isEmpty())
        return -1;

    if (auto* parameter = processor.parameters.getParameter (id))
        return parameter->getParameterIndex();

    return -1;
}

//==============================================================================
void PluginEditor::closeChangeLog()
{
    changeLogComponent.setVisible (false);

    for (auto* child : getChildren())
        child->setEnabled (true);
}

void PluginEditor::versionInfoDownloaded (UpdateChecker* checker, bool newVersionAvailable, juce::int64 releaseDate)
{
    const auto now = juce::Time::currentTimeMillis();

    if (newVersionAvailable)
    {
        const auto nowAgain = juce::Time::currentTimeMillis();

        // A fresh release shows its change log at once; otherwise at most once a week. The time
        // of the change log is recorded once one was shown (see changeLogDownloaded), so a fetch
        // that fails does not hide the next one for a week.
        if (nowAgain < releaseDate + oneDayMilliseconds || nowAgain > lastChangeLogTime + oneWeekMilliseconds)
        {
            checker->waitForThreadToExit (50);
            checker->changeLogMode = true;
            checker->startThread (juce::Thread::Priority::normal);
        }
    }

    settings->settingsTree.setProperty (SettingsIds::lastVersionCheck, juce::String (now), nullptr);
}

void PluginEditor::changeLogDownloaded (UpdateChecker*, juce::String changeLog)
{
    if (changeLog.isEmpty())
        return;

    changeLogComponent.displayText.setText (changeLog);
    changeLogComponent.toFront (true);
    changeLogComponent.setVisible (true);

    for (auto* child : getChildren())
        child->setEnabled (false);

    changeLogComponent.setEnabled (true);

    settings->settingsTree.setProperty (SettingsIds::lastChangeLogTime, juce::String (juce::Time::currentTimeMillis()), nullptr);
}

void PluginEditor::hostActiveStateChanged (PluginMoveDetector*, bool hostBecameInactive)
{
    if (hostBecameInactive)
        juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::pluginMoved (PluginMoveDetector*)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::evenScaleDisplayChanged (PluginMoveDetector*, bool) {}

//==============================================================================
void PluginEditor::PluginEditorListener::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        editor.editorMovedOrResized();
}

void PluginEditor::editorMovedOrResized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The look remembers which editor the size came from, so closing this one never leaves its
    // size behind for the editors still open.
    if (auto* look = dynamic_cast<LookAndFeel*> (&getLookAndFeel()))
        look->setEditorSize (*this, w, h);

    changeLogComponent.setBounds (0, 0, w, h);

    // The display that holds the editor's top-left on screen (or the nearest one). Without any
    // display known the size stays as it is.
    const auto screenPosition = platform::WindowPosition::screenPositionOf (*this);

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screenPosition))
    {
        const auto displayWidth = display->userArea.getWidth();
        const auto displayHeight = display->userArea.getHeight();
        const auto ratio = getFixedAspectRatio();

        if (auto* c = getConstrainer())
        {
            c->setMaximumSize (displayWidth, displayHeight - 90);
            c->setFixedAspectRatio (ratio);
        }

        if (w > displayWidth)
        {
            const auto newWidth = juce::jmax (displayWidth - 10, 0);
            setBounds (getX(), getY(), newWidth, juce::roundToInt (newWidth / ratio));
            return;
        }

        if (h > displayHeight)
        {
            const auto newHeight = juce::jmax (displayHeight - 100, 0);
            setBounds (getX(), getY(), juce::roundToInt (ratio * newHeight), newHeight);
            return;
        }
    }

    juce::PopupMenu::dismissAllActiveMenus();

    bool draggedByTheUser = false;

    if (cornerResizer != nullptr)
    {
        // Asked before the resizer moves: a resize made by dragging it leaves the pointer over it.
        draggedByTheUser = cornerResizer->isMouseOverOrDragging();
        const auto side = getResizerSize();
        cornerResizer->setBounds (w - side, h - side, side, side);
    }

    processor.editorWidth = w;
    processor.editorHeight = h;

    // Only the user's own resizing sets the size of editors opened later; a host's does not.
    if (draggedByTheUser)
    {
        processor.settings->settingsTree.setProperty ("defaultWidth", juce::String (w), nullptr);
        processor.settings->settingsTree.setProperty ("defaultHeight", juce::String (h), nullptr);
    }
}
} // namespace bv::pluginCore
