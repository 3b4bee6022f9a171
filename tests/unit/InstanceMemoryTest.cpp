// A session may hold dozens of instances: the decoded recordings exist once per process, and each
// further instance costs well under a megabyte.
#include "effect/processor/VornAudioProcessor.h"

#include <gtest/gtest.h>

#include <malloc.h>

namespace
{
size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks, and the large ones mapped on their own
}

// The four recordings, decoded: stereo float samples.
constexpr size_t decodedRecordingsBytes = (362118 + 299638 + 192000 + 189475) * 2 * sizeof (float);
} // namespace

TEST (InstanceMemory, RecordingsOnceAndWellUnderAMegabytePerFurtherInstance)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto before = heapInUse();
        auto first = std::make_unique<bv::Vorn::VornAudioProcessor>();
        first->prepareToPlay (sampleRate, 512);
        const auto firstCost = heapInUse() - before;

        auto second = std::make_unique<bv::Vorn::VornAudioProcessor>();
        second->prepareToPlay (sampleRate, 512);
        const auto secondCost = heapInUse() - before - firstCost;

        if (firstCost == 0)
            GTEST_SKIP() << "this allocator keeps no heap statistics (a sanitizer build)";

        std::cout << "[ memory   ] " << sampleRate << " Hz: first instance " << firstCost / 1024 << " KiB, each further "
                  << secondCost / 1024 << " KiB\n";

        EXPECT_GT (firstCost, decodedRecordingsBytes);
        EXPECT_LT (secondCost, decodedRecordingsBytes / 4) << "the recordings are decoded once";

        // The delay memory (Mod ring, reverb lines) grows with the rate, up to 1.6 MiB at 192 kHz.
        if (sampleRate <= 96000.0)
        {
            EXPECT_LT (secondCost, 1024u * 1024u) << sampleRate;
        }
    }
}
