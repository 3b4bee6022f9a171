// The lock-free updaters of an editor share one poll timer: every updater's request is still
// delivered, an update may destroy updaters (itself included) without a destroyed one ever being
// called, and the timer runs exactly while updaters exist.
#include "shared/editor/LockFreeAsyncUpdater.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

using bv::pluginCore::LockFreeAsyncUpdater;

namespace
{
struct CountingUpdater : LockFreeAsyncUpdater
{
    ~CountingUpdater() override { alive = false; }

    void handleAsyncUpdate() override
    {
        EXPECT_TRUE (alive) << "an updater that was destroyed was called";
        ++updates;

        if (onUpdate)
            onUpdate();
    }

    bool alive = true;
    int updates = 0;
    std::function<void()> onUpdate;
};

// Updaters whose storage outlives them, so that a call into a destroyed one is seen rather than
// being a crash somewhere later.
struct Updaters
{
    explicit Updaters (int count) : slots ((size_t) count)
    {
        for (auto& slot : slots)
            slot.emplace();
    }

    CountingUpdater& operator[] (size_t i) { return *slots[i]; }
    void destroy (size_t i) { slots[i].reset(); }
    bool exists (size_t i) const { return slots[i].has_value(); }

    std::vector<std::optional<CountingUpdater>> slots;
};
} // namespace

TEST (LockFreeAsyncUpdater, OneSharedTimerDeliversEveryRequest)
{
    const auto before = LockFreeAsyncUpdater::getNumPolledUpdaters();

    {
        Updaters updaters (40);
        EXPECT_EQ (LockFreeAsyncUpdater::getNumPolledUpdaters(), before + 40);
        EXPECT_TRUE (LockFreeAsyncUpdater::isPolling());

        // Requests from another thread, as the audio thread makes them.
        std::thread ([&] { for (size_t i = 0; i < 40; i += 2) updaters[i].triggerAsyncUpdate(); }).join();

        LockFreeAsyncUpdater::pollAll();

        for (size_t i = 0; i < 40; ++i)
            EXPECT_EQ (updaters[i].updates, i % 2 == 0 ? 1 : 0) << i;

        // Nothing pending: the next tick calls nobody; a new request is delivered once.
        LockFreeAsyncUpdater::pollAll();
        updaters[7].triggerAsyncUpdate();
        updaters[7].triggerAsyncUpdate();
        LockFreeAsyncUpdater::pollAll();
        LockFreeAsyncUpdater::pollAll();
        EXPECT_EQ (updaters[7].updates, 1);
        EXPECT_EQ (updaters[0].updates, 1);
    }

    EXPECT_EQ (LockFreeAsyncUpdater::getNumPolledUpdaters(), before);

    if (before == 0)
    {
        EXPECT_FALSE (LockFreeAsyncUpdater::isPolling()) << "the timer stops when the last updater goes";
    }
}

TEST (LockFreeAsyncUpdater, TheTimerItselfDeliversARequest)
{
    CountingUpdater updater;
    updater.triggerAsyncUpdate();

    vorn::test::pumpMessageLoopUntil ([&updater] { return updater.updates > 0; }, "the poll timer's update");

    EXPECT_EQ (updater.updates, 1);
}

TEST (LockFreeAsyncUpdater, AnUpdateMayDestroyUpdatersBeforeAndAfterIt)
{
    Updaters updaters (6);

    for (size_t i = 0; i < 6; ++i)
        updaters[i].triggerAsyncUpdate();

    // Whichever order the pass takes, updater 2 destroys 0, itself and 4 (a control rebuilding
    // part of the editor does the like).
    updaters[2].onUpdate = [&]
    {
        updaters.destroy (0);
        updaters.destroy (4);
        updaters.destroy (2);
    };

    LockFreeAsyncUpdater::pollAll();

    for (size_t i : { 1u, 3u, 5u })
        EXPECT_EQ (updaters[i].updates, 1) << "updater " << i << " is still polled";

    EXPECT_FALSE (updaters.exists (0));
    EXPECT_FALSE (updaters.exists (2));
    EXPECT_FALSE (updaters.exists (4));

    // Those left go on being polled.
    updaters[3].triggerAsyncUpdate();
    LockFreeAsyncUpdater::pollAll();
    EXPECT_EQ (updaters[3].updates, 2);
}

TEST (LockFreeAsyncUpdater, TheLastUpdaterDestroyingItselfStopsTheTimer)
{
    if (LockFreeAsyncUpdater::getNumPolledUpdaters() != 0)
        GTEST_SKIP() << "other updaters exist in this process";

    Updaters updaters (1);
    updaters[0].onUpdate = [&] { updaters.destroy (0); };
    updaters[0].triggerAsyncUpdate();
    EXPECT_TRUE (LockFreeAsyncUpdater::isPolling());

    LockFreeAsyncUpdater::pollAll();
    EXPECT_FALSE (updaters.exists (0));
    EXPECT_EQ (LockFreeAsyncUpdater::getNumPolledUpdaters(), 0);
    EXPECT_FALSE (LockFreeAsyncUpdater::isPolling());

    // A new updater starts it again.
    CountingUpdater next;
    EXPECT_TRUE (LockFreeAsyncUpdater::isPolling());
    next.triggerAsyncUpdate();
    LockFreeAsyncUpdater::pollAll();
    EXPECT_EQ (next.updates, 1);
}

TEST (LockFreeAsyncUpdater, AnUpdaterMadeDuringAnUpdateIsPolledFromThenOn)
{
    CountingUpdater maker;
    std::optional<CountingUpdater> made;
    maker.onUpdate = [&]
    {
        made.emplace();
        made->triggerAsyncUpdate();
    };

    maker.triggerAsyncUpdate();
    LockFreeAsyncUpdater::pollAll();
    ASSERT_TRUE (made.has_value());

    LockFreeAsyncUpdater::pollAll();
    EXPECT_EQ (made->updates, 1);
    made.reset();
}
