#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

/** A small LV2 host on lilv, as a DAW drives a plug-in: loads one bundle, instantiates its plug-in
    with the features a JUCE plug-in requires (URID map and unmap, bounded block length, the block
    length option), connects every port and runs blocks of silence. Parameters travel as patch:Set
    messages on the control atom ports; state is saved and restored through lilv's state functions
    as Turtle text, as a host keeps it in a session. One instance per host, used on one thread;
    hosts on other threads may run beside it, each with its own lilv world. */
class Lv2TestHost
{
public:
    /** A patch:Set message: the parameter's URI and its value. */
    struct ParameterMessage
    {
        std::string parameter;
        float value;
    };

    Lv2TestHost (const std::string& bundleDirectory, const std::string& pluginUri, double sampleRate, int blockSize);
    ~Lv2TestHost();

    /** Empty when the plug-in is instantiated and active; otherwise what went wrong. */
    const std::string& getError() const noexcept { return error; }

    /** The parameter URIs that the plug-in's description declares writable. */
    std::vector<std::string> getWritableParameters() const;

    /** Sends the messages to the plug-in's input atom port, runs one block and returns the patch:Set
        messages of its output atom port, in order. */
    std::vector<ParameterMessage> runBlock (const std::vector<ParameterMessage>& toPlugin = {});

    /** Deactivates the instance and activates it again, as a host does after a run whose output it
        threw away (Ardour's latency run of every new and restored instance). */
    void reactivate();

    /** The plug-in's state as a host saves it, in Turtle; empty on failure. */
    std::string saveState();
    /** Restores a state saved by saveState (from any host); false when the text holds none. */
    bool restoreState (const std::string& turtle);

private:
    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUrid (LV2_URID_Unmap_Handle handle, LV2_URID urid);
    LV2_URID map (const std::string& uri);

    void connectPorts();
    void writeInputSequence (const std::vector<ParameterMessage>& messages);
    std::vector<ParameterMessage> readOutputSequence();

    /** Far more than the 22 parameters need; the plug-in asks for at least 9776 bytes. */
    static constexpr std::size_t atomBufferBytes = 65536;

    std::string error;
    const int blockSize;

    // URIDs are handed out in order; the strings never move once mapped.
    std::mutex uridLock;
    std::unordered_map<std::string, LV2_URID> uridsByUri;
    std::vector<std::unique_ptr<std::string>> urisByUrid;
    LV2_URID_Map uridMap { this, mapUri };
    LV2_URID_Unmap uridUnmap { this, unmapUrid };
    std::int32_t blockLengthOption;
    std::array<LV2_Options_Option, 3> options {};
    std::array<LV2_Feature, 4> featureStorage {};
    std::array<const LV2_Feature*, 5> features {};

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    std::vector<std::vector<float>> audioBuffers;
    std::vector<float> controlValues;
    alignas (std::uint64_t) std::array<std::uint8_t, atomBufferBytes> inputAtoms {};
    alignas (std::uint64_t) std::array<std::uint8_t, atomBufferBytes> outputAtoms {};
};
