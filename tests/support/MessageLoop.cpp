#include "MessageLoop.h"

#include <juce_events/juce_events.h>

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
}
} // namespace vorn::test
