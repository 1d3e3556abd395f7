/*
 * Checks the header panel's default texts, layout and painting, and how hover texts give way to
 * the defaults again. setup stores and shows the defaults, while setTitle and setText replace what
 * is shown and put countdown back to 0. The header does not count down in these tests: timerTick
 * plays the owner's part and restores the defaults when countdown reaches 0. Layout is compared in
 * logical pixels and painting is read from snapshots, at single and double density where pictures
 * matter.
 */
#include "ComponentTestSupport.h"
#include "DisplayScale.h"
#include "QMHeader.h"

#include <gtest/gtest.h>

using editor_test::drawnBounds;
using editor_test::ScopedSharedFonts;
using editor_test::snapshot;
using Bounds = juce::Rectangle<int>;

namespace
{
    // Five lines holding one space put the version on the seventh line, low in the text label,
    // where the snapshot test looks for it.
    const juce::String defaultText = "Mastering processor\n \n \n \n \n \nVersion 1.0.2";

    struct HeaderFixture : testing::Test
    {
        HeaderFixture()
        {
            // The bounds come after setup, so that resized lays out a header that already has its
            // texts and pictures.
            header.setup ("Vellum Crest", defaultText);
            header.setBounds (10, 10, 240, 150);
        }

        /** One tick of the owner's timer, as the editor runs it. */
        void timerTick()
        {
            // A countdown of 0 means that no return is pending. Testing it before the decrement
            // keeps it from going negative, and the defaults are restored once, on the tick that
            // takes it from 1 to 0.
            if (header.countdown > 0 && --header.countdown == 0)
            {
                header.setTitle (header.defaultTitle);
                header.setText (header.defaultText);
            }
        }

        // Members are built in this order and destroyed in reverse, so the fonts and the display
        // scale exist before the header and outlive it.
        ScopedSharedFonts fonts;
        const DisplayScale::Override display { 1.0f };
        QMHeader header;
    };
}

TEST_F (HeaderFixture, SetupShowsTheDefaultsAndStylesTheLabels)
{
    EXPECT_EQ (header.titleLabel.getText(), "Vellum Crest");
    EXPECT_EQ (header.textLabel.getText(), defaultText);
    EXPECT_EQ (header.countdown, 0);
    EXPECT_EQ (header.titleLabel.findColour (juce::Label::textColourId), juce::Colours::white.withAlpha (0.8f));
    EXPECT_EQ (header.titleLabel.getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ (header.textLabel.getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ (header.textLabel.getMinimumHorizontalScale(), 1.0f);
    EXPECT_EQ (header.titleLabel.getFont().getHeight(), 15.0f);
    EXPECT_EQ (header.textLabel.getFont().getHeight(), 12.0f);
    EXPECT_EQ (header.titleLabel.getFont().getTypefacePtr(), SharedFonts::get()->title.getTypefacePtr());
    EXPECT_EQ (header.textLabel.getFont().getTypefacePtr(), SharedFonts::get()->body.getTypefacePtr());
    // Component alpha is kept in 8 bits and 0.1 x 255 = 25.5 falls between two steps, so this
    // needs a tolerance, while 1 is stored exactly.
    EXPECT_NEAR (header.makerLogo.getAlpha(), 0.1f, 1.0f / 255.0f);
    EXPECT_EQ (header.productLogo.getAlpha(), 1.0f);
    // Stacking: product logo, maker logo, title, text.
    ASSERT_EQ (header.getNumChildComponents(), 4);
    // JUCE numbers children from back to front, so child 0 is the rearmost and child 3 lies on
    // top.
    EXPECT_EQ (header.getChildComponent (0), &header.productLogo);
    EXPECT_EQ (header.getChildComponent (3), &header.textLabel);
}

TEST_F (HeaderFixture, LabelsKeepTheirOwnFontsWhenTheSharedOnesChange)
{
    // Asking the shared fonts for another height must not reach the labels, which keep the 15 and
    // 12 they were given in setup.
    SharedFonts::get()->bodyFont (30.0f);
    SharedFonts::get()->titleFont (30.0f);
    EXPECT_EQ (header.titleLabel.getFont().getHeight(), 15.0f);
    EXPECT_EQ (header.textLabel.getFont().getHeight(), 12.0f);
}

TEST_F (HeaderFixture, LaysOutTheLogosOnTheLeftAndTheLabelsOnTheRightAtBothDensities)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // This override takes over from the fixture's for one pass. The header is made after it
        // because the density decides which picture is loaded, 102 or 204 pixels wide, while the
        // bounds below stay the same.
        const DisplayScale::Override density (scale);
        QMHeader other;
        other.setup ("Vellum Crest", defaultText);
        other.setBounds (10, 10, 240, 150);
        EXPECT_EQ (other.productLogo.getImage().getWidth(), scale == 1.0f ? 102 : 204);
        EXPECT_EQ (other.productLogo.getBounds(), Bounds (6, 8, 100, 11));
        // The maker logo starts 4 pixels under the product logo: 8 + 11 + 4 = 23. The labels take
        // the right half with a margin of 10, so x is 120 + 10 = 130 and the width 120 - 20 = 100.
        EXPECT_EQ (other.makerLogo.getBounds(), Bounds (5, 23, 105, 21));
        EXPECT_EQ (other.titleLabel.getBounds(), Bounds (130, 5, 100, 30));
        EXPECT_EQ (other.textLabel.getBounds(), Bounds (130, 35, 100, 110));
    }
}

