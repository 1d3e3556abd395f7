#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A hosted VST3 plug-in's own state bytes, as its processor writes and reads them. JUCE's VST3 host
    keeps a plug-in's state as an XML element whose "IComponent" child holds the component's state
    in base64; JUCE's plug-in wrapper adds a trailer of its own to what the processor writes, and
    hands a state without one to the processor whole. Message thread. */
namespace Vst3State
{
    /** The component state the plug-in writes now (the processor's bytes, then the wrapper's
        trailer); empty when the plug-in gives none. */
    juce::MemoryBlock read (juce::AudioPluginInstance& plugin);

    /** Hands the bytes to the plug-in as its component state, so that its processor reads exactly them. */
    void write (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes);
}
