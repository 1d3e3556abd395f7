/*
 * Checks the colour and opacity of a small round lamp by setting its level and reading single
 * pixels from a snapshot. A table of levels drives the main test, and the others cover the
 * untouched lamp with its ring and the drawing at double density. The lamp is drawn from
 * shownLevel, so the tests set that field directly and need no timer.
 */
#include "ComponentTestSupport.h"
#include "QMInputIndicator.h"

#include <gtest/gtest.h>

namespace
{
    struct LampCase
    {
        float levelDb;
        float red, green, alpha;
    };

    // GoogleTest prints a failing case through this operator. It finds it by the argument's
    // namespace, so it has to stay beside LampCase.
    std::ostream& operator<< (std::ostream& out, const LampCase& c)
    {
        return out << c.levelDb << " dB: red " << c.red << ", green " << c.green << ", alpha " << c.alpha;
    }
}

class LampColour : public testing::TestWithParam<LampCase> {};

TEST_P (LampColour, FollowsTheShownLevel)
{
    const auto& c = GetParam();
    QMInputIndicator lamp;
    lamp.setSize (8, 8);
    lamp.shownLevel = c.levelDb;
    lamp.level = 50.0f; // not drawn

    // Pixel (4, 4) is the middle of the 8 x 8 lamp, clear of the ring at its edge.
    const auto light = editor_test::snapshot (lamp).getPixelAt (4, 4);
    EXPECT_NEAR (light.getFloatAlpha(), c.alpha, 1.5f / 255.0f);
    // An almost transparent light keeps too few bits of its colour to compare.
    if (c.alpha >= 0.4f)
    {
        EXPECT_NEAR (light.getFloatRed(), c.red, 0.02f);
        EXPECT_NEAR (light.getFloatGreen(), c.green, 0.02f);
        EXPECT_EQ (light.getBlue(), 0);
    }
}

// Alpha rises from 0 at -20 dB to 0.8 at 0 dB: -9 gives 0.8 x 11 / 20 = 0.44. Green climbs from
// -18 to 0 dB and falls to 0 at 18, so 4 gives 1 - 4 / 18 = 0.778. Red climbs from 1 to 7 dB, so 4
// gives 3 / 6 = 0.5. Outside these ranges the values hold.
INSTANTIATE_TEST_SUITE_P (Levels, LampColour,
                          testing::Values (LampCase { -30.0f, 0.0f, 0.0f, 0.0f },
                                           LampCase { -20.0f, 0.0f, 0.0f, 0.0f },
                                           LampCase { -18.0f, 0.0f, 0.0f, 0.08f },
                                           LampCase { -9.0f, 0.0f, 0.5f, 0.44f },
                                           LampCase { 0.0f, 0.0f, 1.0f, 0.8f },
                                           LampCase { 1.0f, 0.0f, 0.944f, 0.8f },
                                           LampCase { 4.0f, 0.5f, 0.778f, 0.8f },
                                           LampCase { 6.0f, 0.833f, 0.667f, 0.8f },
                                           LampCase { 7.0f, 1.0f, 0.611f, 0.8f },
                                           LampCase { 18.0f, 1.0f, 0.0f, 0.8f },
                                           LampCase { 24.0f, 1.0f, 0.0f, 0.8f }));

TEST (QMInputIndicator, StartsAtMinusTwentyAndDrawsOnlyItsFaintRing)
{
    QMInputIndicator lamp;
    EXPECT_EQ (lamp.level, -20.0f);
    EXPECT_EQ (lamp.shownLevel, -20.0f);
    lamp.setSize (8, 8);
    const auto image = editor_test::snapshot (lamp);
    EXPECT_EQ (image.getPixelAt (4, 4).getAlpha(), 0);
    // The ring: white at 0.2 along the light's edge, 1 pixel in.
    EXPECT_NEAR (editor_test::brightest (image, { 0, 3, 2, 2 }), 1.0f, 0.01f);
    // The range leaves room for smoothing, which spreads the curved ring over neighbouring pixels.
    EXPECT_LE (image.getPixelAt (1, 4).getFloatAlpha(), 0.21f);
    EXPECT_GT (image.getPixelAt (1, 4).getFloatAlpha(), 0.05f);
}

TEST (QMInputIndicator, LightLooksTheSameAtBothDensities)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        QMInputIndicator lamp;
        lamp.setSize (8, 8);
        lamp.shownLevel = 4.0f;
        // The checks need a snapshot with a clear background, since the dark one used for the kept
        // picture would hide the lamp's own alpha.
        const auto image = editor_test::snapshot (lamp, scale);
        editor_test::keepSnapshot (editor_test::snapshot (lamp, scale, juce::Colour (0xff1a1e25)), "lamp-4dB-" + juce::String (scale) + "x");
        const auto centre = image.getPixelAt ((int) (4 * scale), (int) (4 * scale));
        EXPECT_NEAR (centre.getFloatRed(), 0.5f, 0.02f);
        EXPECT_NEAR (centre.getFloatAlpha(), 0.8f, 0.01f);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }
}
