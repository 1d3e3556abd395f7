/*
 * Packs a stage's parameters into four-byte floats and reads single values back. encode sizes the
 * buffer from the parameter count and fills it through writeValue, whose byte order readValue
 * mirrors; callers of either must keep the index within the buffer.
 */
#include "StageSettingsData.h"

#include "DSPModule.h"

#include <bit>

namespace StageSettingsData
{
    float readValue (const unsigned char* data, int index)
    {
        const unsigned char* value = data + index * bytesPerValue;
        // Widening before the shift keeps a high top byte out of a signed int's sign bit. Bytes 00
        // 00 80 3F give 0x3F800000, which is 1.0.
        const std::uint32_t bits = static_cast<std::uint32_t> (value[0])
                                 | static_cast<std::uint32_t> (value[1]) << 8
                                 | static_cast<std::uint32_t> (value[2]) << 16
                                 | static_cast<std::uint32_t> (value[3]) << 24;
        return std::bit_cast<float> (bits);
    }

    void writeValue (unsigned char* data, int index, float value)
    {
        const auto bits = std::bit_cast<std::uint32_t> (value);
        unsigned char* out = data + index * bytesPerValue;
        for (int byte = 0; byte < bytesPerValue; ++byte)
            out[byte] = static_cast<unsigned char> (bits >> (8 * byte));
    }

    std::vector<unsigned char> encode (const DSPModule& stage)
    {
        std::vector<unsigned char> data (static_cast<size_t> (stage.getNumParameters() * bytesPerValue));
        for (int i = 0; i < stage.getNumParameters(); ++i)
            writeValue (data.data(), i, stage.getParameter (i));
        return data;
    }
}
