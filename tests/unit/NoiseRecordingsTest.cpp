// The four embedded noise recordings as files: format, length, level, loop seam and character.
#include "effect/processor/NoiseSampleCache.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

using bv::Vorn::NoiseSampleCache;

namespace
{
// One row per embedded recording: the frame count and byte size its file must have, and whether it
// must show vinyl traits (high crest factor, clicks that recur each turn) or tape traits (low
// crest factor).
struct RecordingCase
{
    NoiseSampleCache::Recording recording;
    int frames;
    int bytes;
    bool vinyl;
};

// This table drives the parameterized suite and both cross-recording tests below.
const RecordingCase recordings[] = {
    { NoiseSampleCache::vinylA, 362118, 2173444, true },
    { NoiseSampleCache::vinylB, 299638, 1798564, true },
    { NoiseSampleCache::reelTape, 192000, 1152736, false },
    { NoiseSampleCache::chromeTape, 189475, 1137586, false },
};

constexpr int rotationFrames = 86400; // a record at 33 1/3 rpm turns once in 1.8 s at 48 kHz

// Holds one embedded file's raw bytes and what the WAV reader reported for it. floatingPoint
// starts true, so if no reader could be made the PCM check fails instead of passing on a default.
struct Decoded
{
    NoiseSampleCache::WavFile file;
    double sampleRate = 0.0;
    int channels = 0;
    int bits = 0;
    bool floatingPoint = true;
    juce::int64 length = 0;
    juce::StringPairArray metadata;
    juce::AudioBuffer<float> audio;
};

// Decoded with the framework's WAV reader, exactly as a user's audio editor would read them.
const Decoded& decoded (const char* resourceName)
{
    // Function-local static: each recording is decoded at most once per test process and shared by
    // every test. Returned references stay valid because std::map never moves its nodes on insert.
    static std::map<juce::String, Decoded> files;
    auto& d = files[resourceName];

    // operator[] has just default-constructed a new entry, so null data marks one not yet looked
    // up; if the lookup itself yields null data, it is retried on every call.
    if (d.file.data == nullptr)
    {
        d.file = NoiseSampleCache::findEmbedded (resourceName);
        juce::WavAudioFormat wav;
        // The stream wraps the embedded bytes without copying them (false), and the reader takes
        // charge of deleting the stream (true).
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::MemoryInputStream (d.file.data, d.file.size, false), true));

        // If the data is not readable WAV, the fields keep their defaults (zero channels, empty
        // audio), so the format checks fail and the other tests stop at their channel or frame
        // asserts.
        if (reader != nullptr)
        {
            d.sampleRate = reader->sampleRate;
            d.channels = (int) reader->numChannels;
            d.bits = (int) reader->bitsPerSample;
            d.floatingPoint = reader->usesFloatingPointData;
            d.length = reader->lengthInSamples;
            d.metadata = reader->metadataValues;
            d.audio.setSize (d.channels, (int) d.length);
            // Both trailing trues read the left and the right channel into the two buffer
            // channels.
            reader->read (&d.audio, 0, (int) d.length, 0, true, true);
        }
    }

    return d;
}

// The 1e-12 floor turns silence or a zero gain into -240 dB instead of minus infinity.
double toDb (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-12)); }

double rms (const float* x, int n)
{
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];

    return std::sqrt (sum / n);
}

double percentile (std::vector<double> values, double fraction)
{
    const auto index = (size_t) (fraction * (double) (values.size() - 1));
    std::nth_element (values.begin(), values.begin() + (long) index, values.end());
    return values[index];
}

// RMS of the sample-to-sample steps over `length` frames from `start`, the loop wrapping around:
// what a click or a jump makes loud.
double stepRms (const float* x, int frames, int start, int length)
{
    // The modulo wrap makes a window that runs past the end step from the last frame back to the
    // first, as a looping player does; with 1000 frames, start 990 and length 20 include the step
    // 999 to 0.
    double sum = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto a = x[(start + i) % frames];
        const auto b = x[(start + i + 1) % frames];
        sum += (double) (b - a) * (b - a);
    }

    return std::sqrt (sum / length);
}

// Compares the peak over all channels with the RMS pooled over channels (mean of the per-channel
// mean squares), in dB; a peak of 1.0 over an RMS of 0.1 gives 20 dB.
double crestDb (const juce::AudioBuffer<float>& audio)
{
    double peak = 0.0, sum = 0.0;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        peak = std::max (peak, (double) audio.getMagnitude (ch, 0, audio.getNumSamples()));
        sum += std::pow (rms (audio.getReadPointer (ch), audio.getNumSamples()), 2.0);
    }

    return toDb (peak / std::sqrt (sum / audio.getNumChannels()));
}
} // namespace

