/*
 * A small LV2 host built on lilv that loads one bundle and finds one plug-in in it. It answers
 * questions about the plug-in's description and keeps a URI-to-URID table whose map and unmap
 * functions are handed to every instance as features. Each Instance gets its own audio buffers and
 * a pair of atom buffers. Before each block, run() forges patch and time messages into the input
 * atom buffer, and afterwards it reads the patch:Set and state:StateChanged events the plug-in
 * wrote to its output. Save and restore pass the plug-in's state through string-keyed maps, so the
 * state does not depend on this host's URID numbers.
 */
#include "Lv2TestHost.h"

#include "AllocationCounter.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <cstring>
#include <stdexcept>

namespace vorn::test
{
namespace
{
// Size of each atom buffer, 65536 bytes, shared by every atom port of one direction.
constexpr size_t controlBufferBytes = 1 << 16;

// Lets lilv nodes this file creates be held in unique_ptr, so each one is freed with
// lilv_node_free on every path, including the throw in the constructor.
struct NodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};

using Node = std::unique_ptr<LilvNode, NodeDeleter>;
} // namespace

Lv2TestHost::Lv2TestHost (const std::string& bundlePath, const std::string& pluginUri)
    : lilvWorld (lilv_world_new()), uri (pluginUri)
{
    auto bundle = bundlePath;

    // lilv expects a bundle URI that ends in a slash, so "build/vorn.lv2" becomes
    // "build/vorn.lv2/"; an empty path becomes "/".
    if (bundle.empty() || bundle.back() != '/')
        bundle += '/';

    const Node bundleUri { lilv_new_file_uri (lilvWorld, nullptr, bundle.c_str()) };
    // Specifications are loaded before the bundle, so that queries can also see the vocabularies
    // the plug-in's data refers to.
    lilv_world_load_specifications (lilvWorld);
    lilv_world_load_bundle (lilvWorld, bundleUri.get());

    const Node pluginNode { lilv_new_uri (lilvWorld, uri.c_str()) };
    // The plug-in pointer belongs to the world and stays valid until the destructor frees the
    // world.
    lilvPlugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (lilvWorld), pluginNode.get());

    // Constructed with a URI the bundle does not declare, the host throws rather than holding a
    // null plug-in.
    if (lilvPlugin == nullptr)
        throw std::runtime_error ("no plug-in " + uri + " in " + bundle);

    // lilv reads the plug-in's own data files (rdfs:seeAlso) only when first asked about it;
    // queries on the world alone must see them too.
    lilv_world_load_resource (lilvWorld, pluginNode.get());
}

Lv2TestHost::~Lv2TestHost()
{
    // Freeing the world also invalidates lilvPlugin. Instances hold a reference to this host and
    // call its map, so they must be destroyed first.
    lilv_world_free (lilvWorld);
}

std::vector<std::string> Lv2TestHost::writableProperties() const
{
    const Node writable { lilv_new_uri (lilvWorld, LV2_PATCH__writable) };
    std::vector<std::string> result;

    // lilv returns a new collection here; each value is copied out as a URI string before the
    // collection is freed.
    auto* nodes = lilv_plugin_get_value (lilvPlugin, writable.get());

    LILV_FOREACH (nodes, i, nodes)
        result.emplace_back (lilv_node_as_uri (lilv_nodes_get (nodes, i)));

    lilv_nodes_free (nodes);
    return result;
}

std::optional<float> Lv2TestHost::numberOf (const LilvNode* subject, const char* predicateUri) const
{
    const Node predicate { lilv_new_uri (lilvWorld, predicateUri) };
    // A null object pattern asks for any value, so with several matches lilv returns one of them
    // and the rest are ignored.
    const Node value { lilv_world_get (lilvWorld, subject, predicate.get(), nullptr) };

    // Integer literals count as numbers too, so a description value of 2 yields 2.0f; strings,
    // URIs and missing values yield nothing.
    if (value == nullptr || ! (lilv_node_is_float (value.get()) || lilv_node_is_int (value.get())))
        return {};

    return lilv_node_as_float (value.get());
}

std::optional<std::string> Lv2TestHost::textOf (const LilvNode* subject, const char* predicateUri) const
{
    const Node predicate { lilv_new_uri (lilvWorld, predicateUri) };
    const Node value { lilv_world_get (lilvWorld, subject, predicate.get(), nullptr) };

    // Only string literals qualify; a URI or a number under this predicate yields nothing.
    if (value == nullptr || ! lilv_node_is_string (value.get()))
        return {};

    return std::string (lilv_node_as_string (value.get()));
}

