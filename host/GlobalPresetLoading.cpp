/*
 * Walks the catalogue by category, then index, to turn a shown name into an Entry, which stream
 * resolves to embedded bytes and apply passes on to the plug-in through Vst3State.
 */
#include "GlobalPresetLoading.h"

#include "BinaryData.h"
#include "GlobalPresetCatalogue.h"
#include "Vst3State.h"

namespace GlobalPresetLoading
{
    // Compares exactly, case included; if two entries shared a name, the first in catalogue order
    // would win.
    std::optional<Entry> find (const juce::String& displayName)
    {
        for (int c = 0; c < GlobalPresets::numCategories; ++c)
            for (int i = 0; i < GlobalPresets::globalPresetCounts[static_cast<size_t> (c)]; ++i)
            {
                const auto name = GlobalPresets::globalPresetDisplayNames[static_cast<size_t> (c)][static_cast<size_t> (i)];
                if (displayName == juce::String (name.data(), name.size()))
                    return Entry { c, i };
            }
        return std::nullopt;
    }

    juce::StringArray displayNames()
    {
        juce::StringArray names;
        for (int c = 0; c < GlobalPresets::numCategories; ++c)
            for (int i = 0; i < GlobalPresets::globalPresetCounts[static_cast<size_t> (c)]; ++i)
            {
                const auto name = GlobalPresets::globalPresetDisplayNames[static_cast<size_t> (c)][static_cast<size_t> (i)];
                names.add (juce::String (name.data(), name.size()));
            }
        return names;
    }

    juce::MemoryBlock stream (Entry entry)
    {
        int numBytes = 0;
        const char* data = BinaryData::getNamedResource (GlobalPresets::resourceName (entry.category, entry.index).c_str(), numBytes);
        // A name without a resource gives an empty block; otherwise the embedded bytes are copied,
        // and the caller owns what it gets.
        return data == nullptr ? juce::MemoryBlock() : juce::MemoryBlock (data, static_cast<size_t> (numBytes));
    }

    void apply (juce::AudioPluginInstance& plugin, Entry entry)
    {
        Vst3State::write (plugin, stream (entry));
    }
}
