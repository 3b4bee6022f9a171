#include "TransportWatcher.h"

namespace bv::Vorn
{
TransportWatcher::TransportWatcher (juce::AudioProcessor& owner, bool hostIsAbletonLive)
    : processor (owner), isAbletonLive (hostIsAbletonLive)
{
}

void TransportWatcher::prepare (int maximumBlockSize) noexcept
{
    largestBlockSize = maximumBlockSize;
}

bool TransportWatcher::hasJumped (int numSamples) noexcept
{
    largestBlockSize = juce::jmax (largestBlockSize, numSamples);

    auto* playHead = processor.getPlayHead();

    if (playHead == nullptr)
        return false;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return false;

    const auto time = position->getTimeInSamples();

    if (! time.hasValue() || ! position->getIsPlaying())
        return false;

    previousTimeInSamples = currentTimeInSamples;
    currentTimeInSamples = *time;

    if (const auto bpm = position->getBpm())
    {
        previousBpm = currentBpm;
        currentBpm = *bpm;
    }

    const juce::int64 delta = currentTimeInSamples - previousTimeInSamples;
    const juce::int64 limit = 2 * (juce::int64) largestBlockSize;

    // A loop jumps back by design; only a forward leap counts while the host loops.
    const bool jumped = delta > limit || (! position->getIsLooping() && delta < -limit);

    // Written so that a tempo that is not a number counts as changed.
    const bool tempoChanged = ! (currentBpm == previousBpm);

    if (jumped && isAbletonLive && tempoChanged)
        return false;

    return jumped;
}
} // namespace bv::Vorn