LV2_URID Lv2TestHost::map (const std::string& uriText)
{
    // The lock matters because the plug-in may call map through the feature from its own threads
    // while a test maps URIs.
    const std::lock_guard<std::mutex> lock (uridLock);

    if (const auto found = urids.find (uriText); found != urids.end())
        return found->second;

    // Each name is stored in its own heap string, so the pointers that unmapCallback hands out
    // stay valid when the vector grows.
    uridNames.push_back (std::make_unique<std::string> (uriText));
    // URIDs start at 1, because 0 is reserved to mean no URID. The first new URI gets 1 and lives
    // at uridNames[0]; mapping "a", then "b", then "a" again gives 1, 2, 1.
    const auto urid = (LV2_URID) uridNames.size();
    urids.emplace (uriText, urid);
    return urid;
}

std::string Lv2TestHost::unmap (LV2_URID urid) const
{
    const std::lock_guard<std::mutex> lock (uridLock);
    // A URID of 0, or one this host never issued, gives an empty string rather than failing.
    return urid >= 1 && urid <= uridNames.size() ? *uridNames[urid - 1] : std::string();
}

LV2_URID Lv2TestHost::mapCallback (LV2_URID_Map_Handle handle, const char* uriText)
{
    // The handle is the host itself, as set in mapFeatureData.
    return static_cast<Lv2TestHost*> (handle)->map (uriText);
}

const char* Lv2TestHost::unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    auto& host = *static_cast<Lv2TestHost*> (handle);
    const std::lock_guard<std::mutex> lock (host.uridLock);
    // This works on the table directly instead of calling unmap, because the plug-in needs a
    // pointer into the stable storage rather than a temporary copy. Unknown URIDs give nullptr, as
    // the unmap feature allows.
    return urid >= 1 && urid <= host.uridNames.size() ? host.uridNames[urid - 1]->c_str() : nullptr;
}

std::unique_ptr<Lv2TestHost::Instance> Lv2TestHost::instantiate()
{
    std::unique_ptr<Instance> result (new Instance (*this));
    // The constructor leaves instance null when lilv refuses, and that case is turned into an
    // empty pointer here, so callers never receive an unusable Instance.
    return result->instance != nullptr ? std::move (result) : nullptr;
}

//==============================================================================
Lv2TestHost::Instance::Instance (Lv2TestHost& owner)
    : host (owner),
      controlIn (controlBufferBytes / sizeof (uint64_t), 0),
      controlOut (controlBufferBytes / sizeof (uint64_t), 0)
{
    const int32_t maxBlock = blockSize;
    // maxBlockLength is reported as a 32-bit atom:Int equal to blockSize. The array ends with an
    // all-zero entry, which marks its end for the plug-in.
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, host.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), host.map (LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };

    const LV2_Feature mapFeature { LV2_URID__map, &host.mapFeatureData };
    const LV2_Feature unmapFeature { LV2_URID__unmap, &host.unmapFeatureData };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    // boundedBlockLength carries no data; its presence promises that no block exceeds the
    // maxBlockLength given in the options.
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // The feature list must end with nullptr.
    const LV2_Feature* features[] { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    instance = lilv_plugin_instantiate (host.lilvPlugin, sampleRate, features);

    // On failure no ports are connected and nothing is activated; the destructor then skips
    // deactivation as well.
    if (instance == nullptr)
        return;

    const Node audioClass { lilv_new_uri (host.lilvWorld, LV2_CORE__AudioPort) };
    const Node atomClass { lilv_new_uri (host.lilvWorld, LV2_ATOM__AtomPort) };
    const Node inputClass { lilv_new_uri (host.lilvWorld, LV2_CORE__InputPort) };
    const Node designationKey { lilv_new_uri (host.lilvWorld, LV2_CORE__designation) };

    // Every audio port gets a buffer of its own, so that each channel carries its own signal.
    // Sized before any is connected: the buffers do not move afterwards.
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (host.lilvPlugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (host.lilvPlugin, index);

        // Ports that are audio but not inputs are taken as outputs.
        if (lilv_port_is_a (host.lilvPlugin, port, audioClass.get()))
            (lilv_port_is_a (host.lilvPlugin, port, inputClass.get()) ? audioIn : audioOut).emplace_back ((size_t) blockSize, 0.0f);
    }

    // Both passes walk the ports in the same index order, so the n-th audio input port connects to
    // audioIn[n], which is also what input(n) returns.
    size_t nextAudioIn = 0, nextAudioOut = 0;
    const Node freeWheelingDesignation { lilv_new_uri (host.lilvWorld, LV2_CORE__freeWheeling) };
    const Node enabledDesignation { lilv_new_uri (host.lilvWorld, LV2_CORE__enabled) };

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (host.lilvPlugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (host.lilvPlugin, index);
        const auto isInput = lilv_port_is_a (host.lilvPlugin, port, inputClass.get());
        void* data = nullptr;

        if (lilv_port_is_a (host.lilvPlugin, port, audioClass.get()))
        {
            data = isInput ? audioIn[nextAudioIn++].data() : audioOut[nextAudioOut++].data();
        }
        else if (lilv_port_is_a (host.lilvPlugin, port, atomClass.get()))
        {
            // Every atom input shares controlIn and every atom output shares controlOut; run()
            // forges into the former and parses the latter.
            data = isInput ? controlIn.data() : controlOut.data();
        }
        else
        {
            // Control ports: the designated ones get their values, any other a scratch value.
            auto* values = lilv_port_get_value (host.lilvPlugin, port, designationKey.get());
            // Only the first designation of a port is considered.
            const auto* designation = values != nullptr && lilv_nodes_size (values) > 0 ? lilv_nodes_get_first (values) : nullptr;

            // Every control output, whatever it reports, writes into the single latency field. Any
            // port that is neither audio nor atom is handled as a control port here.
            if (! isInput)
                data = &latency;
            else if (designation != nullptr && lilv_node_equals (designation, freeWheelingDesignation.get()))
                data = &freeWheeling;
            else if (designation != nullptr && lilv_node_equals (designation, enabledDesignation.get()))
                data = &enabled;
            else
                data = &scratch;

            // The collection from lilv_port_get_value is the caller's to free, and it is freed
            // here in every branch.
            lilv_nodes_free (values);
        }

        lilv_instance_connect_port (instance, index, data);
    }

    // All ports are connected before activation, so the first run() sees valid buffers.
    lilv_instance_activate (instance);
}

