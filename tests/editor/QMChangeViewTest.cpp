/*
 * Steps the read-out box's fade by hand and reads pixels of its snapshots to check how it fades,
 * what it draws and that it stays out of the mouse's way. A test sets the target with shown, and
 * each fadeTick then moves fadeLevel towards it, with the component's alpha following. The text
 * mode is separate from the fade: showValue and showLines switch linesMode, and the drawing tests
 * need the shared fonts alive and an alpha above 0 before they take a picture.
 */
#include "ComponentTestSupport.h"
#include "QMChangeView.h"

#include <gtest/gtest.h>

using editor_test::drawnBounds;
using editor_test::RepaintCounter;
using editor_test::ScopedSharedFonts;
using editor_test::snapshot;

namespace
{
    // Alpha is kept in 8 bits.
    constexpr float alphaStep = 1.0f / 255.0f;

    /** Text pixels in a band of rows, inside the frame. */
    juce::Rectangle<int> textIn (const juce::Image& image, int top, int bottom)
    {
        // Two pixels are cut from each side so that the frame does not count as text. The clipped
        // image counts from its own corner, so the result is moved back by (2, top) into the box's
        // coordinates.
        const auto inner = image.getClippedImage ({ 2, top, image.getWidth() - 4, bottom - top });
        return drawnBounds (inner.convertedToFormat (juce::Image::ARGB), 60).translated (2, top);
    }
}