TEST_F (HeaderFixture, LogoWithoutPictureGetsEmptyBoundsInsteadOfADivisionByZero)
{
    header.productLogo.setImage ({});
    header.makerLogo.setImage ({});
    // Changing a picture does not lay out the header again, so the test asks for it. With a
    // product logo of height 0 the maker logo moves up to 8 + 0 + 4 = 12.
    header.resized();
    EXPECT_TRUE (header.productLogo.getBounds().isEmpty());
    EXPECT_TRUE (header.makerLogo.getBounds().isEmpty());
    // The maker logo's place follows from a product logo without height.
    EXPECT_EQ (header.makerLogo.getY(), 12);
    EXPECT_EQ (header.titleLabel.getBounds(), Bounds (130, 5, 100, 30));
    EXPECT_FALSE (drawnBounds (snapshot (header)).isEmpty());
}

TEST_F (HeaderFixture, HoverTextReplacesTheDefaultsUntilTheCountdownRunsOut)
{
    // The texts are set before the countdown, since setTitle and setText would put it back to 0.
    header.setTitle ("INPUT: 0.00 dB");
    header.setText ("Input gain level.");
    EXPECT_EQ (header.titleLabel.getText(), "INPUT: 0.00 dB");

    // The pointer leaves: the defaults return on exactly the 60th tick.
    header.countdown = 60;
    // This loop runs 59 ticks and leaves the countdown at 1, so the single tick after it is the
    // 60th.
    for (int tick = 1; tick < 60; ++tick)
        timerTick();
    EXPECT_EQ (header.titleLabel.getText(), "INPUT: 0.00 dB");
    EXPECT_EQ (header.countdown, 1);
    timerTick();
    EXPECT_EQ (header.titleLabel.getText(), "Vellum Crest");
    EXPECT_EQ (header.textLabel.getText(), defaultText);
    EXPECT_EQ (header.countdown, 0);

    // A countdown of 0 is left alone.
    header.setTitle ("OUTPUT: 0.00 dB");
    timerTick();
    EXPECT_EQ (header.titleLabel.getText(), "OUTPUT: 0.00 dB");
}

