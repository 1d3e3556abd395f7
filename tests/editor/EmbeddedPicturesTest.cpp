/*
 * Compares the embedded PNG resources with the table of pictures in EditorPictures, in both
 * directions: what the table lists must be embedded at the stated size, and what is embedded must
 * be in the table. A last test looks for pictures with nothing visible in them. All of them work
 * from resource names, built by adding "_png" or "2x_png" to a picture's name.
 */
#include "BinaryData.h"
#include "EditorPictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
    const auto& editorPictures = EditorPictures::pictures;

    // Returns an invalid image both for an unknown name and for data that does not decode, so
    // callers need only check isValid.
    juce::Image decodedResource (const std::string& name)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name.c_str(), size);
        if (data == nullptr)
            return {};
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }
}

TEST (EmbeddedPictures, EveryPictureExistsAtItsSizeAtEachOfItsDensities)
{
    for (const auto& [name, size] : editorPictures)
    {
        SCOPED_TRACE (name);
        const auto single = decodedResource (name + "_png");
        ASSERT_TRUE (single.isValid());
        EXPECT_EQ (single.getWidth(), size.width);
        EXPECT_EQ (single.getHeight(), size.height);

        const auto twice = decodedResource (name + "2x_png");
        if (size.doubleDensity)
        {
            ASSERT_TRUE (twice.isValid());
            EXPECT_EQ (twice.getWidth(), 2 * size.width);
            EXPECT_EQ (twice.getHeight(), 2 * size.height);
        }
        else
        {
            // A picture listed without double density must have no 2x resource either, so the flag
            // and the resources cannot drift apart.
            EXPECT_FALSE (twice.isValid());
        }
    }
}

TEST (EmbeddedPictures, EveryEmbeddedPictureIsOneTheEditorDraws)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        std::string name = BinaryData::namedResourceList[i];
        if (! name.ends_with ("_png"))
            continue;
        SCOPED_TRACE (name);
        auto base = name.substr (0, name.size() - 4);
        // The suffix is dropped only if the rest is a listed picture: "knob2x" becomes "knob" when
        // "knob" is listed, while a picture whose own name ends in "2x" keeps it.
        if (base.ends_with ("2x") && editorPictures.contains (base.substr (0, base.size() - 2)))
            base = base.substr (0, base.size() - 2);
        EXPECT_TRUE (editorPictures.contains (base));
    }
}

TEST (EmbeddedPictures, NoPictureIsBlank)
{
    for (const auto& [name, size] : editorPictures)
    {
        SCOPED_TRACE (name);
        const auto image = decodedResource (name + "_png");
        ASSERT_TRUE (image.isValid());
        float largestAlpha = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                largestAlpha = std::max (largestAlpha, image.getPixelAt (x, y).getFloatAlpha());
        // Needs at least one nearly opaque pixel: 8-bit alpha 230 passes (0.902), 229 does not
        // (0.898).
        EXPECT_GT (largestAlpha, 0.9f);
    }
}
