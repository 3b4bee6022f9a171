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
} // namespace vorn::test
