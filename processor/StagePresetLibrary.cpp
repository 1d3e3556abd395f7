/*
 * Resolves a stage and preset index to embedded settings bytes, trying the requested preset first
 * and the stage's default second.
 */
#include "StagePresetLibrary.h"

#include "StageSettingsData.h"

StagePresetLibrary::StagePresetLibrary (Lookup resourceLookup, const std::array<int, StagePresets::numStages>& counts)
    : lookup (resourceLookup), parameterCounts (counts)
{
}

StagePresetLibrary::Choice StagePresetLibrary::choose (int stageIndex, int presetIndex) const
{
    if (const auto* data = find (stageIndex, presetIndex))
        return { presetIndex, data };

    // The stage index is used unchecked here, so it must be valid. Stage 0 with preset 3 is past
    // its count of 3 and falls back to preset 1, "f35hz_hpfilter".
    const int fallback = StagePresets::defaultStagePresets[static_cast<size_t> (stageIndex)];
    // The default passes the same checks, so its data can still be null.
    return { fallback, find (stageIndex, fallback) };
}

const unsigned char* StagePresetLibrary::find (int stageIndex, int presetIndex) const
{
    if (! StagePresets::isValid (stageIndex, presetIndex))
        return nullptr;

    int numBytes = 0;
    const char* data = lookup (StagePresets::resourceName (stageIndex, presetIndex).c_str(), numBytes);
    const int neededBytes = parameterCounts[static_cast<size_t> (stageIndex)] * StageSettingsData::bytesPerValue;
    if (data == nullptr || numBytes < neededBytes)
        return nullptr;
    return reinterpret_cast<const unsigned char*> (data);
}
