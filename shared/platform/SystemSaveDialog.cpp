#include "SystemSaveDialog.h"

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
#endif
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

std::unique_ptr<juce::FileChooser> SystemSaveDialog::launch (const juce::String& title, const juce::File& folder,
                                                             const juce::String& proposedName, const juce::String& filePattern,
                                                             int flags, std::function<void (const juce::FileChooser&)> onClosed)
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework has started the dialog program once launchAsync returns.
    const ScopedWorkingDirectory keepWorkingDirectory;
   #endif

    auto chooser = std::make_unique<juce::FileChooser> (title, getStartingFile (folder, proposedName), filePattern, true);

    chooser->launchAsync (flags, std::move (onClosed));
    return chooser;
}
} // namespace bv::platform
