#pragma once

#include <cstdint>
#include <vector>

class DSPModule;

/** Stage settings data: a stage's normalised parameter values as consecutive little-endian
    float32 values in parameter order, written byte by byte so the format is the same on any host. */
namespace StageSettingsData
{
    inline constexpr int bytesPerValue = 4;

    /** Value number index of the data. */
    float readValue (const unsigned char* data, int index);

    /** Writes value number index of the data. */
    void writeValue (unsigned char* data, int index, float value);

    /** The stage's stored parameters in this format. */
    std::vector<unsigned char> encode (const DSPModule& stage);
}
