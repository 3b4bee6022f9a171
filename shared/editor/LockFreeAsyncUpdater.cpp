#include "shared/editor/LockFreeAsyncUpdater.h"

namespace bv::pluginCore
{
static_assert (std::atomic<bool>::is_always_lock_free);

LockFreeAsyncUpdater::LockFreeAsyncUpdater() { startTimer (pollIntervalMs); }

LockFreeAsyncUpdater::~LockFreeAsyncUpdater() { stopTimer(); }

void LockFreeAsyncUpdater::triggerAsyncUpdate() noexcept { updatePending.store (true, std::memory_order_release); }

void LockFreeAsyncUpdater::cancelPendingUpdate() noexcept { updatePending.store (false, std::memory_order_release); }

bool LockFreeAsyncUpdater::isUpdatePending() const noexcept { return updatePending.load (std::memory_order_acquire); }

void LockFreeAsyncUpdater::handleUpdateNowIfNeeded()
{
    // Cleared before the call: a request made while the update runs is kept for the next tick.
    if (updatePending.exchange (false, std::memory_order_acq_rel))
        handleAsyncUpdate();
}

void LockFreeAsyncUpdater::timerCallback() { handleUpdateNowIfNeeded(); }
} // namespace bv::pluginCore
