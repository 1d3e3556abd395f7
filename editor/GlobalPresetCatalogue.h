#pragma once

#include "GlobalPresets.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

/** The catalogue of the built-in global presets that the editor's browser offers: the category
    names and, per category, each preset's resource base name and the name the browser shows. The
    counts per category are the processor's (GlobalPresets::globalPresetCounts). */
namespace GlobalPresets
{
    inline constexpr int maxPresetsPerCategory = std::ranges::max (globalPresetCounts);

    using NameRow = std::array<std::string_view, maxPresetsPerCategory>;

    inline constexpr std::array<std::string_view, numCategories> globalPresetCategories {
        "MASTER", "BUS", "DRUMS", "VOCALS", "BASS"
    };

    /** In catalogue order, not sorted: the MASTER numbering goes from "05" to "07". */
    inline constexpr std::array<NameRow, numCategories> globalPresetFileNames { {
        { "default", "000_Gentle_Master", "001_Medium_Master", "002_Hard_Master", "01_EDM_Punch", "02_Nice_Pop",
          "03_Acoustic_Nice", "04_Acoustic_Ballad", "05_AllPurpose_shine", "07_Modern_Bop", "08_Open_Top_Multiband",
          "09_Duck_And_Cover", "10_Live_Parallel", "11_Live_Polish" },
        { "01_Crunch_Slam", "02_Acoustic_Guitar_Sweeten", "03_Live_BV_Bus", "04_Live_FX_Bus", "05_Posh_Trash" },
        { "01_Drumbus_Enhancer", "02_Live_Drum_Bus", "03_Ambience_Heavy_Squeeze", "04_Live_Drum_Slam", "05_Kick_Deeper",
          "06_Kick_Fat", "07_Kick_Metal", "08_Snare_Cracked_Wood", "09_Snare_Hard", "10_Hihat_Sparkle" },
        { "01_Warm_Vocals", "02_Airy_Vocals", "03_Vintage_Vocals", "04_Trashy_Vocals" },
        { "01_Bass_Basic", "02_Bass_Cut_Through", "03_Bass_Distortion", "04_Bass_Juice" },
    } };

    inline constexpr std::array<NameRow, numCategories> globalPresetDisplayNames { {
        { "Default", "Gentle Master", "Medium Master", "Hard Master", "EDM Punch", "Nice Pop", "Acoustic 1",
          "Acoustic 2", "Brightness", "Modern Bop", "Open Top MB", "Duck and Cover", "Live Parallel", "Live Polish" },
        { "Crunch Slam", "Steelstring Sweeten", "Live BV", "Live FX", "Posh Trash" },
        { "Drumbus Enhancer 1", "Drumbus Enhancer 2", "Ambience Squeeze", "Live Drum Slam", "Kick Deeper", "Kick Fat",
          "Kick Metal", "Snare Cracked", "Snare Hard", "Hihat Sparkle" },
        { "Warm Vocals", "Airy Vocals", "Vintage Vocals", "Trashy Vocals" },
        { "Basic Bass", "Cut Through Bass", "Distorted Bass", "Juicy Bass" },
    } };

    /** True when every row names exactly its category's count of presets. */
    constexpr bool rowsMatchCounts (const std::array<NameRow, numCategories>& rows)
    {
        for (size_t c = 0; c < rows.size(); ++c)
            for (int i = 0; i < maxPresetsPerCategory; ++i)
                if (rows[c][static_cast<size_t> (i)].empty() != (i >= globalPresetCounts[c]))
                    return false;
        return true;
    }

    static_assert (rowsMatchCounts (globalPresetFileNames));
    static_assert (rowsMatchCounts (globalPresetDisplayNames));

    /** The embedded resource that holds the preset's state stream: "default_vellumcrest" for the first
        entry, otherwise "_", the file name and "_vellumcrest" ("_000_Gentle_Master_vellumcrest").
        Empty for an entry outside the catalogue, which names no resource. */
    inline std::string resourceName (int category, int index)
    {
        if (! isValid (category, index))
            return {};
        if (category == 0 && index == 0)
            return "default_vellumcrest";
        std::string name ("_");
        name += globalPresetFileNames[static_cast<size_t> (category)][static_cast<size_t> (index)];
        name += "_vellumcrest";
        return name;
    }
}
