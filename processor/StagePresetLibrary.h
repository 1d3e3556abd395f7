#pragma once

#include "StagePresets.h"

#include <array>

/** Finds the embedded bytes of a stage preset and makes sure they can be loaded: an index outside
    the stage's presets, or a resource missing or shorter than the stage's settings data, gives the
    stage's default preset instead. */
class StagePresetLibrary
{
public:
    /** The resource lookup: the bytes and their count for a name, or null with 0. */
    using Lookup = const char* (*) (const char* name, int& numBytes);

    struct Choice
    {
        /** The preset that is loaded: the one asked for or the stage's default. */
        int presetIndex = 0;
        /** Its stage settings data, at least 4 bytes per stage parameter; null only if even the default is unusable. */
        const unsigned char* data = nullptr;
    };

    StagePresetLibrary (Lookup lookup, const std::array<int, StagePresets::numStages>& parameterCounts);

    /** The preset to load for a valid stage index. */
    Choice choose (int stageIndex, int presetIndex) const;

private:
    const unsigned char* find (int stageIndex, int presetIndex) const;

    Lookup lookup;
    std::array<int, StagePresets::numStages> parameterCounts;
};
