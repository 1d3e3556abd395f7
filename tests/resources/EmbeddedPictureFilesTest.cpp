#include "BinaryData.h"
#include "EditorPictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

// The pictures as the build rendered and embedded them, read without decoding: a build that
// embedded a missing or empty rendering, whatever the generator, fails here.
namespace
{
    struct PngHeader
    {
        bool valid = false;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    std::uint32_t bigEndian32 (const unsigned char* bytes)
    {
        return (std::uint32_t (bytes[0]) << 24) | (std::uint32_t (bytes[1]) << 16) | (std::uint32_t (bytes[2]) << 8) | bytes[3];
    }

    /** The signature and the image header chunk, which a PNG file begins with. */
    PngHeader readHeader (const std::string& resourceName)
    {
        int numBytes = 0;
        const auto* data = reinterpret_cast<const unsigned char*> (BinaryData::getNamedResource (resourceName.c_str(), numBytes));
        constexpr std::array<unsigned char, 8> signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        constexpr int headerEnd = 8 + 4 + 4 + 8;
        if (data == nullptr || numBytes < headerEnd || ! std::equal (signature.begin(), signature.end(), data)
            || std::string (reinterpret_cast<const char*> (data + 12), 4) != "IHDR")
            return {};
        return { true, bigEndian32 (data + 16), bigEndian32 (data + 20) };
    }
}

TEST (EmbeddedPictureFiles, EveryPictureIsAPngOfItsSizeAtEachOfItsDensities)
{
    for (const auto& [name, size] : EditorPictures::pictures)
    {
        SCOPED_TRACE (name);
        const auto single = readHeader (name + "_png");
        ASSERT_TRUE (single.valid);
        EXPECT_EQ (single.width, std::uint32_t (size.width));
        EXPECT_EQ (single.height, std::uint32_t (size.height));

        if (size.doubleDensity)
        {
            const auto twice = readHeader (name + "2x_png");
            ASSERT_TRUE (twice.valid);
            EXPECT_EQ (twice.width, std::uint32_t (2 * size.width));
            EXPECT_EQ (twice.height, std::uint32_t (2 * size.height));
        }
    }
}
