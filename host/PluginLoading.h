#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Loading a built VST3 bundle with JUCE's hosting classes. Call on the message thread. */
namespace PluginLoading
{
    /** The first plug-in of the bundle, created for the rate and block size; null, with error set, when it cannot be loaded. */
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                         juce::String& error);

    /** Lets the plug-in's pending notifications arrive, as a host's message loop would: a VST3
        plug-in announces a new latency asynchronously after it is activated. */
    void deliverPendingMessages();
}
