/*
 * Checks the button that shows the current preset's name: which presses count as clicks, how
 * hovering is reported, and what is drawn. Clicks go to a listener and hovering goes to a separate
 * delegate, which the tests connect independently. The drawing tests take a snapshot and measure
 * the alpha of its pixels, telling the faint gradient from the arrow and the text by a threshold
 * or by looking at a region where just one of them is drawn.
 */
#include "QMPresetButton.h"

#include "ComponentTestSupport.h"
#include "DisplayScale.h"
#include "PresetChooserTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using testing::ElementsAre;

namespace
{
    class QMPresetButtonTest : public editor_test::WithSharedFonts
    {
    protected:
        QMPresetButtonTest()
        {
            // Many expected values derive from this size: the right edge at 240, the arrow's top
            // at 20 / 2 - 4 = 6 and the font height of 20 - 5 = 15. The delegate is left unset
            // here.
            button.setBounds (0, 0, 240, 20);
            button.setListener (&listener);
            button.setID (4);
        }

        // The text stays set afterwards, so later snapshots in the same test show it too.
        juce::Image drawn (const juce::String& text)
        {
            button.setText (text);
            return editor_test::snapshot (button);
        }

        QMPresetButton button;
        editor_test::RecordingButtonListener listener;
        editor_test::SyntheticMouse mouse;
    };

    // Alpha 0 to 255 above which a pixel belongs to the arrow or the text, not to the faint gradient.
    constexpr int aboveGradient = 20;
}

TEST_F (QMPresetButtonTest, APressLeftOfX100AndAReleaseInsideReportOneClickWithNoButton)
{
    struct Case
    {
        float pressX;
        int clicks;
    };
    // 99 and 100 sit on either side of the limit, which is exclusive: x must be less than 100 for
    // the press to count.
    for (const auto c : { Case { 0.0f, 1 }, Case { 99.0f, 1 }, Case { 100.0f, 0 }, Case { 239.0f, 0 } })
    {
        SCOPED_TRACE ("press at x " + std::to_string (c.pressX));
        listener.clicks = 0;
        mouse.down (button, { c.pressX, 10.0f });
        // A press too far right must not even show the pressed look, so both effects depend on the
        // same limit.
        EXPECT_EQ (button.isPressed(), c.clicks == 1);
        mouse.up (button, { c.pressX, 10.0f });
        EXPECT_FALSE (button.isPressed());
        EXPECT_EQ (listener.clicks, c.clicks);
    }
    EXPECT_EQ (listener.lastButton, nullptr);
}

TEST_F (QMPresetButtonTest, APressThatCountsMayBeReleasedAnywhereInsideTheButton)
{
    mouse.down (button, { 50.0f, 10.0f });
    // The limit of 100 applies to the press alone; x 200 is fine for the release because it is
    // still inside the button.
    mouse.drag (button, { 200.0f, 10.0f });
    mouse.up (button, { 200.0f, 10.0f });
    EXPECT_EQ (listener.clicks, 1);
}

TEST_F (QMPresetButtonTest, AReleaseOutsideClearsThePressedLookAndOpensNothing)
{
    // One point below, one to the left, and two exactly on the right and bottom edges. Those edges
    // are exclusive: a button 240 wide and 20 high ends at x 239 and y 19.
    for (const auto release : { juce::Point<float> (50.0f, 25.0f), juce::Point<float> (-1.0f, 10.0f),
                                juce::Point<float> (240.0f, 10.0f), juce::Point<float> (50.0f, 20.0f) })
    {
        SCOPED_TRACE ("release at " + release.toString().toStdString());
        mouse.down (button, { 50.0f, 10.0f });
        mouse.drag (button, release);
        mouse.up (button, release);
        EXPECT_FALSE (button.isPressed());
    }
    EXPECT_EQ (listener.clicks, 0);
}

TEST_F (QMPresetButtonTest, AButtonWithoutAListenerIgnoresClicks)
{
    QMPresetButton alone;
    alone.setBounds (0, 0, 100, 20);
    // x 10 is a press that counts, so the release really gets to the point where a listener would
    // be told.
    mouse.click (alone, { 10.0f, 10.0f });
    EXPECT_FALSE (alone.isPressed());
}

TEST_F (QMPresetButtonTest, HoverIsReportedWithTheButtonIdAndLeavesTheLookUnchanged)
{
    editor_test::RecordingButtonDelegate owner;
    const auto atRest = drawn ("Soft");

    mouse.enter (button, { 10.0f, 10.0f }); // no delegate yet: nothing to report to
    button.setDelegate (&owner);
    mouse.enter (button, { 10.0f, 10.0f });
    const auto hovered = editor_test::snapshot (button);
    mouse.exit (button, { 300.0f, 10.0f });

    // A single "Entered" shows that the first one, sent before the delegate was set, was neither
    // reported nor kept for later.
    EXPECT_THAT (owner.reports, ElementsAre ("presetButtonEntered 4", "presetButtonExited 4"));
    EXPECT_DOUBLE_EQ (editor_test::coverage (hovered), editor_test::coverage (atRest));
}

