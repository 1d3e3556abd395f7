// The LV2 entry point: JUCE's plug-in descriptor, with the host's activation passed on to the
// processor. JUCE's wrapper does nothing on activate, yet a host may run a new or restored instance
// once on scratch buffers and throw that run away (Ardour does, to read the latency) before it
// activates the instance again: the processor's report of its parameter values, made in its first
// block, must follow every activation as well. JUCE's own entry is compiled under another name
// (processor/CMakeLists.txt); everything else is JUCE's descriptor as it stands.

#include "MasteringAudioProcessor.h"

#include <juce_audio_processors/format_types/LV2_SDK/lv2/lv2/core/lv2.h>

#include <map>
#include <mutex>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
    const LV2_Descriptor& juceDescriptor()
    {
        return *juceLv2Descriptor (0);
    }

    /** The processor of each live instance, by the handle JUCE's wrapper gave the host. Only the
        host's instantiation functions use it, never its audio thread. */
    struct Instances
    {
        std::mutex lock;
        std::map<LV2_Handle, MasteringAudioProcessor*> processors;
    };

    Instances& instances()
    {
        static Instances all;
        return all;
    }

    LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
    {
        // The wrapper constructs the processor on this thread, within this call.
        LV2_Handle handle = nullptr;
        auto* processor = MasteringAudioProcessor::constructedDuring ([&]
        {
            handle = juceDescriptor().instantiate (&juceDescriptor(), sampleRate, bundlePath, features);
        });
        if (handle != nullptr && processor != nullptr)
        {
            const std::scoped_lock lock (instances().lock);
            instances().processors[handle] = processor;
        }
        return handle;
    }

    void activate (LV2_Handle handle)
    {
        juceDescriptor().activate (handle);
        const std::scoped_lock lock (instances().lock);
        if (const auto found = instances().processors.find (handle); found != instances().processors.end())
            found->second->activatedByHost();
    }

    void cleanup (LV2_Handle handle)
    {
        {
            const std::scoped_lock lock (instances().lock);
            instances().processors.erase (handle);
        }
        juceDescriptor().cleanup (handle);
    }
}

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor descriptor = []
    {
        auto ours = juceDescriptor();
        ours.instantiate = instantiate;
        ours.activate = activate;
        ours.cleanup = cleanup;
        return ours;
    }();
    return &descriptor;
}
