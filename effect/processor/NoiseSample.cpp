#include "NoiseSample.h"

#include <cmath>
#include <limits>

namespace bv::Vorn
{
namespace
{
    bool allFinite (const juce::AudioBuffer<float>& buffer) noexcept
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto* samples = buffer.getReadPointer (ch);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (samples[i]))
                    return false;
        }

        return true;
    }
} // namespace

bool NoiseSample::decode (const void* wavFile, std::size_t numBytes)
{
    buffer = {};
    sampleRate = 44100.0;

    if (wavFile == nullptr || numBytes == 0)
        return false;

    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (wavFile, numBytes, false), true));

    if (reader == nullptr)
        return false;

    const auto channels = (int) reader->numChannels;
    const auto bits = (int) reader->bitsPerSample;

    // The reader accepts any width up to 32 bits but converts only these; the rest would leave
    // the buffer as it found it.
    if (channels <= 0 || ! (bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return false;

    if (! (std::isfinite (reader->sampleRate) && reader->sampleRate > 0.0))
        return false;

    // A damaged header can claim far more frames than the bytes hold; no point allocating them.
    const auto bytesPerFrame = (juce::int64) channels * bits / 8;
    const auto frames = juce::jmin (reader->lengthInSamples,
                                    (juce::int64) numBytes / bytesPerFrame,
                                    (juce::int64) std::numeric_limits<int>::max());

    if (frames <= 0)
        return false;

    buffer.setSize (channels, (int) frames);

    if (! reader->read (buffer.getArrayOfWritePointers(), channels, 0, (int) frames) || ! allFinite (buffer))
    {
        buffer = {};
        return false;
    }

    sampleRate = reader->sampleRate;
    return true;
}
} // namespace bv::Vorn
