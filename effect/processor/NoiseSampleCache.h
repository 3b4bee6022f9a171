#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

namespace bv::Vorn
{
class NoiseSample;
class NoiseSamplePlayer;

/** The decoded noise recordings, shared by every instance of the plug-in in the process so that
    each recording is decoded once. Reach it only through juce::SharedResourcePointer holders (every
    NoiseSamplePlayer is one): the first holder creates the cache, the last one destroys it with
    every recording it decoded. Recordings, once decoded, never change while a holder exists, so
    players read them without a lock. */
class NoiseSampleCache
{
public:
    /** An embedded recording and the gain that levels it against the other three. */
    struct Recording
    {
        const char* resourceName;
        float gain;
    };

    static constexpr Recording vinylA { "VinylA_wav", 1.0f };
    static constexpr Recording vinylB { "VinylB_wav", 0.446f };
    static constexpr Recording reelTape { "BASFReeltape_wav", 0.063f };
    static constexpr Recording chromeTape { "ChromeTape_wav", 0.0794f };

    /** The bytes of a WAV file in memory. */
    struct WavFile
    {
        const void* data = nullptr;
        std::size_t size = 0;
    };

    NoiseSampleCache();
    ~NoiseSampleCache();

    /** Points the player at the embedded recording of that name, at the given gain, from its first
        frame and at its own rate (prepare the player for the host's rate). The recording is decoded
        unless the cache holds it already; a name without a recording, or one that does not decode,
        leaves the player silent. Runs where instances are built, never on the audio thread; any
        number of threads may load at once. */
    static void load (NoiseSamplePlayer& player, const juce::String& resourceName, float gain);

    /** The same with the WAV file given instead of looked up; it is stored under `name`, and a
        later load of that name gets the first decoding whatever bytes it brings. */
    static void load (NoiseSamplePlayer& player, const juce::String& name, WavFile wavFile, float gain);

    /** The embedded WAV file of that resource name, or none (null data) when the build has none. */
    static WavFile findEmbedded (const juce::String& resourceName) noexcept;

    /** How many recordings the cache holds (decoded or found undecodable). */
    int getNumSamples() const;

private:
    const NoiseSample& findOrDecode (const juce::String& name, WavFile wavFile);

    // Held over the lookup, the decoding and the insertion: hosts build instances on several
    // threads, and a second thread asking for a recording must wait for the first decoding rather
    // than start its own or see a half-built map.
    mutable std::mutex mutex;
    std::map<juce::String, std::unique_ptr<NoiseSample>> samples;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseSampleCache)
};
} // namespace bv::Vorn