TEST_F (QMPresetButtonTest, TheGradientCoversOnlyTheLeft80PixelsFaintly)
{
    const auto image = drawn ({});
    editor_test::keepSnapshot (image, "preset-button-empty");
    // The gradient fades out to the right, so its last columns are clear.
    const auto everything = editor_test::drawnBounds (image);
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 80, 20).contains (everything)) << everything.toString();
    // Allows up to ten columns at the right end to be too faint to register, while still requiring
    // the gradient to reach most of its width.
    EXPECT_GE (everything.getRight(), 70);
    EXPECT_EQ (everything.getHeight(), 20);
    // Right of the arrow, nothing is stronger than the gradient's 0.05.
    EXPECT_LE (editor_test::largestAlpha (image, { 12, 0, 68, 20 }), 13);
    EXPECT_GT (editor_test::largestAlpha (image, { 12, 0, 68, 20 }), 0);
}

TEST_F (QMPresetButtonTest, TheArrowSitsAtX2WithItsTopAtHalfTheHeightLess4)
{
    for (const int height : { 20, 25 })
    {
        SCOPED_TRACE ("height " + std::to_string (height));
        button.setSize (240, height);
        const auto arrow = editor_test::drawnBounds (drawn ({}), aboveGradient);
        // Height 20 gives 6; the odd height 25 gives 8.5, which is cut to 8.
        const int top = static_cast<int> (height * 0.5 - 4.0);
        EXPECT_TRUE (juce::Rectangle<int> (2, top, 8, 8).contains (arrow)) << arrow.toString();
        // Guards against a pass with nothing or just a speck drawn, which the containment check
        // might let through.
        EXPECT_GE (arrow.getWidth(), 4);
    }
}

TEST_F (QMPresetButtonTest, OnADoubleDensityDisplayTheArrowCoversTheSameArea)
{
    // Stays in force until the end of the test, so it covers both the making and the drawing of
    // the button.
    const DisplayScale::Override display (2.0f);
    QMPresetButton sharp;
    sharp.setBounds (0, 0, 240, 20);
    const auto arrow = editor_test::drawnBounds (editor_test::snapshot (sharp, 2.0f), aboveGradient);
    // In a snapshot at scale 2 the box (2, 6, 8, 8) doubles to (4, 12, 16, 16).
    EXPECT_TRUE (juce::Rectangle<int> (4, 12, 16, 16).contains (arrow)) << arrow.toString();
    EXPECT_GE (arrow.getWidth(), 8);
}

TEST_F (QMPresetButtonTest, TheTextIsSetInABodyFontFiveBelowTheHeightStartingAfterTenPixelsAndTwoBlanks)
{
    const auto empty = drawn ({});
    const auto image = drawn ("Gentle Master");
    editor_test::keepSnapshot (image, "preset-button-text");
    // Read after drawing: painting a button 20 pixels high leaves the shared body font at 20 - 5 =
    // 15.
    EXPECT_FLOAT_EQ (SharedFonts::get()->body.getHeight(), 15.0f);

    // The text's pixels: whatever is brighter than the empty button right of the arrow.
    juce::Rectangle<int> text;
    // Comparing with the empty button pixel by pixel cancels out the gradient. The first brighter
    // pixel starts the rectangle and later ones extend it.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 11; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > empty.getPixelAt (x, y).getAlpha() + aboveGradient)
                text = text.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : text.getUnion ({ x, y, 1, 1 });

    const int blanks = juce::roundToInt (SharedFonts::get()->bodyFont (15.0f).getStringWidthFloat ("  "));
    // The blanks are measured in the same font, so the test does not depend on a fixed width. Two
    // pixels of tolerance allow for the space a glyph leaves at its own left side.
    EXPECT_NEAR (text.getX(), 10 + blanks, 2);
    EXPECT_LT (text.getRight(), 230);
    // Makes sure that a real run of text was found, not a few stray pixels.
    EXPECT_GT (text.getWidth(), 50);
}

TEST_F (QMPresetButtonTest, TheTextIsBrighterWhilePressed)
{
    // Takes the largest alpha because the edges of glyphs are smoothed and fainter; the strongest
    // pixels come closest to the text colour's own alpha.
    const auto textAlpha = [&] {
        // Right of the gradient, where the text alone is drawn.
        return editor_test::largestAlpha (editor_test::snapshot (button), { 80, 0, 160, 20 });
    };
    button.setText ("Gentle Master");
    const int atRest = textAlpha();
    // x 10 is left of 100, so this press counts and gives the pressed look; the snapshot has to be
    // taken before the release ends it.
    mouse.down (button, { 10.0f, 10.0f });
    const int pressed = textAlpha();
    mouse.up (button, { 10.0f, 10.0f });

    EXPECT_NEAR (atRest, 0.5 * 255, 3);
    // The expected values are about 128 at rest and 153 while pressed, far enough apart that the
    // tolerance of 3 cannot confuse them.
    EXPECT_NEAR (pressed, 0.6 * 255, 3);
}

TEST_F (QMPresetButtonTest, ALongTextEndsInAnEllipsisInsideTheRightMargin)
{
    button.setSize (120, 20);
    const auto image = drawn ("A preset name far too long for the button");
    editor_test::keepSnapshot (image, "preset-button-long");
    // The right margin is 10 pixels, so at width 120 the text has to end by x 110.
    EXPECT_LE (editor_test::drawnBounds (image, aboveGradient).getRight(), 110);
}
