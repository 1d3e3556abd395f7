/*
 * Records what a plug-in writes to its parameter changes. It asks addParameterData for a queue by
 * parameter ID and adds points to it, and getChanges later copies them out for the test. The
 * plug-in holds bare pointers into the list, so they are good only while the list lives.
 */
#include "RecordingParameterChanges.h"

#include <tuple>

using namespace Steinberg;

// Sample offsets are dropped. A queue that got no point still appears, with no values, so merely
// adding one counts as a change.
std::vector<std::pair<Vst::ParamID, std::vector<double>>> RecordingParameterChanges::getChanges() const
{
    std::vector<std::pair<Vst::ParamID, std::vector<double>>> changes;
    for (const auto& queue : queues)
    {
        std::vector<double> values;
        for (const auto& [offset, value] : queue.points)
            values.push_back (value);
        changes.emplace_back (queue.id, values);
    }
    return changes;
}

int32 PLUGIN_API RecordingParameterChanges::getParameterCount()
{
    return static_cast<int32> (queues.size());
}

Vst::IParamValueQueue* PLUGIN_API RecordingParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && static_cast<size_t> (index) < queues.size() ? &queues[static_cast<size_t> (index)] : nullptr;
}

// Keeps one queue per parameter: IDs 7, 9, 7 give the indices 0, 1, 0, and the third call returns
// the first queue again.
Vst::IParamValueQueue* PLUGIN_API RecordingParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i].id == id)
        {
            index = static_cast<int32> (i);
            return &queues[i];
        }
    index = static_cast<int32> (queues.size());
    return &queues.emplace_back (id);
}

// Hands out the pointer without addRef, as references are not counted here.
tresult PLUGIN_API RecordingParameterChanges::queryInterface (const TUID queried, void** object)
{
    if (FUnknownPrivate::iidEqual (queried, Vst::IParameterChanges::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
    {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32 PLUGIN_API RecordingParameterChanges::Queue::getPointCount()
{
    return static_cast<int32> (points.size());
}

tresult PLUGIN_API RecordingParameterChanges::Queue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || static_cast<size_t> (index) >= points.size())
        return kInvalidArgument;
    std::tie (sampleOffset, value) = points[static_cast<size_t> (index)];
    return kResultOk;
}

tresult PLUGIN_API RecordingParameterChanges::Queue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Points keep the order of the calls and are not sorted by offset, so the new index is the old
    // count.
    index = static_cast<int32> (points.size());
    points.emplace_back (sampleOffset, value);
    return kResultOk;
}

tresult PLUGIN_API RecordingParameterChanges::Queue::queryInterface (const TUID queried, void** object)
{
    if (FUnknownPrivate::iidEqual (queried, Vst::IParamValueQueue::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
    {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}
