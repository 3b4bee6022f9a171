// One decoding per process, shared by every holder, gone with the last one, and safe when hosts
// build instances on several threads at once.
#include "effect/processor/NoiseSample.h"
#include "effect/processor/NoiseSamplePlayer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

using bv::Vorn::NoiseSample;
using bv::Vorn::NoiseSampleCache;
using bv::Vorn::NoiseSamplePlayer;

namespace
{
using Holder = juce::SharedResourcePointer<NoiseSampleCache>;

const NoiseSampleCache::Recording allRecordings[] = {
    NoiseSampleCache::vinylA, NoiseSampleCache::vinylB, NoiseSampleCache::reelTape, NoiseSampleCache::chromeTape,
};

// What one plug-in instance holds: a holder of its own and four loaded players.
struct Instance
{
    Holder holder;
    std::array<NoiseSamplePlayer, 4> players;

    void load()
    {
        for (size_t i = 0; i < players.size(); ++i)
            NoiseSampleCache::load (players[i], allRecordings[i].resourceName, allRecordings[i].gain);
    }
};

// Lets a group of threads start a step together, to make them collide.
class StartLine
{
public:
    explicit StartLine (int numThreads) : expected (numThreads) {}

    void arriveAndWait()
    {
        const auto round = generation.load();

        if (++arrived == expected)
        {
            arrived = 0;
            ++generation;
            return;
        }

        while (generation.load() == round)
            std::this_thread::yield();
    }

private:
    const int expected;
    std::atomic<int> arrived { 0 };
    std::atomic<int> generation { 0 };
};
} // namespace

TEST (NoiseSampleCache, TwoHoldersShareOneDecoding)
{
    Holder probe;
    ASSERT_EQ (probe.getReferenceCount(), 1) << "another test left a holder alive";

    NoiseSamplePlayer first, second;
    NoiseSampleCache::load (first, NoiseSampleCache::vinylA.resourceName, 1.0f);
    NoiseSampleCache::load (second, NoiseSampleCache::vinylA.resourceName, 0.5f);

    EXPECT_EQ (first.getSample(), second.getSample());
    EXPECT_EQ (probe->getNumSamples(), 1);
    EXPECT_EQ (probe.getReferenceCount(), 3);
    EXPECT_EQ (first.getGain(), 1.0f);
    EXPECT_EQ (second.getGain(), 0.5f);
}

TEST (NoiseSampleCache, FiveUsesPerInstanceAndFreedWithTheLast)
{

    {
        Instance a, b;
        a.load();
        b.load();

        EXPECT_EQ (a.holder.getReferenceCount(), 10);
        EXPECT_EQ (a.holder->getNumSamples(), 4);

        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (a.players[i].getSample(), b.players[i].getSample());

        {
            Instance c;
            c.load();
            EXPECT_EQ (c.holder.getReferenceCount(), 15);
        }

        // Destroying one instance leaves the others' recordings in place.
        EXPECT_EQ (a.holder.getReferenceCount(), 10);
        EXPECT_EQ (a.holder->getNumSamples(), 4);
        EXPECT_GT (a.players[0].getSample()->buffer.getNumSamples(), 0);
    }

    // The last holder took the cache and every recording with it: a new holder starts empty, and
    // an instance made now decodes again.
    Holder fresh;
    EXPECT_EQ (fresh.getReferenceCount(), 1);
    EXPECT_EQ (fresh->getNumSamples(), 0);

    Instance later;
    later.load();
    EXPECT_EQ (fresh->getNumSamples(), 4);
    EXPECT_GT (later.players[0].getSample()->buffer.getNumSamples(), 0);
}

// Hosts create instances on several threads. Each round, every thread builds an instance at the
// same moment (the first ones racing to create the cache and decode), checks that all of them
// share one decoding of each recording, then all destroy theirs at the same moment. Every other
// round a holder on the test thread keeps the cache alive across rounds.
TEST (NoiseSampleCache, ConcurrentInstancesShareOneDecoding)
{
    const int numThreads = std::max (8, (int) std::thread::hardware_concurrency());
    constexpr int rounds = 16;

    std::vector<std::array<const NoiseSample*, 4>> seen ((size_t) numThreads);
    std::atomic<int> failures { 0 };

    for (int round = 0; round < rounds; ++round)
    {
        std::unique_ptr<Holder> keepAlive;

        if (round % 2 == 1)
            keepAlive = std::make_unique<Holder>();

        StartLine line (numThreads);
        std::vector<std::thread> threads;

        for (int t = 0; t < numThreads; ++t)
        {
            threads.emplace_back ([&, t]
            {
                line.arriveAndWait();
                auto instance = std::make_unique<Instance>();
                instance->load();

                for (size_t i = 0; i < 4; ++i)
                    seen[(size_t) t][i] = instance->players[i].getSample();

                line.arriveAndWait(); // everyone has loaded; nobody has released yet

                if (instance->holder->getNumSamples() != 4)
                    ++failures;

                for (size_t i = 0; i < 4; ++i)
                    if (seen[(size_t) t][i] != seen[0][i] || seen[(size_t) t][i]->buffer.getNumSamples() == 0)
                        ++failures;

                line.arriveAndWait();
                instance.reset();
            });
        }

        for (auto& thread : threads)
            thread.join();

        ASSERT_EQ (failures.load(), 0) << "round " << round;
    }

    Holder after;
    EXPECT_EQ (after.getReferenceCount(), 1);
    EXPECT_EQ (after->getNumSamples(), 0);
}
