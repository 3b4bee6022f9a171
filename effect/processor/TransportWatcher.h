#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace bv::Vorn
{
/** Tells whether the host's play head jumped since the last playing block, so that the effect can
    clear delay memory that belongs to another place in the song. */
class TransportWatcher
{
public:
    /** hostIsAbletonLive: Live reports a tempo change together with a jump when it rebuilds its
        timeline; such jumps are not treated as jumps. */
    TransportWatcher (juce::AudioProcessor& processor, bool hostIsAbletonLive);

    void prepare (int maximumBlockSize) noexcept;

    /** Call once per block with its length; true when the play head jumped. */
    bool hasJumped (int numSamples) noexcept;

private:
    juce::AudioProcessor& processor;
    const bool isAbletonLive;
    juce::int64 previousTimeInSamples = 0;
    juce::int64 currentTimeInSamples = 0;
    double currentBpm = 0.0;
    double previousBpm = 0.0;
    int largestBlockSize = 0;
};
} // namespace bv::Vorn
