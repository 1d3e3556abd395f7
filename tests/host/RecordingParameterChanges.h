#pragma once

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <deque>
#include <utility>
#include <vector>

/** A VST3 host's list of parameter changes for one process call, as its output list: the plug-in
    adds a queue per parameter it changed and a point per value, and every one is kept for the test
    to read. Empty, it also serves as an input list without changes. Lives on the stack of its user,
    so its reference count is not kept. */
class RecordingParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    /** Every parameter the plug-in has added to the list, with its values, in order. */
    std::vector<std::pair<Steinberg::Vst::ParamID, std::vector<double>>> getChanges() const;

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    /** One parameter's values in the block. */
    class Queue : public Steinberg::Vst::IParamValueQueue
    {
    public:
        explicit Queue (Steinberg::Vst::ParamID idIn) : id (idIn) {}

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override;
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset, Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value, Steinberg::int32& index) override;

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        const Steinberg::Vst::ParamID id;
        std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
    };

    // A deque, so that the queues handed out never move.
    std::deque<Queue> queues;
};
