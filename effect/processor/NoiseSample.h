#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>

namespace bv::Vorn
{
/** One decoded noise recording: its frames as floats, one channel per recorded channel. */
class NoiseSample
{
public:
    /** Decodes a WAV file held in memory; the bytes are read, neither copied nor kept. Returns
        false and leaves the buffer empty when they hold nothing a player can loop (not a WAV file,
        no frames, an unsupported sample format, samples that are not finite numbers), so that
        every player of this sample stays silent. */
    bool decode (const void* wavFile, std::size_t numBytes);

    juce::WavAudioFormat format;
    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
};
} // namespace bv::Vorn
