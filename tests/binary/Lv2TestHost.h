#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorn::test
{
/** A plain LV2 host built on lilv, small enough to read in one go: it loads one bundle, reads its
    description, and runs instances of its plug-in with the features the plug-in requires, a
    control input and output (atom sequences carrying patch messages and the transport's
    time:Position) and audio on every audio port (silent unless a test fills it). What it sends
    and what the plug-in answers are plain values keyed by property URI, so a test sees exactly
    what any host would be told. */
class Lv2TestHost
{
public:
    Lv2TestHost (const std::string& bundlePath, const std::string& pluginUri);
    ~Lv2TestHost();

    Lv2TestHost (const Lv2TestHost&) = delete;
    Lv2TestHost& operator= (const Lv2TestHost&) = delete;

    LilvWorld* world() const { return lilvWorld; }
    const LilvPlugin* plugin() const { return lilvPlugin; }
    const std::string& pluginUri() const { return uri; }

    /** The parameters the description lists as patch:writable, by URI. */
    std::vector<std::string> writableProperties() const;

    /** One literal of a subject in the description (first match), or nothing. */
    std::optional<float> numberOf (const LilvNode* subject, const char* predicateUri) const;
    std::optional<std::string> textOf (const LilvNode* subject, const char* predicateUri) const;

    LV2_URID map (const std::string& uriText);
    std::string unmap (LV2_URID urid) const;

    /** The URID map feature that instances get, for a UI of the plug-in. */
    LV2_URID_Map* mapFeature() { return &mapFeatureData; }

    /** Stored state as the plug-in handed it to the host: key URI to type URI and bytes. */
    struct StoredValue
    {
        std::string type;
        std::vector<char> bytes;
        uint32_t flags = 0;
    };
    using State = std::map<std::string, StoredValue>;

    /** A patch:Get as a host sends it: for every property when none is named; for the plug-in
        itself unless another subject is named. */
    struct PatchGet
    {
        std::optional<std::string> property;
        std::optional<std::string> subject;
    };

    struct PatchSet
    {
        std::string property;
        float value = 0.0f;
    };

    /** A time:Position as a host reports its transport, at the start of a block: only the fields
        that are set are sent, in the atom types the LV2 time vocabulary gives them. */
    struct TimePosition
    {
        std::optional<int64_t> frame;
        std::optional<float> speed;
        std::optional<int64_t> bar;
        std::optional<float> barBeat;
        std::optional<double> beat;
        std::optional<int32_t> beatUnit;
        std::optional<float> beatsPerBar;
        std::optional<float> beatsPerMinute;
    };

    class Instance
    {
    public:
        ~Instance();

        Instance (const Instance&) = delete;
        Instance& operator= (const Instance&) = delete;

        /** Runs one block with these messages on the control input, and returns the values that the
            plug-in reported with patch:Set on its control output, by property URI (each property
            once; the last report wins) and in the order they came, and how many times it said
            that its state changed (state:StateChanged, on which a host marks its session as
            changed). */
        struct Reports
        {
            std::map<std::string, float> values;
            std::vector<std::string> order;
            int numPatchSets = 0;
            int numStateChanges = 0;
            long allocationsInRun = 0; // by the plug-in's run() on this thread
        };

        Reports run (const std::vector<PatchSet>& sets = {}, const std::vector<PatchGet>& gets = {},
                     const std::optional<TimePosition>& position = {});

        /** The audio the next blocks take on one input port, and what the last block left on one
            output port: blockSize samples each, ports counted in their order among the plug-in's
            audio inputs, respectively outputs. Inputs are silent until a test writes them. */
        int numAudioInputs() const { return (int) audioIn.size(); }
        int numAudioOutputs() const { return (int) audioOut.size(); }
        std::vector<float>& input (int port) { return audioIn.at ((size_t) port); }
        const std::vector<float>& output (int port) const { return audioOut.at ((size_t) port); }

        /** The host deactivates and activates the instance again, as it may between runs. */
        void reactivate();

        /** The plug-in's own handle, which its UI reaches through the instance-access feature. */
        LV2_Handle handle() const { return lilv_instance_get_handle (instance); }

        State saveState();
        bool restoreState (const State& state);

    private:
        friend class Lv2TestHost;
        explicit Instance (Lv2TestHost& owner);

        Lv2TestHost& host;
        LilvInstance* instance = nullptr;
        std::vector<std::vector<float>> audioIn, audioOut; // one per audio port
        std::vector<uint64_t> controlIn, controlOut; // 8-byte aligned atom buffers
        float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f, scratch = 0.0f;
    };

    /** A new, activated instance; empty when the plug-in refuses to instantiate. */
    std::unique_ptr<Instance> instantiate();

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

private:
    static LV2_URID mapCallback (LV2_URID_Map_Handle handle, const char* uriText);
    static const char* unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid);

    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* lilvPlugin = nullptr;
    std::string uri;

    mutable std::mutex uridLock;
    std::map<std::string, LV2_URID> urids;
    std::vector<std::unique_ptr<std::string>> uridNames; // index urid - 1; stable storage for unmap

    LV2_URID_Map mapFeatureData { this, mapCallback };
    LV2_URID_Unmap unmapFeatureData { this, unmapCallback };
};
} // namespace vorn::test