class NoiseRecording : public ::testing::TestWithParam<RecordingCase> {};

TEST_P (NoiseRecording, IsStereo24BitPcmAt48kHzOfItsLength)
{
    const auto& expected = GetParam();
    const auto& d = decoded (expected.recording.resourceName);

    ASSERT_NE (d.file.data, nullptr);
    EXPECT_EQ (d.file.size, (size_t) expected.bytes);
    EXPECT_EQ (d.sampleRate, 48000.0);
    EXPECT_EQ (d.channels, 2);
    EXPECT_EQ (d.bits, 24);
    EXPECT_FALSE (d.floatingPoint);
    EXPECT_EQ (d.length, expected.frames);

    // The header is checked on the raw bytes: offset 4 holds the RIFF size, which is the file size
    // minus the 8 bytes of id and size field; offset 20 is read as the format tag, which is where
    // it sits when the fmt chunk follows WAVE directly.
    const auto* bytes = static_cast<const char*> (d.file.data);
    EXPECT_EQ (juce::String (bytes, 4), "RIFF");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) expected.bytes - 8);
    EXPECT_EQ (juce::String (bytes + 8, 4), "WAVE");
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (bytes + 20), 1); // integer PCM

    EXPECT_EQ (d.metadata[juce::WavAudioFormat::bwavOriginator], "Belvik");
    EXPECT_TRUE (d.metadata[juce::WavAudioFormat::bwavDescription].isNotEmpty());
}

TEST_P (NoiseRecording, HasNoDc)
{
    const auto& d = decoded (GetParam().recording.resourceName);
    ASSERT_EQ (d.channels, 2);

    for (int ch = 0; ch < 2; ++ch)
    {
        double sum = 0.0;

        for (int i = 0; i < d.audio.getNumSamples(); ++i)
            sum += d.audio.getSample (ch, i);

        // The mean sample value of each channel must stay below -100 dB, that is, a magnitude
        // under 1e-5.
        EXPECT_LT (toDb (std::abs (sum) / d.audio.getNumSamples()), -100.0) << "channel " << ch;
    }
}

TEST_P (NoiseRecording, LoopSeamIsNoLouderThanTheNoise)
{
    const auto& d = decoded (GetParam().recording.resourceName);
    const auto frames = d.audio.getNumSamples();
    ASSERT_GT (frames, 0);

    constexpr int window = 96; // 2 ms

    for (int ch = 0; ch < d.channels; ++ch)
    {
        const auto* x = d.audio.getReadPointer (ch);

        std::vector<double> windowSteps, windowLevels, steps;

        // The windows tile the file without wrapping and drop the last partial window, so none
        // crosses the seam; they form the reference the seam is measured against.
        for (int start = 0; start + window < frames; start += window)
        {
            windowSteps.push_back (stepRms (x, frames, start, window));
            windowLevels.push_back (rms (x + start, window));
        }

        // The single steps do not wrap either, so the seam step is left out of its own reference.
        for (int i = 0; i + 1 < frames; ++i)
            steps.push_back (std::abs ((double) x[i + 1] - x[i]));

        // The seam window starts half a window before the end and wraps: 48 frames before the loop
        // point and 48 after it.
        const auto seamStart = frames - window / 2;
        std::vector<float> aroundSeam;

        for (int i = 0; i < window; ++i)
            aroundSeam.push_back (x[(seamStart + i) % frames]);

        // The seam's single step, its step RMS and its level must each be no higher than the 99th
        // percentile of the same measure inside the file.
        EXPECT_LE (std::abs ((double) x[0] - x[frames - 1]), percentile (steps, 0.99)) << "channel " << ch;
        EXPECT_LE (stepRms (x, frames, seamStart, window), percentile (windowSteps, 0.99)) << "channel " << ch;
        EXPECT_LE (rms (aroundSeam.data(), window), percentile (windowLevels, 0.99)) << "channel " << ch;
    }
}

TEST_P (NoiseRecording, ChannelsArePartlyDecorrelated)
{
    const auto& d = decoded (GetParam().recording.resourceName);
    ASSERT_EQ (d.channels, 2);

    const auto* l = d.audio.getReadPointer (0);
    const auto* r = d.audio.getReadPointer (1);
    const auto n = d.audio.getNumSamples();
    double lr = 0.0;

    for (int i = 0; i < n; ++i)
        lr += (double) l[i] * r[i];

    // Correlation without mean removal; since HasNoDc holds the means near zero, identical
    // channels give about 1 and independent ones about 0.
    const auto correlation = lr / n / (rms (l, n) * rms (r, n));
    EXPECT_LT (std::abs (correlation), 0.7);
}

