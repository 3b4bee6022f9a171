// Runs the shipped LV2 plug-in under the transport reports of real hosts. A host sends the LV2
// time:Position when it chooses: Ardour on every block, Qtractor when a new beat starts, jalv
// only when the position changes otherwise than by playing. Between reports the position moves
// on with the audio, so a report that agrees with where the transport has got to is no jump,
// and the reverb, the Mod delay and the filters keep their state; a report elsewhere (a locate)
// clears them. The tail of a noise burst through the reverb shows which happened.
#include "Lv2TestHost.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using vorn::test::Lv2TestHost;

constexpr int blockSize = Lv2TestHost::blockSize;
constexpr double sampleRate = Lv2TestHost::sampleRate;
constexpr double bpm = 120.0;
constexpr int64_t framesPerBeat = 24000; // at 120 bpm and 48 kHz
constexpr int numBlocks = 142;           // about 1.5 s
constexpr int64_t tenSeconds = 480000;

int64_t startOf (int block) { return (int64_t) block * blockSize; }

int blockAt (double seconds) { return (int) (seconds * sampleRate) / blockSize; }

/** The transport at a frame, in 4/4 at 120 bpm, as Qtractor and Ardour report it. */
Lv2TestHost::TimePosition positionAt (int64_t frame, float speed = 1.0f)
{
    const auto beat = (double) frame / (double) framesPerBeat;
    return { frame, speed, (int64_t) (beat / 4.0), (float) std::fmod (beat, 4.0), beat, 4, 4.0f, (float) bpm };
}

bool aBeatStartsIn (int block)
{
    const auto nextBeatStart = (startOf (block) + framesPerBeat - 1) / framesPerBeat * framesPerBeat;
    return nextBeatStart < startOf (block + 1);
}

/** The report a host sends at the start of a block, if any. */
using Reports = std::function<std::optional<Lv2TestHost::TimePosition> (int block)>;

struct TransportCase
{
    const char* name;
    Reports reports;
    double fromSeconds, toSeconds; // where the tail is compared with that of a run without reports
    bool tailKept;                 // else cleared: more than 30 dB down
};

// Played from the start; the block near 0.64 s stops the transport and the one near 0.85 s
// starts it again, with the frame it stopped at unless the case moves it.
constexpr int stopBlock = 60, restartBlock = 80;

std::optional<Lv2TestHost::TimePosition> onlyWhenChanged (int block, int64_t restartOffset)
{
    if (block == 0)
        return positionAt (0);

    if (block == stopBlock)
        return positionAt (startOf (stopBlock), 0.0f);

    if (block == restartBlock)
        return positionAt (startOf (stopBlock) + restartOffset);

    return {};
}

const TransportCase transportCases[] {
    { "reported on every block", [] (int block) { return std::optional (positionAt (startOf (block))); }, 0.55, 1.45, true },
    { "reported where a new beat starts",
      [] (int block) { return aBeatStartsIn (block) ? std::optional (positionAt (startOf (block))) : std::nullopt; },
      0.55, 1.45, true },
    { "reported only when it changes: stopped and started at the same place",
      [] (int block) { return onlyWhenChanged (block, 0); }, 0.9, 1.45, true },
    { "stopped and started at the same place, reported by speed alone",
      [] (int block)
      {
          if (block == 0)
              return std::optional (positionAt (0));

          if (block == stopBlock || block == restartBlock)
          {
              Lv2TestHost::TimePosition speedOnly;
              speedOnly.speed = block == stopBlock ? 0.0f : 1.0f;
              return std::optional (speedOnly);
          }

          return std::optional<Lv2TestHost::TimePosition> {};
      },
      0.9, 1.45, true },
    { "a locate 10 s ahead after a second, then reported where a new beat starts",
      [] (int block)
      {
          const auto locate = blockAt (1.0);
          const auto frame = startOf (block) + (block >= locate ? tenSeconds : 0);
          return block == locate || aBeatStartsIn (block) ? std::optional (positionAt (frame)) : std::nullopt;
      },
      1.05, 1.45, false },
    { "reported only when it changes: started again 10 s ahead",
      [] (int block) { return onlyWhenChanged (block, tenSeconds); }, 0.9, 1.45, false },
};

[[maybe_unused]] void PrintTo (const TransportCase& tested, std::ostream* stream)
{
    *stream << tested.name;
}

class Lv2Transport : public ::testing::TestWithParam<TransportCase>
{
protected:
    /** A short noise burst through Space at full mix and size, block by block, with the reports
        the host sends; the left output. Counts what the plug-in allocates meanwhile. */
    std::vector<float> runBurst (const Reports& reports)
    {
        auto instance = host.instantiate();
        EXPECT_NE (instance, nullptr);

        if (instance == nullptr || instance->numAudioInputs() != 2 || instance->numAudioOutputs() != 2)
            return {};

        const auto property = [&] (const char* id) { return host.pluginUri() + ":" + id; };
        instance->run ({ { property ("spaceMix"), 100.0f }, { property ("spaceSize"), 100.0f } });

        const auto burst = vorn::test::makeNoise (blockSize * 8, 0.5f);
        std::vector<float> left;
        allocations = 0;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    instance->input (channel)[(size_t) i] = startOf (block) + i < burst.getNumSamples()
                                                                ? burst.getSample (channel, (int) startOf (block) + i)
                                                                : 0.0f;

            allocations += instance->run ({}, {}, reports != nullptr ? reports (block) : std::nullopt).allocationsInRun;
            left.insert (left.end(), instance->output (0).begin(), instance->output (0).end());
        }

        return left;
    }

    static float rmsDb (const std::vector<float>& signal, double fromSeconds, double toSeconds)
    {
        const auto start = (int) (fromSeconds * sampleRate), end = (int) (toSeconds * sampleRate);
        double sum = 0.0;

        for (int i = start; i < end && i < (int) signal.size(); ++i)
            sum += (double) signal[(size_t) i] * signal[(size_t) i];

        return (float) (10.0 * std::log10 (sum / juce::jmax (1, end - start) + 1.0e-30));
    }

    Lv2TestHost host { VORN_LV2_BUNDLE, VORN_LV2_URI };
    long allocations = 0; // by the plug-in's run() over the last burst
};

TEST_P (Lv2Transport, KeepsTheReverbTailUnlessTheTransportJumps)
{
    const auto& tested = GetParam();

    const auto reference = runBurst (nullptr);
    const auto reported = runBurst (tested.reports);
    ASSERT_EQ (reported.size(), reference.size());

    // The position is carried on the audio thread.
    EXPECT_EQ (allocations, 0);

    const auto referenceDb = rmsDb (reference, tested.fromSeconds, tested.toSeconds);
    const auto reportedDb = rmsDb (reported, tested.fromSeconds, tested.toSeconds);

    // A tail worth keeping in the first place.
    ASSERT_GT (referenceDb, -50.0f);

    if (tested.tailKept)
        EXPECT_NEAR (reportedDb, referenceDb, 3.0f) << "the tail was cleared";
    else
        EXPECT_LT (reportedDb, referenceDb - 30.0f) << "the tail was kept";
}

INSTANTIATE_TEST_SUITE_P (Hosts,
                          Lv2Transport,
                          ::testing::ValuesIn (transportCases),
                          [] (const ::testing::TestParamInfo<TransportCase>& tested)
                          {
                              const auto name = juce::String (tested.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return (juce::String (tested.index) + "_" + name.replaceCharacter (' ', '_')).toStdString();
                          });
} // namespace
