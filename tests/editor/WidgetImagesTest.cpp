/*
 * Checks which picture is loaded for a display scale and what the drawing functions leave on a
 * small transparent canvas, by reading the pixels back. Each test puts a DisplayScale::Override in
 * place first and keeps it alive while it loads and draws, because the choice of picture and its
 * drawn size both follow the scale. Where something should appear, the juce::Graphics lives in an
 * inner block, so that drawing has ended before the canvas is examined. Coverage is measured with
 * drawnBounds, or with solidBounds where faint edge pixels must not count.
 */
#include "ComponentTestSupport.h"
#include "DisplayScale.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

#include <numbers>

using editor_test::drawnBounds;

namespace
{
    // Opaque over its whole area with the default white, so any lower alpha found on the canvas
    // comes from the opacity or edge blending of the drawing.
    juce::Image solidSquare (int side, juce::Colour colour = juce::Colours::white)
    {
        juce::Image image (juce::Image::ARGB, side, side, true);
        image.clear (image.getBounds(), colour);
        return image;
    }

    // Starts fully transparent, so every pixel with alpha was put there by the drawing under test.
    // At the default size the centre is (20, 20), which most expected rectangles are built around.
    juce::Image canvas (int width = 40, int height = 40)
    {
        return juce::Image (juce::Image::ARGB, width, height, true);
    }

    // Pixels that are more than half covered.
    juce::Rectangle<int> solidBounds (const juce::Image& image) { return drawnBounds (image, 127); }
}

namespace
{
    // The expected width serves as the expected height too, since the picture is square.
    struct DensityCase
    {
        float displayScale;
        int expectedWidth;
    };

    std::ostream& operator<< (std::ostream& out, const DensityCase& c)
    {
        return out << "display scale " << c.displayScale << ": " << c.expectedWidth << " pixels wide";
    }
}

class LoadImageDensity : public testing::TestWithParam<DensityCase> {};

TEST_P (LoadImageDensity, PicksTheDoubleDensityPictureAboveScaleOne)
{
    // Must come before loadImage, which picks the picture by the scale in force at the call.
    const DisplayScale::Override scale (GetParam().displayScale);
    const auto image = loadImage ("glowknob");
    EXPECT_EQ (image.getWidth(), GetParam().expectedWidth);
    EXPECT_EQ (image.getHeight(), GetParam().expectedWidth);
}

// Scale 1.0 is the edge that still takes the 20 pixel picture; 1.25 already takes the 40 pixel
// one. Nothing is resampled at loading, so no width between the two may appear.
INSTANTIATE_TEST_SUITE_P (DisplayScales, LoadImageDensity,
                          testing::Values (DensityCase { 0.75f, 20 }, DensityCase { 1.0f, 20 },
                                           DensityCase { 1.25f, 40 }, DensityCase { 1.5f, 40 },
                                           DensityCase { 2.0f, 40 }));

TEST (LoadImage, LoadsOfOnePictureShareOneDecodedImage)
{
    const DisplayScale::Override scale (1.0f);
    const auto first = loadImage ("onoff");
    const auto second = loadImage ("onoff");
    // Equality of juce::Image compares the shared pixel data behind the handles, not the colours.
    // Two separately decoded copies of the same picture would fail here.
    EXPECT_EQ (first, second);
}

TEST (LoadImage, NameWithoutResourceGivesAnEmptyImageThatDrawsNothing)
{
    // Both sides of the density switch are tried, as each may look for a different resource.
    for (const float scale : { 1.0f, 2.0f })
    {
        const DisplayScale::Override display (scale);
        const auto image = loadImage ("no_such_picture");
        EXPECT_FALSE (image.isValid());
        EXPECT_FALSE (loadImage ("").isValid());

        auto target = canvas();
        juce::Graphics g (target);
        // The invalid image goes through the plain case (scale 1, no turn), the scaled and turned
        // case, and drawing by corner; none may touch the canvas.
        drawImageCentred (g, image, 20.0f, 20.0f, 1.0f, 1.0f, 0.0f);
        drawImageCentred (g, image, 20.0f, 20.0f, 1.0f, 0.5f, 1.0f);
        drawImageAtPoint (g, image, 3, 4, 1.0f);
        EXPECT_TRUE (drawnBounds (target).isEmpty());
    }
}

TEST (DrawImageCentred, AtScaleOneDrawsThePictureUntransformedAtTheTruncatedCorner)
{
    const DisplayScale::Override display (1.0f);
    const auto picture = loadImage ("glowknob");
    auto target = canvas();
    {
        juce::Graphics g (target);
        // The fractions are chosen to tell truncation from rounding: 20.7 - 10 = 10.7 would round
        // to 11, but must become 10.
        drawImageCentred (g, picture, 20.7f, 20.2f, 1.0f, 1.0f, 0.0f);
    }
    // Top-left corner (10.7, 10.2) truncated to (10, 10); every pixel copied as it is.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (target.getPixelAt (x + 10, y + 10).getARGB(), picture.getPixelAt (x, y).getARGB()) << x << ", " << y;
    // The loop looks only inside the 20 x 20 target square; comparing the bounds also catches
    // pixels drawn outside it.
    EXPECT_EQ (drawnBounds (target), drawnBounds (picture).translated (10, 10));
}