TEST_F (HeaderFixture, NewHoverCancelsAPendingReturnEvenByTheTextAlone)
{
    header.setTitle ("COMP: 50.00 %");
    header.countdown = 60;
    header.setText ("Compression amount.");
    EXPECT_EQ (header.countdown, 0);
    // A hundred ticks are more than the 60 that were pending, so a return that had survived
    // setText would show here.
    for (int tick = 0; tick < 100; ++tick)
        timerTick();
    EXPECT_EQ (header.titleLabel.getText(), "COMP: 50.00 %");

    header.countdown = 5;
    header.setTitle ("GAIN: -6.00 dB");
    EXPECT_EQ (header.countdown, 0);
}

TEST_F (HeaderFixture, PaintsAFaintPanelWithDividerAndRule)
{
    // With the children hidden, the pixels come from the header's own painting. The reference
    // pixel at (60, 100) lies in the left half, away from both lines.
    header.titleLabel.setVisible (false);
    header.textLabel.setVisible (false);
    header.productLogo.setVisible (false);
    header.makerLogo.setVisible (false);
    const auto image = snapshot (header);
    const auto panel = image.getPixelAt (60, 100).getFloatAlpha();
    EXPECT_NEAR (panel, 0.07f, 0.01f);
    // Divider at x 120 from y 10 to 140; rule at y 26 from x 135 to 225.
    EXPECT_GT (image.getPixelAt (120, 50).getFloatAlpha(), panel + 0.05f);
    EXPECT_NEAR (image.getPixelAt (120, 5).getFloatAlpha(), panel, 0.01f);
    EXPECT_NEAR (image.getPixelAt (120, 145).getFloatAlpha(), panel, 0.01f);
    EXPECT_GT (image.getPixelAt (180, 26).getFloatAlpha(), panel + 0.05f);
    EXPECT_NEAR (image.getPixelAt (130, 26).getFloatAlpha(), panel, 0.01f);
    EXPECT_NEAR (image.getPixelAt (230, 26).getFloatAlpha(), panel, 0.01f);
}

TEST_F (HeaderFixture, SmallHeadersDrawNeitherDividerNorRule)
{
    // The divider keeps 10 pixels from top and bottom and the rule 15 from its half's sides. At 60
    // x 20 that leaves y 10 to 10 and x 45 to 45, so neither has any length. Column 30 is where
    // the divider would be.
    header.setSize (60, 20);
    const auto image = snapshot (header);
    const auto panel = image.getPixelAt (2, 2).getFloatAlpha();
    for (int y = 0; y < 20; ++y)
        EXPECT_NEAR (image.getPixelAt (30, y).getFloatAlpha(), panel, 0.01f) << y;
}

TEST_F (HeaderFixture, ShowsLogosAndTextAtBothDensities)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const DisplayScale::Override density (scale);
        QMHeader other;
        other.setup ("Vellum Crest", defaultText);
        other.setBounds (10, 10, 240, 150);
        const auto image = snapshot (other, scale, juce::Colour (0xff1a1e25));
        editor_test::keepSnapshot (image, "header-" + juce::String (scale) + "x");

        // Takes an area in logical pixels and scales it to the picture, so that the same areas
        // serve both densities.
        auto brightIn = [&] (Bounds logical) {
            return editor_test::brightest (image, (logical.toFloat() * scale).toNearestInt());
        };
        // A bare part of the panel below the logos gives the brightness that the faint maker logo
        // is measured against.
        const auto panel = brightIn ({ 20, 120, 60, 20 });
        // The product logo bright, the maker logo faint, the title and the version line shown.
        EXPECT_GT (brightIn ({ 6, 8, 100, 11 }), 0.8f);
        EXPECT_GT (brightIn ({ 5, 23, 105, 21 }), panel + 0.04f);
        EXPECT_LT (brightIn ({ 5, 23, 105, 21 }), panel + 0.12f);
        EXPECT_GT (brightIn ({ 135, 7, 90, 15 }), 0.6f);
        EXPECT_GT (brightIn ({ 135, 100, 90, 40 }), 0.6f);
    }
}
