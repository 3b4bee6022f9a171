#include "NoiseSampleCache.h"

#include "NoiseSample.h"
#include "NoiseSamplePlayer.h"

#include <RecordingsData.h>

namespace bv::Vorn
{
NoiseSampleCache::NoiseSampleCache() = default;
NoiseSampleCache::~NoiseSampleCache() = default;

void NoiseSampleCache::load (NoiseSamplePlayer& player, const juce::String& resourceName, float gain)
{
    load (player, resourceName, findEmbedded (resourceName), gain);
}

void NoiseSampleCache::load (NoiseSamplePlayer& player, const juce::String& name, WavFile wavFile, float gain)
{
    // The player's own holder keeps this cache, and with it the sample, alive as long as the player.
    const auto& sample = player.cache->findOrDecode (name, wavFile);

    player.sample = &sample;
    player.source = &sample.buffer;
    player.position = 0.0;
    player.step = 1.0;
    player.gain = gain;
}

NoiseSampleCache::WavFile NoiseSampleCache::findEmbedded (const juce::String& resourceName) noexcept
{
    // The generated lookup goes by a hash of the name alone, so a name that is not a resource can
    // land on one that is; only an exact name counts.
    for (int i = 0; i < RecordingsData::namedResourceListSize; ++i)
    {
        const auto* candidate = RecordingsData::namedResourceList[i];

        if (resourceName == candidate)
        {
            int size = 0;

            if (const auto* data = RecordingsData::getNamedResource (candidate, size); data != nullptr && size > 0)
                return { data, (std::size_t) size };
        }
    }

    return {};
}

int NoiseSampleCache::getNumSamples() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) samples.size();
}

const NoiseSample& NoiseSampleCache::findOrDecode (const juce::String& name, WavFile wavFile)
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto& entry = samples[name];

    if (entry == nullptr)
    {
        // An undecodable recording is kept, empty, so that later instances do not try again.
        auto sample = std::make_unique<NoiseSample>();
        sample->decode (wavFile.data, wavFile.size);
        entry = std::move (sample);
    }

    return *entry;
}
} // namespace bv::Vorn