Lv2TestHost::Instance::~Instance()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

// Called only on instances returned by instantiate(), which always hold a lilv instance.
void Lv2TestHost::Instance::reactivate()
{
    lilv_instance_deactivate (instance);
    lilv_instance_activate (instance);
}

Lv2TestHost::Instance::Reports Lv2TestHost::Instance::run (const std::vector<PatchSet>& sets, const std::vector<PatchGet>& gets,
                                                           const std::optional<TimePosition>& position)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &host.mapFeatureData);
    // The forge writes straight into the input port's buffer, and it is reset here for each block,
    // so messages never carry over from an earlier run.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlIn.data()), controlBufferBytes);

    LV2_Atom_Forge_Frame sequence;
    // A sequence with unit 0 stamps its events in frames. Every event below is placed at frame 0,
    // in this order: position first, then the sets, then the gets.
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    const auto patchSet = host.map (LV2_PATCH__Set);
    const auto patchGet = host.map (LV2_PATCH__Get);
    const auto patchProperty = host.map (LV2_PATCH__property);
    const auto patchValue = host.map (LV2_PATCH__value);
    const auto patchSubject = host.map (LV2_PATCH__subject);

    if (position.has_value())
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, host.map (LV2_TIME__Position));

        const auto addKey = [&] (const char* key) { lv2_atom_forge_key (&forge, host.map (key)); };

        // Each field is written only when it is set, with the atom type given in the header: frame
        // and bar as Long, beat as Double, beatUnit as Int, the rest as Float.
        if (position->frame.has_value())          { addKey (LV2_TIME__frame);          lv2_atom_forge_long (&forge, *position->frame); }
        if (position->speed.has_value())          { addKey (LV2_TIME__speed);          lv2_atom_forge_float (&forge, *position->speed); }
        if (position->bar.has_value())            { addKey (LV2_TIME__bar);            lv2_atom_forge_long (&forge, *position->bar); }
        if (position->barBeat.has_value())        { addKey (LV2_TIME__barBeat);        lv2_atom_forge_float (&forge, *position->barBeat); }
        if (position->beat.has_value())           { addKey (LV2_TIME__beat);           lv2_atom_forge_double (&forge, *position->beat); }
        if (position->beatUnit.has_value())       { addKey (LV2_TIME__beatUnit);       lv2_atom_forge_int (&forge, *position->beatUnit); }
        if (position->beatsPerBar.has_value())    { addKey (LV2_TIME__beatsPerBar);    lv2_atom_forge_float (&forge, *position->beatsPerBar); }
        if (position->beatsPerMinute.has_value()) { addKey (LV2_TIME__beatsPerMinute); lv2_atom_forge_float (&forge, *position->beatsPerMinute); }

        lv2_atom_forge_pop (&forge, &object);
    }

    for (const auto& set : sets)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, patchSet);
        lv2_atom_forge_key (&forge, patchProperty);
        // A property URI is sent as a URID atom, and its value always as a Float.
        lv2_atom_forge_urid (&forge, host.map (set.property));
        lv2_atom_forge_key (&forge, patchValue);
        lv2_atom_forge_float (&forge, set.value);
        lv2_atom_forge_pop (&forge, &object);
    }

    for (const auto& get : gets)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, patchGet);

        // A get that names neither subject nor property becomes an empty patch:Get object.
        if (get.subject.has_value())
        {
            lv2_atom_forge_key (&forge, patchSubject);
            lv2_atom_forge_urid (&forge, host.map (*get.subject));
        }

        if (get.property.has_value())
        {
            lv2_atom_forge_key (&forge, patchProperty);
            lv2_atom_forge_urid (&forge, host.map (*get.property));
        }

        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);

    // The output port gets its capacity, as a chunk, for the plug-in to fill.
    auto* output = reinterpret_cast<LV2_Atom_Sequence*> (controlOut.data());
    // Before the run, the output buffer is declared a Chunk with all of its 65528-byte capacity,
    // minus the atom header. The plug-in is expected to overwrite the header with a Sequence of
    // what it wrote.
    output->atom.size = (uint32_t) (controlBufferBytes - sizeof (LV2_Atom));
    output->atom.type = host.map (LV2_ATOM__Chunk);

    Reports reports;

    {
        // Only allocations made inside the plug-in's run call on this thread are counted; forging
        // and parsing stay outside the scope.
        const ScopedAllocationCount allocations;
        lilv_instance_run (instance, (uint32_t) blockSize);
        reports.allocationsInRun = allocations.count();
    }

    const auto sequenceType = host.map (LV2_ATOM__Sequence);
    const auto objectType = host.map (LV2_ATOM__Object);
    const auto blankType = host.map (LV2_ATOM__Blank);
    const auto uridType = host.map (LV2_ATOM__URID);
    const auto floatType = host.map (LV2_ATOM__Float);
    const auto stateChanged = host.map (LV2_STATE__StateChanged);

    // If the plug-in left the header as a Chunk, nothing was written, and the reports carry only
    // the allocation count.
    if (output->atom.type != sequenceType)
        return reports;

    LV2_ATOM_SEQUENCE_FOREACH (output, event)
    {
        // Both Object and the older Blank type are accepted as objects.
        if (event->body.type != objectType && event->body.type != blankType)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        // A StateChanged is counted here. Because its type is not patchSet, it then falls through
        // to the next check and is skipped.
        if (object->body.otype == stateChanged)
            ++reports.numStateChanges;

        if (object->body.otype != patchSet)
            continue;

        ++reports.numPatchSets;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);

        // Sets whose property is not a URID or whose value is not a Float still count in
        // numPatchSets but add no value.
        if (property == nullptr || value == nullptr || property->type != uridType || value->type != floatType)
            continue;

        const auto name = host.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);

        // The order list keeps each property's first appearance, while values keeps the last. For
        // the sets a=1, b=2, a=3, order is [a, b], values holds a=3, and numPatchSets is 3.
        if (reports.values.find (name) == reports.values.end())
            reports.order.push_back (name);

        reports.values[name] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
    }

    return reports;
}

