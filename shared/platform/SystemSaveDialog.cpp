#include "SystemSaveDialog.h"

#include "ChildReaper.h"

#include <algorithm>
#include <cerrno>
#include <string>

#if JUCE_LINUX || JUCE_BSD
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace bv::platform
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
    /** Puts the process's working directory back where it was when this was made. It is held open
        rather than by its path, so it comes back even if it was renamed or its path cannot be
        read. */
    class ScopedWorkingDirectory
    {
    public:
        ScopedWorkingDirectory()
        {
           #ifdef O_PATH
            folder = ::open (".", O_PATH | O_DIRECTORY | O_CLOEXEC);
           #else
            folder = ::open (".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
           #endif
        }

        ~ScopedWorkingDirectory()
        {
            if (folder < 0)
                return;

            [[maybe_unused]] const int result = ::fchdir (folder);
            ::close (folder);
        }

    private:
        int folder = -1;

        JUCE_DECLARE_NON_COPYABLE (ScopedWorkingDirectory)
    };

    /** The children that the calling thread has started and that have not been collected yet,
        running or ended, as Linux lists them; none where the system lists no children. */
    std::vector<int> childrenOfThisThread()
    {
        std::vector<int> children;
        const int file = ::open ("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);

        if (file < 0)
            return children;

        std::string text;
        char buffer[256];

        for (;;)
        {
            const auto numRead = ::read (file, buffer, sizeof (buffer));

            if (numRead > 0)
                text.append (buffer, (size_t) numRead);
            else if (numRead == 0 || errno != EINTR)
                break;
        }

        ::close (file);

        for (const auto& pid : juce::StringArray::fromTokens (juce::String (text), false))
            if (pid.getIntValue() > 0)
                children.push_back (pid.getIntValue());

        return children;
    }
#endif

    juce::FileBrowserComponent* findBrowser (juce::Component& c)
    {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (&c))
            return browser;

        for (auto* child : c.getChildren())
            if (auto* browser = findBrowser (*child))
                return browser;

        return nullptr;
    }

    /** The framework's own dialog takes the keyboard focus for its window, when it opens and
        whenever the window system hands the window the focus later: what is typed reaches no
        field, and Return presses Save with the proposed name. A window that declines the focus
        passes it to the first field in its focus order, which the file name field becomes; the
        field selects its text when it gets the focus. */
    void focusNameField (juce::FileChooserDialogBox& dialog)
    {
        auto* browser = findBrowser (dialog);

        if (browser == nullptr)
            return;

        for (auto* child : browser->getChildren())
        {
            if (auto* nameField = dynamic_cast<juce::TextEditor*> (child); nameField != nullptr && ! nameField->isReadOnly())
            {
                nameField->setExplicitFocusOrder (1);
                dialog.setWantsKeyboardFocus (false);
                dialog.grabKeyboardFocus();
                return;
            }
        }
    }
} // namespace

juce::File SystemSaveDialog::getStartingFile (const juce::File& folder, const juce::String& proposedName)
{
   #if JUCE_LINUX || JUCE_BSD
    const auto named = folder.getChildFile (proposedName);

    // A name that leads out of the folder ("..", a path) proposes nothing.
    if (proposedName.trim().isNotEmpty() && named.getParentDirectory() == folder && ! named.isDirectory())
        return named;
   #else
    juce::ignoreUnused (proposedName);
   #endif

    return folder;
}

SystemSaveDialog::SystemSaveDialog (const juce::String& title, const juce::File& startingFile, const juce::String& filePattern)
    : chooser (std::make_unique<juce::FileChooser> (title, startingFile, filePattern, true))
{
}

SystemSaveDialog::~SystemSaveDialog()
{
    // The framework kills a dialog program that still runs, but never collects it.
    chooser = nullptr;

    // Once the dialog has called back, the framework has waited for its program's end.
    if (! closed)
        for (const auto program : startedPrograms)
            ChildReaper::adopt (program);
}

std::unique_ptr<SystemSaveDialog> SystemSaveDialog::launch (const juce::String& title, const juce::File& folder,
                                                            const juce::String& proposedName, const juce::String& filePattern,
                                                            int flags, std::function<void (const juce::FileChooser&)> onClosed)
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework has started the dialog program once launchAsync returns, from this thread;
    // the programs it asks before whether there is a dialog program have been collected by then.
    const ScopedWorkingDirectory keepWorkingDirectory;
    const auto childrenBefore = childrenOfThisThread();
   #endif

    std::unique_ptr<SystemSaveDialog> dialog (new SystemSaveDialog (title, getStartingFile (folder, proposedName), filePattern));

    dialog->chooser->launchAsync (flags, [owner = dialog.get(), callback = std::move (onClosed)] (const juce::FileChooser& fc)
    {
        // The callback may delete the dialog.
        owner->closed = true;
        callback (fc);
    });

   #if JUCE_LINUX || JUCE_BSD
    for (const auto child : childrenOfThisThread())
        if (std::find (childrenBefore.begin(), childrenBefore.end(), child) == childrenBefore.end())
            dialog->startedPrograms.push_back (child);
   #endif

    // Where the desktop has no dialog program, the framework's own dialog is the modal window now.
    if (auto* modalDialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
        focusNameField (*modalDialog);

    return dialog;
}
} // namespace bv::platform
