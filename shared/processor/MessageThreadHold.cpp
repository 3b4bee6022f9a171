#include "MessageThreadHold.h"

#include "PresetsManager.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace bv::pluginCore
{
MessageThreadHold::MessageThreadHold (int timeoutMilliseconds)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || PresetsManager::isMessageThread())
        return;

    // The lock's wait has no time-out of its own: a second thread calls it off when time is up.
    std::mutex waitMutex;
    std::condition_variable waitOver;
    bool finishedWaiting = false;
    std::atomic<bool> timedOut { false };

    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> guard (waitMutex);

        if (! waitOver.wait_for (guard, std::chrono::milliseconds (timeoutMilliseconds), [&] { return finishedWaiting; }))
        {
            timedOut = true;
            lock.abort();
        }
    });

    // The framework's wait can also end without the lock for reasons of its own: try again until
    // the time is up.
    while (! (held = lock.tryEnter()) && ! timedOut)
        ;

    {
        const std::lock_guard<std::mutex> guard (waitMutex);
        finishedWaiting = true;
    }

    waitOver.notify_one();
    watchdog.join();
}

MessageThreadHold::~MessageThreadHold()
{
    if (held)
        lock.exit();
}
} // namespace bv::pluginCore
