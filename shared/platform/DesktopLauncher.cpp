#include "DesktopLauncher.h"

#include "ChildReaper.h"
#include "FileChecks.h"
#include "SystemFolders.h"

#include <csignal>
#include <spawn.h>
#include <string>

extern char** environ;

namespace bv::platform
{
namespace
{
    DesktopLauncher::ScopedOverride* currentOverride = nullptr;

    bool isInsideFolder (const juce::String& canonicalChild, const juce::File& root)
    {
        const auto canonicalRoot = canonicalPath (root);

        return canonicalRoot.isNotEmpty()
            && canonicalChild.startsWith (canonicalRoot + "/")
            && canonicalChild.length() > canonicalRoot.length() + 1;
    }
} // namespace

//==============================================================================
DesktopLauncher::ScopedOverride::ScopedOverride (Runner r)
    : runner (std::move (r)), previous (currentOverride)
{
    currentOverride = this;
}

DesktopLauncher::ScopedOverride::~ScopedOverride()
{
    currentOverride = previous;
}

//==============================================================================
bool DesktopLauncher::isAcceptedWebAddress (const juce::URL& address)
{
    const auto text = address.toString (true);
    const auto scheme = address.getScheme().toLowerCase();

    if ((scheme != "http" && scheme != "https") || address.getDomain().isEmpty())
        return false;

    // A well-formed address has its blanks and control characters percent-encoded; one that
    // carries them raw was not built by us.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7f)
            return false;

    return true;
}

bool DesktopLauncher::isAcceptedFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    // Resolving links first keeps a link inside our folder from leading anywhere else.
    const auto canonical = canonicalPath (folder);

    return canonical.isNotEmpty()
        && (isInsideFolder (canonical, getUserApplicationDataFolder().getChildFile ("Belvik"))
            || isInsideFolder (canonical, getSystemApplicationDataFolder().getChildFile ("Belvik")));
}

bool DesktopLauncher::openWebAddress (const juce::URL& address)
{
    return isAcceptedWebAddress (address) && run (address.toString (true));
}

bool DesktopLauncher::revealFolder (const juce::File& folder)
{
    return isAcceptedFolder (folder) && run (canonicalPath (folder));
}

bool DesktopLauncher::run (const juce::String& argument)
{
    if (currentOverride != nullptr)
        return currentOverride->runner != nullptr && currentOverride->runner (argument);

    return spawnOpener (argument);
}

bool DesktopLauncher::spawnOpener (const juce::String& argument)
{
    std::string program ("xdg-open");
    std::string onlyArgument (argument.toStdString());
    char* argv[] = { program.data(), onlyArgument.data(), nullptr };

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t fileActions;

    if (posix_spawnattr_init (&attributes) != 0)
        return false;

    if (posix_spawn_file_actions_init (&fileActions) != 0)
    {
        posix_spawnattr_destroy (&attributes);
        return false;
    }

    // The host may block or ignore signals; the opener and the browser it starts get the
    // defaults, and a session of their own, so that nothing the host does to its process group
    // (or its terminal) reaches them.
    sigset_t noSignals, allSignals;
    sigemptyset (&noSignals);
    sigfillset (&allSignals);
    sigdelset (&allSignals, SIGKILL);
    sigdelset (&allSignals, SIGSTOP);

    bool ready = posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0
              && posix_spawnattr_setsigmask (&attributes, &noSignals) == 0
              && posix_spawnattr_setsigdefault (&attributes, &allSignals) == 0
              // The host's files, sockets and pipes stay with the host.
              && posix_spawn_file_actions_addclosefrom_np (&fileActions, 3) == 0;

    pid_t child = 0;

    // posix_spawnp looks the program up on PATH itself; a missing xdg-open comes back as an error
    // here, with nothing written anywhere.
    if (ready)
        ready = posix_spawnp (&child, program.c_str(), &fileActions, &attributes, argv, environ) == 0;

    posix_spawn_file_actions_destroy (&fileActions);
    posix_spawnattr_destroy (&attributes);

    if (ready)
        ChildReaper::adopt (child);

    return ready;
}
} // namespace bv::platform
