#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Loading a built VST3 bundle with JUCE's hosting classes. Call on the message thread. */
namespace PluginLoading
{
    /** The first plug-in of the bundle, created for the rate and block size; null, with error set, when it cannot be loaded. */
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                         juce::String& error);

    /** Prepares the plug-in to play, so that its latency as read afterwards is the one it reports
        for this rate. JUCE's VST3 host reads the latency just before it activates the plug-in, which
        prepares only then, and learns of a change later through its message loop; activating twice
        makes the second read come after the plug-in has prepared. */
    void prepareToPlay (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);
}
