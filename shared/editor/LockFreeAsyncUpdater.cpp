#include "shared/editor/LockFreeAsyncUpdater.h"

#include <algorithm>
#include <vector>

namespace bv::pluginCore
{
static_assert (std::atomic<bool>::is_always_lock_free);

/** The one timer that polls every updater. It exists while updaters do. An update may create or
    destroy updaters, itself included, so the pass keeps its place in the list through removals
    and never calls one that has gone. */
class LockFreeAsyncUpdater::SharedPoll : private juce::Timer
{
public:
    static void add (LockFreeAsyncUpdater& updater)
    {
        if (instance == nullptr)
            instance = new SharedPoll();

        instance->updaters.push_back (&updater);

        if (! instance->isTimerRunning())
            instance->startTimer (pollIntervalMs);
    }

    static void remove (LockFreeAsyncUpdater& updater)
    {
        auto* poll = instance;
        jassert (poll != nullptr);

        if (poll == nullptr)
            return;

        auto& list = poll->updaters;
        const auto found = std::find (list.begin(), list.end(), &updater);
        jassert (found != list.end());

        if (found == list.end())
            return;

        const auto index = found - list.begin();
        list.erase (found);

        // The pass goes on with the updater that now follows the one it is handling.
        if (index <= poll->position)
            --poll->position;

        if (list.empty())
        {
            poll->stopTimer();

            if (! poll->polling) // else the pass that is running ends it
                destroy();
        }
    }

    static void pollAllNow()
    {
        if (instance != nullptr)
            instance->timerCallback();
    }

    static int size() { return instance != nullptr ? (int) instance->updaters.size() : 0; }
    static bool running() { return instance != nullptr && instance->isTimerRunning(); }

private:
    SharedPoll() = default;
    ~SharedPoll() override { stopTimer(); }

    static void destroy()
    {
        delete instance;
        instance = nullptr;
    }

    void timerCallback() override
    {
        // A tick run by hand from inside an update adds nothing: the outer pass goes on.
        if (polling)
            return;

        polling = true;

        for (position = 0; position < (std::ptrdiff_t) updaters.size(); ++position)
            updaters[(size_t) position]->handleUpdateNowIfNeeded();

        polling = false;
        position = -1;

        if (updaters.empty())
            destroy(); // the last updater went during the pass
    }

    std::vector<LockFreeAsyncUpdater*> updaters;
    std::ptrdiff_t position = -1;
    bool polling = false;

    static inline SharedPoll* instance = nullptr;
};

LockFreeAsyncUpdater::LockFreeAsyncUpdater() { SharedPoll::add (*this); }

LockFreeAsyncUpdater::~LockFreeAsyncUpdater() { SharedPoll::remove (*this); }

void LockFreeAsyncUpdater::triggerAsyncUpdate() noexcept { updatePending.store (true, std::memory_order_release); }

void LockFreeAsyncUpdater::cancelPendingUpdate() noexcept { updatePending.store (false, std::memory_order_release); }

void LockFreeAsyncUpdater::handleUpdateNowIfNeeded()
{
    // Cleared before the call: a request made while the update runs is kept for the next tick.
    if (updatePending.exchange (false, std::memory_order_acq_rel))
        handleAsyncUpdate();
}

int LockFreeAsyncUpdater::getNumPolledUpdaters() { return SharedPoll::size(); }

bool LockFreeAsyncUpdater::isPolling() { return SharedPoll::running(); }

void LockFreeAsyncUpdater::pollAll() { SharedPoll::pollAllNow(); }
} // namespace bv::pluginCore