Lv2TestHost::State Lv2TestHost::Instance::saveState()
{
    State state;
    // A plug-in without the state interface yields an empty state rather than an error.
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

    if (interface == nullptr)
        return state;

    // The store callback has to be a captureless lambda in order to convert to a C function
    // pointer, so host and state travel through the opaque handle instead.
    struct Context
    {
        Lv2TestHost& host;
        State& state;
    } context { host, state };

    interface->save (lilv_instance_get_handle (instance),
                     [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t flags)
                     {
                         auto& c = *static_cast<Context*> (handle);
                         const auto* bytes = static_cast<const char*> (value);
                         // Key and type are stored as URI strings, so the state does not depend on
                         // this host's URID numbering. A key stored twice keeps its last value.
                         c.state[c.host.unmap (key)] = { c.host.unmap (type), std::vector<char> (bytes, bytes + size), flags };
                         return LV2_STATE_SUCCESS;
                     },
                     &context,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                     nullptr);
    return state;
}

bool Lv2TestHost::Instance::restoreState (const State& state)
{
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

    // Without a state interface, restore reports failure instead of silently doing nothing.
    if (interface == nullptr)
        return false;

    struct Context
    {
        Lv2TestHost& host;
        const State& state;
    } context { host, state };

    const auto status = interface->restore (
        lilv_instance_get_handle (instance),
        [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
        {
            auto& c = *static_cast<Context*> (handle);
            // Keys the plug-in asks for but the map lacks return nullptr, which tells the plug-in
            // the value is absent.
            const auto found = c.state.find (c.host.unmap (key));

            if (found == c.state.end())
                return nullptr;

            *size = found->second.bytes.size();
            *type = c.host.map (found->second.type);
            *flags = found->second.flags;
            // The returned pointer points into the caller's State, which outlives this restore
            // call. The type is mapped again, so it matches this host's URIDs even for state saved
            // by another instance.
            return found->second.bytes.data();
        },
        &context,
        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
        nullptr);

    // True only when the plug-in reports success for the whole restore.
    return status == LV2_STATE_SUCCESS;
}
} // namespace vorn::test
