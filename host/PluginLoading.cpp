/*
 * Scans a bundle for plug-in descriptions, creates an instance from the first, and prepares an
 * instance so that its latency can be read.
 */
#include "PluginLoading.h"

namespace PluginLoading
{
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                         juce::String& error)
    {
        if (! bundle.exists())
        {
            error = "no plug-in at " + bundle.getFullPathName();
            return nullptr;
        }

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());
        // A path that exists may still hold no plug-in this format recognises, which gets its own
        // message.
        if (descriptions.isEmpty())
        {
            error = "no VST3 plug-in found in " + bundle.getFullPathName();
            return nullptr;
        }

        return format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);
    }

    void prepareToPlay (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
    {
        plugin.prepareToPlay (sampleRate, blockSize);
        // Deactivates the plug-in, so that the second prepareToPlay activates it again.
        plugin.releaseResources();
        plugin.prepareToPlay (sampleRate, blockSize);
    }
}
