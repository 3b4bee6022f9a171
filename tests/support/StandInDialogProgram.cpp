/*
 * Puts a script named zenity at the front of PATH, or leaves PATH with only an empty folder, for
 * the lifetime of the object. It then reads back, through files the script wrote, its arguments,
 * its working directory and its pid. The constructor saves PATH, KDE_FULL_SESSION and the working
 * directory. The destructor kills a script that is still running, restores what was saved and
 * deletes the folder. The status queries read the pid file and look the process up in /proc, and
 * forget() deletes the records so that a later start can be told apart.
 */
#include "StandInDialogProgram.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <csignal>

namespace vorn::test
{
StandInDialogProgram::StandInDialogProgram (Behaviour behaviour)
    : folder (juce::File::createTempFile ("dialog-program")),
      previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {})),
      previousKdeSession (juce::SystemStats::getEnvironmentVariable ("KDE_FULL_SESSION", {})),
      hadKdeSession (std::getenv ("KDE_FULL_SESSION") != nullptr),
      previousWorkingDirectory (juce::File::getCurrentWorkingDirectory())
{
    folder.createDirectory();

    // Without one, PATH holds only this empty folder: no program of any name is found.
    if (behaviour == Behaviour::missing)
    {
        setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("KDE_FULL_SESSION");
        return;
    }

    // The pid is written last: once it is there, the rest is too. exec keeps the pid for sleep.
    const auto record = [this] (const char* name) { return folder.getChildFile (name).getFullPathName().quoted ('\''); };
    const auto script = folder.getChildFile ("zenity");
    script.replaceWithText ("#!/bin/sh\n"
                            "printf '%s\\n' \"$@\" > " + record ("arguments") + "\n"
                            "pwd -P > " + record ("cwd") + "\n"
                            "echo $$ > " + record ("pid.tmp") + " && mv " + record ("pid.tmp") + " " + record ("pid") + "\n"
                            + (behaviour == Behaviour::staysUntilEnded ? "exec sleep 600\n" : "exit 0\n"),
                            false, false, "\n");
    script.setExecutePermission (true);

    // The folder comes first, so this zenity is found before any installed one.
    setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    unsetenv ("KDE_FULL_SESSION");
}

StandInDialogProgram::~StandInDialogProgram()
{
    if (isRunning())
        ::kill (folder.getChildFile ("pid").loadFileAsString().trim().getIntValue(), SIGKILL);

    setenv ("PATH", previousPath.toRawUTF8(), 1);

    // A variable that was unset before stays unset: the constructor removed it, and it is set
    // again only if it existed.
    if (hadKdeSession)
        setenv ("KDE_FULL_SESSION", previousKdeSession.toRawUTF8(), 1);

    previousWorkingDirectory.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
}

bool StandInDialogProgram::isInUse()
{
    return juce::FileChooser::isPlatformDialogAvailable();
}

bool StandInDialogProgram::hasStarted() const
{
    return folder.getChildFile ("pid").existsAsFile();
}

juce::StringArray StandInDialogProgram::getArguments() const
{
    juce::StringArray lines;
    lines.addLines (folder.getChildFile ("arguments").loadFileAsString());
    // With no arguments the script still prints one empty line; removing empty strings turns that
    // into an empty array. An argument that was itself empty is dropped as well.
    lines.removeEmptyStrings();
    return lines;
}

juce::File StandInDialogProgram::getWorkingDirectory() const
{
    // pwd -P wrote the physical path with links resolved, followed by a newline that trim removes.
    return juce::File (folder.getChildFile ("cwd").loadFileAsString().trim());
}

bool StandInDialogProgram::isRunning() const
{
    if (! hasStarted())
        return false;

    // /proc/<pid>/stat: "pid (name) state ..."; a zombie (Z) has ended.
    const auto pid = folder.getChildFile ("pid").loadFileAsString().trim();
    const auto stat = juce::File ("/proc/" + pid + "/stat").loadFileAsString();
    // Takes the text after the last ")", because the name in brackets may itself contain spaces or
    // ")". Its first character is the state, so "1234 (sleep) S 1 ..." gives "S".
    const auto state = stat.fromLastOccurrenceOf (")", false, false).trim().substring (0, 1);
    // An empty state means /proc had no such file, so the process is gone; X and Z mean it has
    // ended.
    return state.isNotEmpty() && state != "Z" && state != "X";
}

bool StandInDialogProgram::hasBeenCollected() const
{
    // A collected process is gone from /proc; a zombie is still there.
    const auto pid = folder.getChildFile ("pid").loadFileAsString().trim();
    // Without a pid file the result is false, since the program never started.
    return hasStarted() && ! juce::File ("/proc/" + pid).exists();
}

void StandInDialogProgram::forget()
{
    for (const auto* name : { "arguments", "cwd", "pid" })
        folder.getChildFile (name).deleteFile();
}
} // namespace vorn::test
