/*
 * Hosts a VST3 plug-in view in a desktop window on Linux, acting as the view's IPlugFrame and
 * Linux IRunLoop. attach hands the window's X handle to the view and installs this object as its
 * frame. resizeView and setSizeWithoutAsking keep the window size and the view's onSize in step,
 * and resizeView also logs each request. The run-loop side keeps a map from file descriptor to
 * handlers: one JUCE event-loop callback per descriptor is registered when its first handler
 * arrives and dropped when its last one leaves.
 */
#include "Vst3HostWindow.h"

#include <algorithm>

namespace vorn::test
{
const juce::Colour Vst3HostWindow::hostColour { 0xffff00ff };

Vst3HostWindow::Vst3HostWindow (juce::Point<int> screenPosition)
{
    window.setOpaque (true);
    // The 100 by 100 size only lasts until attach, which replaces it with the view's own size when
    // getSize succeeds.
    window.setBounds (screenPosition.x, screenPosition.y, 100, 100);
    // Putting the component on the desktop gives it the native window whose handle attach passes
    // to the view.
    window.addToDesktop (0);
    window.setVisible (true);
}

Vst3HostWindow::~Vst3HostWindow()
{
    // Detaching first lets the view's removed() run while the X window it is embedded in still
    // exists.
    detach();
    window.removeFromDesktop();

    // Descriptors whose handlers never unregistered still have an event-loop callback that
    // captures this, so they are dropped before the object goes.
    for (const auto& entry : handlers)
        juce::LinuxEventLoop::unregisterFdCallback (entry.first);
}

bool Vst3HostWindow::attach (Steinberg::IPlugView& viewToAttach)
{
    // Only X11 embedding is offered, so a view that can't embed into an X window ID is refused
    // before anything changes.
    if (viewToAttach.isPlatformTypeSupported (Steinberg::kPlatformTypeX11EmbedWindowID) != Steinberg::kResultTrue)
        return false;

    Steinberg::ViewRect size;

    // If the view reports no size, the window keeps its current size.
    if (viewToAttach.getSize (&size) == Steinberg::kResultOk)
        window.setSize (size.getWidth(), size.getHeight());

    // The frame is set before attached() so the view can already call resizeView during
    // attachment, which accepts only the view stored here.
    view = &viewToAttach;
    view->setFrame (this);

    if (view->attached (window.getWindowHandle(), Steinberg::kPlatformTypeX11EmbedWindowID) != Steinberg::kResultOk)
    {
        // On refusal both links are undone, so a later detach does nothing and the view keeps no
        // frame pointer.
        view->setFrame (nullptr);
        view = nullptr;
        return false;
    }

    return true;
}

void Vst3HostWindow::detach()
{
    // Returns at once when nothing is attached, so the destructor may run after an explicit
    // detach.
    if (view == nullptr)
        return;

    view->removed();
    view->setFrame (nullptr);
    view = nullptr;
}

void Vst3HostWindow::setSizeWithoutAsking (int width, int height)
{
    window.setSize (width, height);

    if (view != nullptr)
    {
        // The rect is in window-local coordinates, starting at 0, 0.
        Steinberg::ViewRect size { 0, 0, width, height };
        view->onSize (&size);
    }
}

Steinberg::tresult PLUGIN_API Vst3HostWindow::resizeView (Steinberg::IPlugView* requester, Steinberg::ViewRect* newSize)
{
    if (requester == nullptr || requester != view || newSize == nullptr)
        return Steinberg::kInvalidArgument;

    // Recorded in arrival order: requests for 400x300 and then 500x300 leave resizeRequests
    // holding those two points.
    resizeRequests.emplace_back (newSize->getWidth(), newSize->getHeight());
    window.setSize (newSize->getWidth(), newSize->getHeight());
    // The same rect is echoed back to the view as the size now in effect.
    view->onSize (newSize);
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API Vst3HostWindow::registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                                    Steinberg::Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return Steinberg::kInvalidArgument;

    // operator[] creates an empty list for a new descriptor, which is how a first registration is
    // detected below.
    auto& forFd = handlers[fd];

    if (forFd.empty())
    {
        // One event-loop callback per descriptor fans out to every handler registered on it.
        juce::LinuxEventLoop::registerFdCallback (fd, [this] (int readyFd)
        {
            // A handler may unregister itself while it runs.
            const auto toCall = handlers[readyFd];

            for (auto* h : toCall)
                h->onFDIsSet (readyFd);
        });
    }

    // A handler registered twice on one descriptor is called twice per event, and
    // unregisterEventHandler removes every copy.
    forFd.push_back (handler);
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API Vst3HostWindow::unregisterEventHandler (Steinberg::Linux::IEventHandler* handler)
{
    if (handler == nullptr)
        return Steinberg::kInvalidArgument;

    // A handler isn't tied to one descriptor, so the lists of all descriptors are scanned.
    for (auto it = handlers.begin(); it != handlers.end();)
    {
        auto& forFd = it->second;
        forFd.erase (std::remove (forFd.begin(), forFd.end(), handler), forFd.end());

        // Once a descriptor has no handlers left, its event-loop callback goes too, so a later
        // registration on it registers afresh.
        if (forFd.empty())
        {
            juce::LinuxEventLoop::unregisterFdCallback (it->first);
            it = handlers.erase (it);
        }
        else
        {
            ++it;
        }
    }

    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API Vst3HostWindow::registerTimer (Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval)
{
    // Timer registration keeps nothing and reports kNotImplemented.
    return Steinberg::kNotImplemented;
}

Steinberg::tresult PLUGIN_API Vst3HostWindow::unregisterTimer (Steinberg::Linux::ITimerHandler*)
{
    return Steinberg::kNotImplemented;
}

Steinberg::tresult PLUGIN_API Vst3HostWindow::queryInterface (const Steinberg::TUID queried, void** object)
{
    // IPlugFrame and FUnknown both resolve to the IPlugFrame base, and no reference is counted,
    // since addRef and release just return 1.
    if (Steinberg::FUnknownPrivate::iidEqual (queried, Steinberg::IPlugFrame::iid)
        || Steinberg::FUnknownPrivate::iidEqual (queried, Steinberg::FUnknown::iid))
    {
        *object = static_cast<Steinberg::IPlugFrame*> (this);
        return Steinberg::kResultOk;
    }

    // This is how a plug-in holding only the frame reaches registerEventHandler.
    if (Steinberg::FUnknownPrivate::iidEqual (queried, Steinberg::Linux::IRunLoop::iid))
    {
        *object = static_cast<Steinberg::Linux::IRunLoop*> (this);
        return Steinberg::kResultOk;
    }

    *object = nullptr;
    return Steinberg::kNoInterface;
}
} // namespace vorn::test