INSTANTIATE_TEST_SUITE_P (Embedded, NoiseRecording, ::testing::ValuesIn (recordings),
                          [] (const auto& testInfo) { return juce::String (testInfo.param.recording.resourceName).upToFirstOccurrenceOf ("_", false, false).toStdString(); });

// Each player's gain brings its recording to the same level as the others; none clips.
TEST (NoiseRecordings, LevelledByTheirPlayerGains)
{
    std::vector<double> levels;

    for (const auto& c : recordings)
    {
        const auto& d = decoded (c.recording.resourceName);
        ASSERT_EQ (d.channels, 2);

        const auto n = d.audio.getNumSamples();
        // Level is the RMS pooled over both channels in dB; adding the gain in dB gives the level
        // as played, e.g. -40 dB with gain 0.5 becomes about -46 dB.
        const auto level = toDb (std::sqrt ((std::pow (rms (d.audio.getReadPointer (0), n), 2.0)
                                             + std::pow (rms (d.audio.getReadPointer (1), n), 2.0)) / 2.0));
        const auto peak = toDb (std::max (d.audio.getMagnitude (0, 0, n), d.audio.getMagnitude (1, 0, n)));

        // Peak is measured on the file itself, before the player's gain.
        EXPECT_LT (peak, -1.0) << c.recording.resourceName;
        levels.push_back (level + toDb (c.recording.gain));
    }

    const auto [quietest, loudest] = std::minmax_element (levels.begin(), levels.end());
    EXPECT_LT (*loudest - *quietest, 2.0);
    EXPECT_GT (*quietest, -50.0);
    EXPECT_LT (*loudest, -34.0);
}

// Vinyl clicks, and some of them come back with every turn of the record; chrome hiss is brighter
// than reel-tape hiss.
TEST (NoiseRecordings, SoundLikeTheirNames)
{
    for (const auto& c : recordings)
    {
        const auto crest = crestDb (decoded (c.recording.resourceName).audio);

        if (c.vinyl)
            EXPECT_GT (crest, 20.0) << c.recording.resourceName;
        else
            EXPECT_LT (crest, 17.0) << c.recording.resourceName;
    }

    for (const auto* name : { NoiseSampleCache::vinylA.resourceName, NoiseSampleCache::vinylB.resourceName })
    {
        // The eight loudest events, at least 50 ms apart; how many have a twin one turn away.
        const auto& audio = decoded (name).audio;
        const auto* x = audio.getReadPointer (0);
        std::vector<int> order ((size_t) audio.getNumSamples());
        std::iota (order.begin(), order.end(), 0);
        std::sort (order.begin(), order.end(), [x] (int a, int b) { return std::abs (x[a]) > std::abs (x[b]); });

        std::vector<int> events;

        for (auto i : order)
        {
            // 2400 frames is 50 ms at 48 kHz. Working down from the loudest sample, a sample is
            // kept only if it is far from every event already kept, so each event is the loudest
            // point of its neighbourhood.
            if (std::all_of (events.begin(), events.end(), [i] (int e) { return std::abs (e - i) > 2400; }))
                events.push_back (i);

            if (events.size() == 8)
                break;
        }

        // An event recurs if another lies one rotation earlier or later, within 96 frames (2 ms).
        // Both members of a pair count, so one pair gives 2; reaching 3 needs a second pair or
        // three turns in a chain.
        const auto recurring = std::count_if (events.begin(), events.end(), [&events] (int e)
        {
            return std::any_of (events.begin(), events.end(), [e] (int other)
                                { return std::abs (std::abs (other - e) - rotationFrames) <= 96; });
        });

        EXPECT_GE (recurring, 3) << name;
    }

    const auto brightness = [] (const char* name)
    {
        const auto& audio = decoded (name).audio;
        const auto n = audio.getNumSamples();
        // Brightness is the left channel's looped step RMS relative to its RMS, in dB;
        // differencing weights high frequencies, so brighter hiss gives a larger ratio.
        return toDb (stepRms (audio.getReadPointer (0), n, 0, n) / rms (audio.getReadPointer (0), n));
    };

    EXPECT_GT (brightness (NoiseSampleCache::chromeTape.resourceName), brightness (NoiseSampleCache::reelTape.resourceName) + 1.5);
}
