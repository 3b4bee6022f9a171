#pragma once

#include <functional>

namespace vorn::test
{
/** Runs the message loop of the test's (message) thread for a while, so that timers and
    asynchronous callbacks get their turn, as they would in a host; then on until every message
    posted by then has been handled, however little of the time the thread was given. */
void pumpMessageLoop (int milliseconds);

/** Runs the message loop until the condition holds, calling eachTurn (when given) before every
    turn. A run that does not get there within a minute has hung: what it waited for is reported
    and the process ends, since threads stuck on the other side cannot be joined. */
void pumpMessageLoopUntil (const std::function<bool()>& done, const char* what,
                           const std::function<void()>& eachTurn = {});

/** Runs the message loop until a message posted now has been handled. The loop takes messages in
    the order they were posted, so by then every message posted before it has had its turn. */
void handlePostedMessages();

/** Runs the message loop until a timer of this period, started now, has ticked twice. The
    framework calls timers in the order they fall due, so by then every timer of this period or a
    shorter one that was running already has ticked at least once since: where a test checks that
    something did not happen, a sign that what would have done it has had its turn. */
void waitForTimerTicks (int periodMilliseconds);
} // namespace vorn::test