TEST (QMChangeView, StartsHiddenInValueModeAndLetsClicksThrough)
{
    QMChangeView box;
    EXPECT_FALSE (box.shown);
    EXPECT_FALSE (box.linesMode);
    EXPECT_EQ (box.fadeLevel, 0.0f);
    EXPECT_EQ (box.getAlpha(), 0.0f);
    bool self = true, children = true;
    box.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (QMChangeView, FadesInAndOutInThirteenSteps)
{
    QMChangeView box;
    box.shown = true;
    // A step is 0.08, so twelve make 0.96. A thirteenth would reach 1.04 and has to stop at 1,
    // which is why the end is compared exactly.
    for (int step = 0; step < 12; ++step)
        box.fadeTick();
    EXPECT_NEAR (box.fadeLevel, 0.96f, 1e-5f);
    EXPECT_NEAR (box.getAlpha(), 0.96f, alphaStep);
    box.fadeTick();
    EXPECT_EQ (box.fadeLevel, 1.0f);
    EXPECT_EQ (box.getAlpha(), 1.0f);

    box.shown = false;
    // On the way down twelve steps leave 0.04, less than a whole step, and the thirteenth has to
    // end on 0 instead of going below it.
    for (int step = 0; step < 12; ++step)
        box.fadeTick();
    EXPECT_NEAR (box.fadeLevel, 0.04f, 1e-5f);
    box.fadeTick();
    EXPECT_EQ (box.fadeLevel, 0.0f);
    EXPECT_EQ (box.getAlpha(), 0.0f);
}

TEST (QMChangeView, TurningTheTargetMidFadeTurnsAroundFromTheCurrentLevel)
{
    QMChangeView box;
    box.shown = true;
    // Five steps reach 0.40 and one step back gives 0.32. A fade that restarted from either end
    // would miss this value.
    for (int step = 0; step < 5; ++step)
        box.fadeTick();
    box.shown = false;
    box.fadeTick();
    EXPECT_NEAR (box.fadeLevel, 0.32f, 1e-5f);
}

TEST (QMChangeView, StepAtItsTargetChangesNothingAndDoesNotRepaint)
{
    QMChangeView box;
    box.setSize (60, 20);
    // The box gets its size first, because JUCE drops repaints of an empty component and the
    // counts would then prove nothing.
    RepaintCounter repaints (box);
    box.fadeTick();
    EXPECT_EQ (box.fadeLevel, 0.0f);
    EXPECT_EQ (repaints.count(), 0);

    box.shown = true;
    box.fadeTick();
    EXPECT_EQ (repaints.count(), 1);
}

TEST (QMChangeView, ClicksOnItsAreaReachTheControlBelow)
{
    juce::Component editor;
    editor.setBounds (0, 0, 200, 100);
    editor.setVisible (true);
    juce::Component control;
    control.setBounds (10, 10, 50, 50);
    editor.addAndMakeVisible (control);
    QMChangeView box;
    box.setBounds (0, 0, 100, 40);
    editor.addAndMakeVisible (box);

    // The point (20, 20) lies in both components, and the box was added last, so it is in front.
    // The check is repeated after the fade because the box must let clicks through when fully
    // shown too.
    EXPECT_EQ (editor_test::SyntheticMouse::componentAt (editor, { 20, 20 }), &control);
    box.shown = true;
    for (int step = 0; step < 13; ++step)
        box.fadeTick();
    EXPECT_EQ (editor_test::SyntheticMouse::componentAt (editor, { 20, 20 }), &control);
}

TEST (QMChangeView, ValueModeDrawsOneCentredTextInAFrame)
{
    ScopedSharedFonts fonts;
    QMChangeView box;
    box.setSize (60, 40);
    box.setAlpha (1.0f);
    // Lines come first so that their texts are still stored when the value is drawn: topLine keeps
    // "top", yet it must not appear in the picture.
    box.showLines ("top", "middle", "bottom");
    box.showValue ("-3.50 dB");
    EXPECT_FALSE (box.linesMode);
    EXPECT_EQ (box.topLine, "top");

    const auto image = snapshot (box);
    // The frame: the outermost pixels, at 0.75 white.
    EXPECT_NEAR (image.getPixelAt (0, 20).getFloatAlpha(), 0.75f, 0.01f);
    EXPECT_NEAR (image.getPixelAt (30, 39).getFloatAlpha(), 0.75f, 0.01f);
    EXPECT_EQ (image.getPixelAt (1, 20).getAlpha(), 0);
    // One line of text about the middle, nothing above or below it.
    const auto text = textIn (image, 2, 38);
    EXPECT_NEAR (text.getCentreY(), 20, 2);
    EXPECT_NEAR (text.getCentreX(), 30, 2);
    EXPECT_LT (text.getHeight(), 10);
}

TEST (QMChangeView, LinesModeDrawsThreeLinesTopMiddleAndBottom)
{
    ScopedSharedFonts fonts;
    QMChangeView box;
    box.setSize (60, 40);
    box.setAlpha (1.0f);
    box.showValue ("unused");
    box.showLines ("MAX", "-1.20", "-0.50");
    EXPECT_TRUE (box.linesMode);

    const auto image = snapshot (box);
    // Each band must hold text of its own. Rows 14 and 25 belong to no band, which keeps
    // neighbouring lines apart.
    const auto top = textIn (image, 2, 14);
    const auto middle = textIn (image, 15, 25);
    const auto bottom = textIn (image, 26, 38);
    EXPECT_FALSE (top.isEmpty());
    EXPECT_FALSE (middle.isEmpty());
    EXPECT_FALSE (bottom.isEmpty());
    // The top line hangs 4 pixels under the top edge, the bottom one sits 4 above the bottom.
    EXPECT_NEAR (top.getY(), 6, 2);
    EXPECT_NEAR (bottom.getBottom(), 34, 2);
}

TEST (QMChangeView, TheFadeAppliesToFrameAndTextAlike)
{
    ScopedSharedFonts fonts;
    for (const float scale : { 1.0f, 2.0f })
    {
        QMChangeView box;
        box.setSize (60, 40);
        box.showLines ("PEAK", "-1.20", "-0.50");
        box.shown = true;
        for (int step = 0; step < 13; ++step)
            box.fadeTick();
        editor_test::keepSnapshot (snapshot (box, scale, juce::Colour (0xff1a1e25)), "readout-lines-" + juce::String (scale) + "x");
        box.showValue ("+2.50 dB");
        editor_test::keepSnapshot (snapshot (box, scale, juce::Colour (0xff1a1e25)), "readout-value-" + juce::String (scale) + "x");

        box.shown = false;
        // Six steps down from 1 leave 0.52, so the frame's 0.75 white should show at 0.75 x 0.52 =
        // 0.39. The row is scaled with the picture: 20 at single density, 40 at double.
        for (int step = 0; step < 6; ++step)
            box.fadeTick();
        const auto image = snapshot (box, scale);
        EXPECT_NEAR (image.getPixelAt (0, (int) (20 * scale)).getFloatAlpha(), 0.75f * 0.52f, 0.02f);
    }
}