namespace
{
    // The picture side is in picture pixels, while the expected rectangle is in canvas pixels
    // about the centre (20, 20). A covered side of 32 therefore starts at 20 - 32 / 2 = 4.
    struct CentredCase
    {
        float displayScale;
        float scale;
        int pictureSide;
        juce::Rectangle<int> expected;
    };

    std::ostream& operator<< (std::ostream& out, const CentredCase& c)
    {
        return out << c.pictureSide << " pixel picture at scale " << c.scale << " on display scale " << c.displayScale
                   << ": covers " << c.expected.toString();
    }
}

class DrawImageCentredSize : public testing::TestWithParam<CentredCase> {};

TEST_P (DrawImageCentredSize, CoversItsLogicalSizeAboutTheCentre)
{
    const auto& c = GetParam();
    const DisplayScale::Override display (c.displayScale);
    auto target = canvas();
    {
        juce::Graphics g (target);
        drawImageCentred (g, solidSquare (c.pictureSide), 20.0f, 20.0f, 1.0f, c.scale, 0.0f);
    }
    // A resampled edge may leave partly covered pixels around the square, so only those more than
    // half covered are counted.
    EXPECT_EQ (solidBounds (target), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Scales, DrawImageCentredSize,
                          testing::Values (
                              // A normal display at half size: through the transform, 10 x 10.
                              CentredCase { 1.0f, 0.5f, 20, { 15, 15, 10, 10 } },
                              // The double-density picture on a 1.25 display: 40 / 1.25 = 32.
                              CentredCase { 1.25f, 1.0f, 40, { 4, 4, 32, 32 } },
                              // On a 2 display it covers what the single one covers on a 1 display.
                              CentredCase { 2.0f, 1.0f, 40, { 10, 10, 20, 20 } },
                              CentredCase { 1.0f, 1.0f, 20, { 10, 10, 20, 20 } }));

TEST (DrawImageCentred, TurnsClockwiseAboutThePictureCentre)
{
    // The picture is deliberately not square: a quarter turn makes its 20 x 10 area 10 x 20, from
    // (20 - 5, 20 - 10) = (15, 10), so the bounds alone show that it turned.
    const DisplayScale::Override display (1.0f);
    // 20 wide, 10 high: red on the left half, blue on the right.
    juce::Image picture (juce::Image::ARGB, 20, 10, true);
    picture.clear ({ 0, 0, 10, 10 }, juce::Colours::red);
    picture.clear ({ 10, 0, 10, 10 }, juce::Colours::blue);

    auto target = canvas();
    {
        juce::Graphics g (target);
        drawImageCentred (g, picture, 20.0f, 20.0f, 1.0f, 1.0f, std::numbers::pi_v<float> / 2.0f);
    }
    EXPECT_EQ (solidBounds (target), juce::Rectangle<int> (15, 10, 10, 20));
    // A quarter turn clockwise brings the left half to the top.
    EXPECT_EQ (target.getPixelAt (20, 12), juce::Colours::red);
    // Both probes stay clear of the seam: after the turn red fills rows 10 to 19 and blue rows 20
    // to 29, so blending in the middle does not reach rows 12 and 27.
    EXPECT_EQ (target.getPixelAt (20, 27), juce::Colours::blue);
}

TEST (DrawImageCentred, DrawsAtTheOpacityWhichThenStaysSet)
{
    const DisplayScale::Override display (1.0f);
    auto target = canvas();
    {
        juce::Graphics g (target);
        drawImageCentred (g, solidSquare (10), 10.0f, 10.0f, 0.5f, 1.0f, 0.0f);
        // Drawn without setting an opacity, so it shows what drawImageCentred left in the graphics
        // context. The first square covers 5 to 14 and this one 25 to 34 on both axes, so they do
        // not overlap.
        g.drawImageAt (solidSquare (10), 25, 25);
    }
    // The tolerance covers 8-bit alpha, which cannot hold exactly 0.5: 127 / 255 is 0.498 and 128
    // / 255 is 0.502.
    EXPECT_NEAR (target.getPixelAt (10, 10).getFloatAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR (target.getPixelAt (30, 30).getFloatAlpha(), 0.5f, 0.01f);
}

TEST (DrawImageAtPoint, AtScaleOneAndBelowDrawsUnscaledAtTheCorner)
{
    // At 0.8 the picture must not be enlarged; dividing by the scale would give 20 / 0.8 = 25
    // pixels instead of 20.
    for (const float scale : { 1.0f, 0.8f })
    {
        const DisplayScale::Override display (scale);
        auto target = canvas();
        {
            juce::Graphics g (target);
            drawImageAtPoint (g, solidSquare (20), 3, 4, 1.0f);
        }
        EXPECT_EQ (solidBounds (target), juce::Rectangle<int> (3, 4, 20, 20));
    }
}

TEST (DrawImageAtPoint, AtScaleOneAndAHalfDrawsAFortyPixelPictureIntoTwentySix)
{
    const DisplayScale::Override display (1.5f);
    auto target = canvas();
    {
        juce::Graphics g (target);
        // An opacity of 0.3 gives an alpha of about 76 out of 255, below the 127 that solidBounds
        // asks for, so this test has to measure with drawnBounds.
        drawImageAtPoint (g, solidSquare (40), 3, 4, 0.3f);
    }
    // 40 / 1.5 = 26.67, truncated.
    EXPECT_EQ (drawnBounds (target), juce::Rectangle<int> (3, 4, 26, 26));
    EXPECT_NEAR (target.getPixelAt (10, 10).getFloatAlpha(), 0.3f, 0.01f);
}
