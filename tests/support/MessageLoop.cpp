#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

// The framework's own single-message dispatch (its modal loops are switched off in plug-ins, and
// with them the public way to run the loop for a while).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vorn::test
{
void pumpMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    // On a busy machine the thread may not get the processor again until the time is up: what was
    // posted before then still gets its turn. (Bounded, for a loop that posts to itself.)
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

void pumpMessageLoopUntil (const std::function<bool()>& done, const char* what, const std::function<void()>& eachTurn)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            std::fprintf (stderr, "hung while waiting for %s\n", what);
            std::fflush (stderr);
            std::_Exit (1);
        }

        if (eachTurn)
            eachTurn();

        pumpMessageLoop (1);
    }
}

void handlePostedMessages()
{
    bool handled = false;
    juce::MessageManager::callAsync ([&handled] { handled = true; });
    pumpMessageLoopUntil ([&handled] { return handled; }, "a message posted to the message loop");
}

void waitForTimerTicks (int periodMilliseconds)
{
    struct Counter : juce::Timer
    {
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    } counter;

    counter.startTimer (periodMilliseconds);
    pumpMessageLoopUntil ([&counter] { return counter.ticks >= 2; }, "two ticks of a timer");
}
} // namespace vorn::test
