/*
 * Drives one LV2 plug-in through lilv for the tests. The constructor finds, instantiates, connects
 * and activates the plug-in; when it cannot, instance stays null, error says why, and later calls
 * do nothing or return an empty or false result. A block goes from messages to atoms in
 * inputAtoms, through the plug-in's run, and back from outputAtoms to messages. The plug-in, the
 * forge and the reader take their URIDs from the same table in map, so types and keys compare as
 * plain numbers. The plug-in holds raw pointers into this object's buffers, which must not be
 * resized once connected.
 */
#include "Lv2TestHost.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <cmath>

namespace
{
    /** Owns a lilv node for one scope. */
    struct Node
    {
        explicit Node (LilvNode* nodeIn) : node (nodeIn) {}
        ~Node() { lilv_node_free (node); }
        // A copy would free the same lilv node twice.
        Node (const Node&) = delete;
        Node& operator= (const Node&) = delete;

        LilvNode* node;
    };

    // The subject under which saveState writes the state; lilv needs one to serialise to a string.
    constexpr const char* stateUri = "urn:vellum-test:session-state";
}

Lv2TestHost::Lv2TestHost (const std::string& bundleDirectory, const std::string& pluginUri, double sampleRate, int blockSizeIn)
    : blockSize (blockSizeIn), blockLengthOption (blockSizeIn)
{
    // Both options point at the same member, so with a block size of 512 the shortest and the
    // longest block are both 512, which is what runBlock then runs. The plug-in gets the address
    // and not a copy, hence a member and not a local.
    options[0] = { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (blockLengthOption),
                   map (LV2_ATOM__Int), &blockLengthOption };
    options[1] = { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (blockLengthOption),
                   map (LV2_ATOM__Int), &blockLengthOption };
    // The zero key and null value end the list; an options array carries no count.
    options[2] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
    featureStorage = { LV2_Feature { LV2_URID__map, &uridMap }, LV2_Feature { LV2_URID__unmap, &uridUnmap },
                       LV2_Feature { LV2_BUF_SIZE__boundedBlockLength, nullptr }, LV2_Feature { LV2_OPTIONS__options, options.data() } };
    // Fills four of the five places; the fifth stays null from its initialiser and ends the list
    // for lilv.
    for (std::size_t i = 0; i < featureStorage.size(); ++i)
        features[i] = &featureStorage[i];

    world = lilv_world_new();
    {
        // lilv names the blank nodes of each file it reads in one static buffer, whatever the world:
        // hosts on several threads read one at a time. It reads the bundle's manifest here and the
        // plug-in's own files when first asked about its ports, which would otherwise be within the
        // instantiation.
        static std::mutex reading;
        const std::scoped_lock lock (reading);
        // The slash at the end matters: lilv takes a bundle's URI as that of a directory and
        // resolves the manifest against it.
        const Node bundle (lilv_new_file_uri (world, nullptr, (bundleDirectory + "/").c_str()));
        lilv_world_load_bundle (world, bundle.node);
        const Node uri (lilv_new_uri (world, pluginUri.c_str()));
        // The plug-in belongs to the world and is not freed here; the URI node is needed for the
        // lookup alone.
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.node);
        if (plugin == nullptr)
        {
            error = "the bundle " + bundleDirectory + " holds no plug-in " + pluginUri;
            return;
        }
        lilv_plugin_get_num_ports (plugin);
    }

    // Outside the lock, so that hosts on other threads can read their bundles meanwhile.
    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    if (instance == nullptr)
    {
        error = "the plug-in refused to instantiate";
        return;
    }
    // Before activation and the first run, as the plug-in reads and writes through these pointers.
    connectPorts();
    lilv_instance_activate (instance);
}

Lv2TestHost::~Lv2TestHost()
{
    if (instance != nullptr)
    {
        // Deactivation comes before the instance is freed, and the world goes last because it owns
        // the description that the instance was made from.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (world);
}

std::vector<std::string> Lv2TestHost::getWritableParameters() const
{
    std::vector<std::string> parameters;
    if (plugin == nullptr)
        return parameters;

    const Node writable (lilv_new_uri (world, LV2_PATCH__writable));
    // The null object is a wildcard: every value of patch:writable for this plug-in matches. The
    // collection is the caller's to free, and its strings go with it, so they are copied first.
    LilvNodes* nodes = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable.node, nullptr);
    LILV_FOREACH (nodes, i, nodes)
        parameters.emplace_back (lilv_node_as_uri (lilv_nodes_get (nodes, i)));
    lilv_nodes_free (nodes);
    return parameters;
}

std::vector<Lv2TestHost::ParameterMessage> Lv2TestHost::runBlock (const std::vector<ParameterMessage>& toPlugin)
{
    if (instance == nullptr)
        return {};

    writeInputSequence (toPlugin);

    // An output sequence starts as an empty chunk whose size is the space the plug-in may fill.
    auto* output = reinterpret_cast<LV2_Atom_Sequence*> (outputAtoms.data());
    // Set again before each run, since the plug-in's last sequence has overwritten type and size.
    // The size leaves out the 8-byte atom header: 65536 - 8 = 65528.
    output->atom.type = map (LV2_ATOM__Chunk);
    output->atom.size = static_cast<std::uint32_t> (outputAtoms.size() - sizeof (LV2_Atom));

    lilv_instance_run (instance, static_cast<std::uint32_t> (blockSize));
    return readOutputSequence();
}

void Lv2TestHost::reactivate()
{
    if (instance == nullptr)
        return;
    // The ports are not connected again: LV2 connections outlast a deactivation.
    lilv_instance_deactivate (instance);
    lilv_instance_activate (instance);
}

