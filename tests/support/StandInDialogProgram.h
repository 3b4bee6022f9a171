#pragma once

#include <juce_core/juce_core.h>

namespace vorn::test
{
/** Stands in for the desktop's dialog program while it lives: a script named zenity on PATH that
    notes its arguments and the folder it was started in, then either ends at once with no answer
    (as a cancelled dialog does) or stays until it is ended; or no dialog program at all, so that
    the framework shows its own dialog. The process's PATH, KDE_FULL_SESSION (which would pick
    kdialog) and working directory are put back at the end.

    The framework decides once per process whether there is a dialog program, on its first dialog:
    a test meets this one only when nothing before it in the process opened a dialog. */
class StandInDialogProgram
{
public:
    enum class Behaviour
    {
        missing,
        endsWithoutAnswer,
        staysUntilEnded
    };

    explicit StandInDialogProgram (Behaviour behaviour);

    /** Whether the framework's dialogs in this process go to a dialog program. */
    static bool isInUse();
    ~StandInDialogProgram();

    /** Whether the program has started since the last forget(). */
    bool hasStarted() const;

    /** The arguments the program was started with, one per entry. */
    juce::StringArray getArguments() const;

    /** The folder the program was started in. */
    juce::File getWorkingDirectory() const;

    /** Whether the program is still running (a program that ended but was not waited for counts
        as ended). */
    bool isRunning() const;

    /** Whether the program has ended and its parent has collected its exit: it is no zombie. */
    bool hasBeenCollected() const;

    /** Forgets the last start, so that the next one can be told apart. */
    void forget();

private:
    juce::File folder;
    juce::String previousPath, previousKdeSession;
    bool hadKdeSession = false;
    juce::File previousWorkingDirectory;

    JUCE_DECLARE_NON_COPYABLE (StandInDialogProgram)
};
} // namespace vorn::test
