#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The plug-in's built-in global presets, found by the name its browser shows and applied to the
    hosted plug-in as its editor applies them: the preset's state stream read by the plug-in's
    state reader. The streams are the ones this build embeds in the plug-in. */
namespace GlobalPresetLoading
{
    struct Entry
    {
        int category = 0;
        int index = 0;
    };

    /** The catalogue entry shown as displayName ("Gentle Master"); none for a name not in it. */
    std::optional<Entry> find (const juce::String& displayName);

    /** Every display name, in catalogue order. */
    juce::StringArray displayNames();

    /** The preset's 460-byte state stream. */
    juce::MemoryBlock stream (Entry entry);

    /** The preset's stream handed to the plug-in as its state (message thread). */
    void apply (juce::AudioPluginInstance& plugin, Entry entry);
}
