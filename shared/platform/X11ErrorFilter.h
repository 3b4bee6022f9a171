#pragma once

namespace bv::platform
{
/** Keeps the X errors of the framework's own display connection away from the process's X error
    handler, which inside a host is the host's. GTK's handler, which Ardour leaves installed, ends
    the whole process on any error it did not ask for, and a request of ours about a window the host
    has just destroyed (the editor's parent) makes one; the framework installs a handler of its own
    only in a standalone application.

    From the moment it is attached until the framework closes the connection, that connection's
    errors are dropped (and logged in debug builds); errors on any other connection go on to the
    handler that was installed before. Xlib has one error handler per
    process, so the filter goes on top of whatever is installed when it is attached, and comes off
    just before the framework closes its connection, but only while it is still the one installed.
    When a handler was installed after it, that handler may call it later: the filter then stays
    where it is, passes every error on, and keeps this binary loaded until the process ends, since a
    call into an unloaded binary would crash the host. Each of our binaries (the VST3 and the LV2 in
    one host) has its own copy of the framework, with its own connection and its own filter; filters
    chain like any other handlers, in whatever order they come off.

    Does nothing in a standalone application, where the framework's own handlers are in place. */
class X11ErrorFilter
{
public:
    /** Puts the filter in place for the framework's display connection, if that is open, until the
        framework shuts down and closes it. Does nothing when it is already in place for it. Call it
        before the plug-in makes its first window on the connection (in a plug-in the framework's
        message thread has opened it by then); not on the audio thread. */
    static void attach();
};
} // namespace bv::platform