std::string Lv2TestHost::saveState()
{
    if (instance == nullptr)
        return {};

    // The null arguments are the directories for files and the reader of port values, so the text
    // holds what the plug-in's own state interface stores and no control port values.
    LilvState* state = lilv_state_new_from_instance (plugin, instance, &uridMap, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    if (state == nullptr)
        return {};

    // URIDs are written out as URIs through the unmap feature, so the text does not depend on the
    // order in which this host numbered them.
    char* text = lilv_state_to_string (world, &uridMap, &uridUnmap, state, stateUri, nullptr);
    std::string turtle = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return turtle;
}

bool Lv2TestHost::restoreState (const std::string& turtle)
{
    if (instance == nullptr)
        return false;

    LilvState* state = lilv_state_new_from_string (world, &uridMap, turtle.c_str());
    if (state == nullptr)
        return false;

    // Returns nothing, so the true below says that the text was parsed and handed over, not that
    // the plug-in accepted each value.
    lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data());
    lilv_state_free (state);
    return true;
}

LV2_URID Lv2TestHost::mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2TestHost*> (handle)->map (uri);
}

const char* Lv2TestHost::unmapUrid (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    auto& host = *static_cast<Lv2TestHost*> (handle);
    const std::scoped_lock lock (host.uridLock);
    // URID 1 is at index 0; 0, which LV2 reserves as invalid, and numbers not yet handed out give
    // null.
    return urid >= 1 && urid <= host.urisByUrid.size() ? host.urisByUrid[urid - 1]->c_str() : nullptr;
}

LV2_URID Lv2TestHost::map (const std::string& uri)
{
    const std::scoped_lock lock (uridLock);
    // The first URI gets 1, the second 2. For a known URI emplace changes nothing and the earlier
    // number is returned. The mutex is not recursive, so callers must not hold uridLock.
    const auto [entry, added] = uridsByUri.emplace (uri, static_cast<LV2_URID> (urisByUrid.size() + 1));
    if (added)
        urisByUrid.push_back (std::make_unique<std::string> (uri));
    return entry->second;
}

void Lv2TestHost::connectPorts()
{
    const Node audioPort (lilv_new_uri (world, LV2_CORE__AudioPort));
    const Node controlPort (lilv_new_uri (world, LV2_CORE__ControlPort));
    const Node atomPort (lilv_new_uri (world, LV2_ATOM__AtomPort));
    const Node inputPort (lilv_new_uri (world, LV2_CORE__InputPort));

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
    // One buffer per port of whatever kind, so that the port index serves as the index here. The
    // sizes are final before the loop takes addresses.
    audioBuffers.assign (numPorts, std::vector<float> (static_cast<std::size_t> (blockSize), 0.0f));
    controlValues.assign (numPorts, 0.0f);

    for (std::uint32_t index = 0; index < numPorts; ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index);
        void* data = nullptr;
        if (lilv_port_is_a (plugin, port, audioPort.node))
            data = audioBuffers[index].data();
        else if (lilv_port_is_a (plugin, port, atomPort.node))
            data = lilv_port_is_a (plugin, port, inputPort.node) ? inputAtoms.data() : outputAtoms.data();
        else if (lilv_port_is_a (plugin, port, controlPort.node))
        {
            // lilv reports a missing default as NaN, which must not reach the plug-in.
            controlValues[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
            data = &controlValues[index];
        }
        lilv_instance_connect_port (instance, index, data);
    }
}

void Lv2TestHost::writeInputSequence (const std::vector<ParameterMessage>& messages)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &uridMap);
    // Starts at the front of the buffer each time, replacing the last block's messages; without
    // messages an empty but valid sequence remains.
    lv2_atom_forge_set_buffer (&forge, inputAtoms.data(), inputAtoms.size());

    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    for (const auto& message : messages)
    {
        // Each message is stamped with frame 0, so it applies from the start of the block.
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (message.parameter));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, message.value);
        // Closes the object before the next event; the forge adds whatever is written to the size
        // of every frame still open.
        lv2_atom_forge_pop (&forge, &object);
    }
    lv2_atom_forge_pop (&forge, &sequence);
}

std::vector<Lv2TestHost::ParameterMessage> Lv2TestHost::readOutputSequence()
{
    std::vector<ParameterMessage> messages;
    // A plug-in that wrote no sequence leaves the chunk type set by runBlock, which reads as no
    // messages.
    const auto* output = reinterpret_cast<const LV2_Atom_Sequence*> (outputAtoms.data());
    if (output->atom.type != map (LV2_ATOM__Sequence))
        return messages;

    const auto objectType = map (LV2_ATOM__Object);
    const auto setType = map (LV2_PATCH__Set);
    const auto uridType = map (LV2_ATOM__URID);
    const auto floatType = map (LV2_ATOM__Float);
    LV2_ATOM_SEQUENCE_FOREACH (output, event)
    {
        if (event->body.type != objectType)
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != setType)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // Keys that the object lacks leave their pointers null; the 0 ends the argument list.
        lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);
        if (property == nullptr || property->type != uridType || value == nullptr || value->type != floatType)
        {
            // Reported as a message and not skipped, so that a test comparing the output sees the
            // malformed event.
            messages.push_back ({ "a patch:Set without a parameter URID and a float value", 0.0f });
            continue;
        }
        const char* parameter = unmapUrid (this, reinterpret_cast<const LV2_Atom_URID*> (property)->body);
        messages.push_back ({ parameter != nullptr ? parameter : "an unmapped URID",
                              reinterpret_cast<const LV2_Atom_Float*> (value)->body });
    }
    return messages;
}
