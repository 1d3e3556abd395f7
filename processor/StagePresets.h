#pragma once

#include <array>
#include <string>
#include <string_view>

/** The built-in stage presets, indexed by stage index then preset index. Plain constants, shared by
    the processor, the editor and the build tool that turns the preset source into resources. */
namespace StagePresets
{
    inline constexpr int numStages = 8;
    inline constexpr int maxPresetsPerStage = 6;

    using NameRow = std::array<std::string_view, maxPresetsPerStage>;

    /** Suffix of each stage's preset resources. */
    inline constexpr std::array<std::string_view, numStages> stageFileExtensions {
        "hpfilter", "precomp", "multibandcomp", "msstereo", "fbeq", "limiter", "adddist", "addcomp"
    };

    inline constexpr std::array<int, numStages> stagePresetCounts { 3, 3, 6, 4, 3, 3, 6, 5 };

    /** The preset each stage starts on: the high-pass filter on "35 Hz", every other stage on its first. */
    inline constexpr std::array<int, numStages> defaultStagePresets { 1, 0, 0, 0, 0, 0, 0, 0 };

    inline constexpr std::array<NameRow, numStages> stagePresetFileNames { {
        { "f20hz", "f35hz", "f70hz" },
        { "default", "gentle", "toomuch" },
        { "default", "tighterbass", "mediumsqueeze", "heavysqueeze", "extreme", "vocalenhancer" },
        { "default", "center_bass", "widen_top", "widen_all" },
        { "default", "acoustic", "jazzballad" },
        { "default", "fast", "slow" },
        { "default", "bass", "lowmids", "mids", "sparkle", "extreme" },
        { "default", "fastngentle", "fastnhard", "slowngentle", "slowandhard" },
    } };

    inline constexpr std::array<NameRow, numStages> stagePresetDisplayNames { {
        { "20 Hz", "35 Hz", "70 Hz" },
        { "Default", "Gentle", "Hard" },
        { "Default", "Tighten bass", "Medium squeeze", "Heavy squeeze", "Extreme", "Vocal enhancer" },
        { "Default", "Center bass", "Widen top", "Widen all" },
        { "Default", "Acoustic", "Ambient" },
        { "DEFAULT", "FAST", "SLOW" },
        { "Default", "Bass", "Low Mids", "High Mids", "Sparkle", "Extreme" },
        { "Default", "Fast and gentle", "Fast and hard", "Slow and gentle", "Slow and hard" },
    } };

    /** True for a stage index 0..7 and a preset index below that stage's count. */
    constexpr bool isValid (int stageIndex, int presetIndex)
    {
        return stageIndex >= 0 && stageIndex < numStages
            && presetIndex >= 0 && presetIndex < stagePresetCounts[static_cast<size_t> (stageIndex)];
    }

    /** The embedded resource of a preset: file name, "_", stage suffix ("f35hz_hpfilter"). Valid indices only. */
    inline std::string resourceName (int stageIndex, int presetIndex)
    {
        const auto stage = static_cast<size_t> (stageIndex);
        return std::string (stagePresetFileNames[stage][static_cast<size_t> (presetIndex)]) + "_"
             + std::string (stageFileExtensions[stage]);
    }
}
