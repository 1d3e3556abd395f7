/*
 * Converts between a component's raw bytes and the binary XML that JUCE's state calls exchange;
 * read unwraps the same structure that write builds.
 */
#include "Vst3State.h"

namespace
{
    const juce::String stateTag ("VST3PluginState");
    const juce::String componentTag ("IComponent");
}

namespace Vst3State
{
    juce::MemoryBlock read (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        juce::MemoryBlock bytes;
        // State that does not parse, or has no such child, leaves bytes empty.
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize())))
            if (const auto* component = xml->getChildByName (componentTag))
                bytes.fromBase64Encoding (component->getAllSubText());
        return bytes;
    }

    void write (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
    {
        juce::XmlElement state (stateTag);
        // MemoryBlock's base64 is JUCE's own form, led by the byte count, and must be paired with
        // fromBase64Encoding.
        state.createNewChildElement (componentTag)->addTextElement (bytes.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (state, wrapped);
        plugin.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
    }
}
