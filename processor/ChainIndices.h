#pragma once

#include "StagePresets.h"

/** Where each stage stands in the chain's tables (presets, state, meters, the editor's plates). */
namespace StageIndex
{
    inline constexpr int hpFilter = 0;
    inline constexpr int preCompressor = 1;
    inline constexpr int multibandCompressor = 2;
    inline constexpr int msStereo = 3;
    inline constexpr int fourBandEQ = 4;
    inline constexpr int limiter = 5;
    inline constexpr int distortion = 6;
    inline constexpr int addCompressor = 7;

    static_assert (StagePresets::stageFileExtensions[hpFilter] == "hpfilter"
                   && StagePresets::stageFileExtensions[preCompressor] == "precomp"
                   && StagePresets::stageFileExtensions[multibandCompressor] == "multibandcomp"
                   && StagePresets::stageFileExtensions[msStereo] == "msstereo"
                   && StagePresets::stageFileExtensions[fourBandEQ] == "fbeq"
                   && StagePresets::stageFileExtensions[limiter] == "limiter"
                   && StagePresets::stageFileExtensions[distortion] == "adddist"
                   && StagePresets::stageFileExtensions[addCompressor] == "addcomp");
}

/** The host parameters that code names, by index: the gains and the bypass switches, then the
    stages' amounts from 12 on (the editor's knob and switch ids are the same numbers). */
namespace HostParameterIndex
{
    inline constexpr int input = 0;
    inline constexpr int output = 1;
    inline constexpr int gain = 2;
    inline constexpr int bypassAll = 3;
    /** Stage s's BYPASS switch has index firstStageBypass + s. */
    inline constexpr int firstStageBypass = 4;

    inline constexpr int firstAmount = 12;
    inline constexpr int preCompAmount = 12;
    /** LOW to HIGH of the multiband compressor: 13 to 16. */
    inline constexpr int firstBandAmount = 13;
    inline constexpr int stereoAmount = 17;
    inline constexpr int addCompAmount = 21;
}
