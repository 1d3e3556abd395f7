// The LV2 entry points: JUCE's plug-in and UI descriptors, with two changes. The host's activation
// is passed on to the processor: JUCE's wrapper does nothing on activate, yet a host may run a new
// or restored instance once on scratch buffers and throw that run away (Ardour does, to read the
// latency) before it activates the instance again; the processor's report of its parameter values,
// made in its first block, must follow every activation as well. And JUCE's instantiations and
// clean-ups run one at a time (see lifecycleLock). JUCE's own entries are compiled under other names
// (processor/CMakeLists.txt); everything else is JUCE's descriptors as they stand.

#include "MasteringAudioProcessor.h"

#include <juce_audio_processors/format_types/LV2_SDK/lv2/lv2/core/lv2.h>
#include <juce_audio_processors/format_types/LV2_SDK/lv2/lv2/ui/ui.h>

#include <map>
#include <mutex>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* juceLv2UiDescriptor (uint32_t index);

namespace
{
    const LV2_Descriptor& juceDescriptor()
    {
        return *juceLv2Descriptor (0);
    }

    const LV2UI_Descriptor& juceUiDescriptor()
    {
        return *juceLv2UiDescriptor (0);
    }

    /** Held around each of JUCE's instantiations and clean-ups, of plug-in and UI alike. They start
        and stop what JUCE shares between all instances (its initialiser count, the message manager,
        the wrapper's message thread, which a UI stops and starts again) without a lock of their own,
        and LV2 lets a host instantiate and clean up different instances on different threads at
        once. The audio thread never takes it, nor does anything the message loop dispatches; what
        runs under it waits at most for JUCE's message thread to start, stop or finish a message,
        none of which needs it. */
    std::mutex& lifecycleLock()
    {
        static std::mutex lock;
        return lock;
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
            const std::scoped_lock lifecycle (lifecycleLock());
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
        const std::scoped_lock lifecycle (lifecycleLock());
        juceDescriptor().cleanup (handle);
    }

    LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                                LV2UI_Write_Function writeFunction, LV2UI_Controller controller,
                                LV2UI_Widget* widget, const LV2_Feature* const* features)
    {
        const std::scoped_lock lifecycle (lifecycleLock());
        return juceUiDescriptor().instantiate (&juceUiDescriptor(), pluginUri, bundlePath, writeFunction, controller, widget, features);
    }

    void cleanupUi (LV2UI_Handle handle)
    {
        const std::scoped_lock lifecycle (lifecycleLock());
        juceUiDescriptor().cleanup (handle);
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

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2UI_Descriptor descriptor = []
    {
        auto ours = juceUiDescriptor();
        ours.instantiate = instantiateUi;
        ours.cleanup = cleanupUi;
        return ours;
    }();
    return &descriptor;
}
