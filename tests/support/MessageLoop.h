#pragma once

namespace vorn::test
{
/** Runs the message loop of the test's (message) thread for a while, so that timers and
    asynchronous callbacks get their turn, as they would in a host. */
void pumpMessageLoop (int milliseconds);
} // namespace vorn::test
