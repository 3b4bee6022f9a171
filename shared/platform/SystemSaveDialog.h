#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace bv::platform
{
/** Opens the framework's save dialog, the desktop's own where there is one, in a folder and with
    a name already in its name field.

    On Linux the framework runs a dialog program (zenity or kdialog). It takes zenity's starting
    name from the starting file's own name, so a folder handed to it as the start fills the name
    field with that folder's name, and it moves the whole process's working directory into the
    starting folder before it starts the program (which opens there). Inside a host that would move
    the host's working directory for good. So the dialog starts from the folder's child under the
    proposed name, and the working directory goes back to where it was as soon as the program has
    started. Elsewhere the framework's dialog starts from the folder as it is.

    Where the desktop has no dialog program, the framework shows a dialog of its own; that one
    starts with the keyboard focus in its name field, the proposed name selected, so that a name
    typed at once replaces it.

    On Linux the dialog program is a child of the process. The framework kills it when the
    dialog is deleted while it runs, but leaves its exit uncollected, so it would stay behind as
    a zombie until the host quits; this dialog hands it to the ChildReaper then.

    Message thread only. */
class SystemSaveDialog
{
public:
    /** Creates the dialog and launches it asynchronously with the framework's flags; the callback
        gets the dialog when it closes (not when the dialog is deleted before). An empty proposed
        name leaves the choice of name to the dialog. */
    static std::unique_ptr<SystemSaveDialog> launch (const juce::String& title, const juce::File& folder,
                                                     const juce::String& proposedName, const juce::String& filePattern,
                                                     int flags, std::function<void (const juce::FileChooser&)> onClosed);

    /** Closes the dialog if it is still open, without calling back; a dialog program that still
        runs is ended, and its exit collected once it has gone. */
    ~SystemSaveDialog();

    /** The file the dialog starts from: the folder's child under the proposed name, unless there
        is none or a folder of that name would be entered instead (Linux); the folder elsewhere. */
    static juce::File getStartingFile (const juce::File& folder, const juce::String& proposedName);

private:
    SystemSaveDialog (const juce::String& title, const juce::File& startingFile, const juce::String& filePattern);

    std::unique_ptr<juce::FileChooser> chooser;
    /** The programs the framework started for the dialog (its dialog program, on Linux). */
    std::vector<int> startedPrograms;
    bool closed = false;

    JUCE_DECLARE_NON_COPYABLE (SystemSaveDialog)
};
} // namespace bv::platform
