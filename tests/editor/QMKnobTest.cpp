/*
 * Drives a knob with a synthetic mouse and checks its value, its drawing and the exact order of
 * what it reports to its callback. Painting works out the dial's centre and radius, and hit tests
 * and presses rely on them, so the fixture paints once before a test starts. Value changes by the
 * user have to lie between one beginGesture and one endGesture, whether they come from a drag, the
 * wheel, a double-click or a press that is cut short. The arcs, glow, label and pointer are read
 * from snapshots.
 */
#include "ComponentTestSupport.h"

#include "DisplayScale.h"
#include "QMKnob.h"
#include "RecordingCallback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using editor_test::RecordingCallback;
using Reports = std::vector<std::string>;

namespace
{
    /** How many reports begin with this name. */
    int countOf (const Reports& reports, const std::string& name)
    {
        int n = 0;
        // The match must begin at position 0, and the added space makes it a whole name:
        // "mouseDown" would not count "mouseDownAt 12".
        for (const auto& report : reports)
            n += report.rfind (name + " ", 0) == 0 ? 1 : 0;
        return n;
    }

    // Alt alone goes with the wheel, where no button is held. A drag needs the left button as
    // well.
    const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };
    const juce::ModifierKeys leftWithAlt { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };

    /** A knob as two of them sit in a plate of the editor, 71 x 127, painted once so that its dial
        centre (35.5, 50) and radius 15 are known. */
    class QMKnobTest : public testing::Test
    {
    protected:
        // The order matters: the snapshot needs the bounds to find the dial, and the reports are
        // cleared last so that a test sees just what it caused itself.
        QMKnobTest()
        {
            knob = std::make_unique<QMKnob>();
            knob->setID (12);
            knob->setCallback (&callback);
            callback.parameterName = "COMP";
            knob->setBounds (0, 0, 71, 127);
            knob->setValue (0.5f);
            editor_test::snapshot (*knob);
            callback.reports.clear();
        }

        /** Most alpha (0 to 1) drawn within 2 pixels of the dial circle at an angle clockwise from 12 o'clock. */
        static float alphaOnDial (const juce::Image& image, double angleDegrees)
        {
            // Screen y grows downwards, so the cosine is subtracted. At 90 degrees the point lies
            // r pixels to the right of the centre, and at 180 degrees r pixels below it.
            const double angle = angleDegrees * juce::MathConstants<double>::pi / 180.0;
            float most = 0.0f;
            // The search runs from 2 pixels inside the radius of 15 to 2 outside it, in half
            // pixels, so that it meets the stroke even where smoothing shifts its strongest pixel.
            for (double r = 13.0; r <= 17.0; r += 0.5)
            {
                const auto x = static_cast<int> (std::floor (35.5 + std::sin (angle) * r));
                const auto y = static_cast<int> (std::floor (50.0 - std::cos (angle) * r));
                most = std::max (most, image.getPixelAt (x, y).getFloatAlpha());
            }
            return most;
        }

        // Members are destroyed in reverse order. The callback is declared before the knob because
        // a knob destroyed during a press still reports to it, and the fonts and the display scale
        // outlive the knob as well.
        const DisplayScale::Override display { 1.0f };
        const editor_test::ScopedSharedFonts fonts;
        RecordingCallback callback;
        std::unique_ptr<QMKnob> knob;
        editor_test::SyntheticMouse mouse;
        const juce::Point<float> dial { 35.5f, 50.0f };
    };
}

TEST_F (QMKnobTest, PaintFindsTheDialOfA71By127Knob)
{
    EXPECT_FLOAT_EQ (knob->centreX, 35.5f);
    EXPECT_FLOAT_EQ (knob->centreY, 50.0f);
    EXPECT_FLOAT_EQ (knob->radius, 15.0f);
}

TEST_F (QMKnobTest, TakesThePointerOnlyWithinTenPixelsOfTheDial)
{
    // The limit is the radius plus 10, so 25 pixels from (35.5, 50). The points lie just inside
    // and just outside it, across and downwards.
    EXPECT_TRUE (knob->hitTest (35, 50));
    EXPECT_TRUE (knob->hitTest (60, 50));   // 24.5 pixels from the centre
    EXPECT_FALSE (knob->hitTest (61, 50));  // 25.5 pixels
    EXPECT_FALSE (knob->hitTest (35, 75));  // 25.005 pixels
    EXPECT_FALSE (knob->hitTest (35, 110)); // on the label
}

TEST_F (QMKnobTest, PressAndReleaseAreWrappedInOneGesture)
{
    mouse.down (*knob, dial);
    mouse.up (*knob, dial);

    // The gesture opens before the press is reported and closes after the release, so anything the
    // owner does in either report still falls inside it.
    EXPECT_EQ (callback.reports, (Reports { "beginGesture 12", "mouseDownAt 12 35.5, 50", "mouseReleased 12", "endGesture 12" }));
}

namespace
{
    struct DragCase
    {
        const char* name;
        float startValue;
        // Positive is downwards, which lowers the value.
        float dragDownPixels;
        juce::ModifierKeys mods;
        float expectedValue;
    };

    class QMKnobDrag : public QMKnobTest,
                       public testing::WithParamInterface<DragCase>
    {
    };
}

// Dragging by the knob's full height moves the value by 0.45 (0.045 with Alt), wherever it starts;
// the result stays within 0..1.
TEST_P (QMKnobDrag, MovesTheValueByTheDragOverTheKnobsHeight)
{
    const auto& c = GetParam();
    knob->setValue (c.startValue);

    // One pixel is worth 0.45 / 127 = 0.003543, so 20 pixels down take 0.07087 from 0.5 and leave
    // 0.42913. With Alt a tenth of that is taken, which leaves 0.49291.
    mouse.down (*knob, dial, c.mods);
    mouse.drag (*knob, dial.translated (0.0f, c.dragDownPixels), c.mods);

    EXPECT_NEAR (knob->getValue(), c.expectedValue, 1.0e-5f);
    EXPECT_EQ (callback.reports.back(), "valueChanged 12 " + juce::String (knob->getValue()).toStdString());
    EXPECT_EQ (countOf (callback.reports, "valueChanged"), 1);
}

// The last two cases pass the ends: 0.9 + 0.45 = 1.35 is held at 1, and 0.1 - 0.45 = -0.35 at 0.
INSTANTIATE_TEST_SUITE_P (Cases, QMKnobDrag,
    testing::Values (
        DragCase { "TwentyPixelsDownFromTheMiddle", 0.5f, 20.0f, editor_test::SyntheticMouse::left, 0.42913f },
        DragCase { "TwentyPixelsDownWithAlt", 0.5f, 20.0f, leftWithAlt, 0.49291f },
        DragCase { "FullHeightUpFromZero", 0.0f, -127.0f, editor_test::SyntheticMouse::left, 0.45f },
        DragCase { "FarUpStopsAtOne", 0.9f, -127.0f, editor_test::SyntheticMouse::left, 1.0f },
        DragCase { "FarDownStopsAtZero", 0.1f, 127.0f, editor_test::SyntheticMouse::left, 0.0f }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (QMKnobTest, DragStepsFollowTheLastPointerPosition)
{
    // Each step counts from the pointer's last place: down 10, down 10, up 10, so 10 pixels down
    // remain. Adding up the distances from the press instead would give 10 + 20 + 10 = 40.
    mouse.down (*knob, dial);
    mouse.drag (*knob, dial.translated (0.0f, 10.0f));
    mouse.drag (*knob, dial.translated (0.0f, 20.0f));
    mouse.drag (*knob, dial.translated (0.0f, 10.0f));

    EXPECT_NEAR (knob->getValue(), 0.5f - 10.0f * 0.45f / 127.0f, 1.0e-6f);
    EXPECT_EQ (countOf (callback.reports, "valueChanged"), 3);
}

namespace
{
    struct WheelCase
    {
        const char* name;
        float startValue;
        float deltaY;
        juce::ModifierKeys mods;
        float expectedValue;
    };

    class QMKnobWheel : public QMKnobTest,
                        public testing::WithParamInterface<WheelCase>
    {
    };
}

TEST_P (QMKnobWheel, StepsTheValueInAGestureOfItsOwn)
{
    const auto& c = GetParam();
    knob->setValue (c.startValue);

    // No button is down, so the knob has to open and close a gesture around this one step.
    mouse.wheel (*knob, dial, c.deltaY, 0.0f, c.mods);

    EXPECT_NEAR (knob->getValue(), c.expectedValue, 1.0e-6f);
    EXPECT_EQ (callback.reports, (Reports { "beginGesture 12", "valueChanged 12 " + juce::String (knob->getValue()).toStdString(),
                                            "endGesture 12" }));
}

// A wheel delta moves the value by a fifth of itself, 0.25 x 0.2 = 0.05, and with Alt by a tenth
// of that, 0.005. From 0.95 a delta of 0.5 would reach 1.05 and stops at 1, while with Alt it
// gives 0.96.
INSTANTIATE_TEST_SUITE_P (Cases, QMKnobWheel,
    testing::Values (
        WheelCase { "UpByAQuarter", 0.5f, 0.25f, {}, 0.55f },
        WheelCase { "UpByAQuarterWithAlt", 0.5f, 0.25f, alt, 0.505f },
        WheelCase { "PastTheTopStopsAtOne", 0.95f, 0.5f, {}, 1.0f },
        WheelCase { "WithAltNearTheTop", 0.95f, 0.5f, alt, 0.96f },
        WheelCase { "PastTheBottomStopsAtZero", 0.05f, -0.5f, {}, 0.0f }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (QMKnobTest, DoubleClickSetsTheCallbacksDefaultInsideTheSecondPresssGesture)
{
    callback.defaultValue = 0.25f;
    knob->setValue (0.8f);

    // JUCE calls mouseDoubleClick after the mouseUp of the second click. A knob that closed its
    // gesture in that mouseUp would leave the reset outside it.
    mouse.doubleClick (*knob, dial);

    EXPECT_EQ (knob->getValue(), 0.25f);
    // The first click is a gesture of its own; the second press's gesture stays open over its
    // release for the double-click that follows it, and the reset ends it.
    EXPECT_EQ (callback.reports, (Reports { "beginGesture 12", "mouseDownAt 12 35.5, 50", "mouseReleased 12", "endGesture 12",
                                            "beginGesture 12", "mouseDownAt 12 35.5, 50",
                                            "getDefaultValue 12", "valueChanged 12 0.25", "mouseReleased 12", "endGesture 12" }));
}

TEST_F (QMKnobTest, ValuesOutsideAPressComeInAGestureOfTheirOwnAndInsideOneInItsGesture)
{
    callback.defaultValue = 0.25f;
    // Calling the handler directly gives a double-click with no press before it. No gesture is
    // open then, so the reset has to bring its own.
    knob->mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), dial, {}, 1.0f, 0.0f, 0.0f,
                                              0.0f, 0.0f, knob.get(), knob.get(), juce::Time::getCurrentTime(), dial,
                                              juce::Time::getCurrentTime(), 2, false));
    EXPECT_EQ (callback.reports, (Reports { "getDefaultValue 12", "beginGesture 12", "valueChanged 12 0.25", "endGesture 12" }));

    callback.reports.clear();
    mouse.down (*knob, dial);
    // The left button is still held, so the step of 0.05 from 0.25 to 0.3 joins the open gesture.
    // A second beginGesture here would nest gestures.
    mouse.wheel (*knob, dial, 0.25f, 0.0f, editor_test::SyntheticMouse::left);
    mouse.up (*knob, dial);
    EXPECT_EQ (callback.reports, (Reports { "beginGesture 12", "mouseDownAt 12 35.5, 50", "valueChanged 12 0.3",
                                            "mouseReleased 12", "endGesture 12" }));
}

TEST_F (QMKnobTest, DisabledKnobIsDimmedIgnoresInputAndStillReportsHover)
{
    knob->setDisabled (true);
    EXPECT_FLOAT_EQ (knob->getAlpha(), 0.2f);
    EXPECT_FALSE (knob->isEnabled());

    // Every kind of edit is tried. The empty report list also shows that the default value is not
    // even asked for.
    mouse.down (*knob, dial);
    mouse.drag (*knob, dial.translated (0.0f, 30.0f));
    mouse.up (*knob, dial);
    mouse.doubleClick (*knob, dial);
    mouse.wheel (*knob, dial, 0.5f);
    EXPECT_EQ (knob->getValue(), 0.5f);
    EXPECT_TRUE (callback.reports.empty());

    mouse.enter (*knob, dial);
    mouse.exit (*knob, dial);
    EXPECT_EQ (callback.reports, (Reports { "mouseEntered 12", "mouseExited 12" }));

    knob->setDisabled (false);
    EXPECT_FLOAT_EQ (knob->getAlpha(), 1.0f);
    // The same wheel step as in the table shows that input works again after enabling: 0.5 + 0.05.
    mouse.wheel (*knob, dial, 0.25f);
    EXPECT_NEAR (knob->getValue(), 0.55f, 1.0e-6f);
}

TEST_F (QMKnobTest, HoverSetsTheHoveredFlag)
{
    mouse.enter (*knob, dial);
    EXPECT_TRUE (knob->hovered);
    mouse.exit (*knob, dial);
    EXPECT_FALSE (knob->hovered);
}

namespace
{
    struct InterruptionCase
    {
        const char* name;
        // The knob's owner is passed by reference so that a case can destroy the knob. The cases
        // are lambdas without captures, which convert to this plain function pointer.
        void (*interrupt) (std::unique_ptr<QMKnob>& knob, juce::Component& parent);
        bool knobSurvives;
    };

    class QMKnobInterruptedPress : public QMKnobTest,
                                   public testing::WithParamInterface<InterruptionCase>
    {
    };
}

// The host must never be left with a gesture that never ends: a press that loses its knob before
// the release ends as a release would, once, and the late release adds nothing.
TEST_P (QMKnobInterruptedPress, EndsItsGestureExactlyOnce)
{
    const auto& c = GetParam();
    // The parent does not own the knob. It is a local and goes first at the end of the test, when
    // JUCE detaches any child that is left.
    juce::Component parent;
    parent.setBounds (0, 0, 200, 200);
    parent.addAndMakeVisible (*knob);

    mouse.down (*knob, dial);
    mouse.drag (*knob, dial.translated (0.0f, 5.0f));
    c.interrupt (knob, parent);

    // These checks run before any release, so it is the interruption itself that must have ended
    // the gesture.
    EXPECT_EQ (countOf (callback.reports, "beginGesture"), 1);
    EXPECT_EQ (countOf (callback.reports, "endGesture"), 1);
    EXPECT_EQ (callback.reports.back(), "endGesture 12");

    if (c.knobSurvives)
    {
        // Enabled and shown again within the same press: its drag steps are no more edits.
        knob->setDisabled (false);
        // Each case undid just one of these three settings. Restoring all of them lets one path
        // serve every case, and makes the knob able to take input again, so that ignoring the rest
        // of the press is a real test.
        knob->setVisible (true);
        parent.setEnabled (true);
        const float valueAtTheEnd = knob->getValue();
        mouse.drag (*knob, dial.translated (0.0f, 25.0f));
        mouse.up (*knob, dial);
        // Destroying the knob after the late release must not end the gesture a second time.
        knob.reset();
        EXPECT_EQ (countOf (callback.reports, "endGesture"), 1);
        EXPECT_EQ (countOf (callback.reports, "mouseReleased"), 1);
        EXPECT_EQ (countOf (callback.reports, "valueChanged"), 1);
        EXPECT_EQ (callback.reports.back(), "endGesture 12");
        // Read before the late drag, the value holds just the first 5 pixels: 0.5 - 0.01772 =
        // 0.48228. The single valueChanged above shows that the later 20 pixels were not reported
        // as an edit.
        EXPECT_FLOAT_EQ (valueAtTheEnd, 0.5f - 5.0f * 0.45f / 127.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, QMKnobInterruptedPress,
    testing::Values (
        InterruptionCase { "Disabled", [] (std::unique_ptr<QMKnob>& knob, juce::Component&) { knob->setDisabled (true); }, true },
        InterruptionCase { "Hidden", [] (std::unique_ptr<QMKnob>& knob, juce::Component&) { knob->setVisible (false); }, true },
        InterruptionCase { "ParentDisabled", [] (std::unique_ptr<QMKnob>&, juce::Component& parent) { parent.setEnabled (false); }, true },
        InterruptionCase { "Destroyed", [] (std::unique_ptr<QMKnob>& knob, juce::Component&) { knob.reset(); }, false }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (QMKnobTest, AKnobDestroyedWithoutAPressReportsNothing)
{
    // A whole click comes first, so the destructor must know that this press is over and its
    // gesture already closed.
    mouse.click (*knob, dial);
    callback.reports.clear();

    knob.reset();

    EXPECT_TRUE (callback.reports.empty());
}

namespace
{
    enum class Drawn
    {
        nothing,
        zeroRing,
        valueArc
    };

    struct ArcCase
    {
        const char* name;
        int mode;
        float skew;
        float value;
        double angleDegrees; // clockwise from 12 o'clock
        Drawn expected;
    };

    class QMKnobArc : public QMKnobTest,
                      public testing::WithParamInterface<ArcCase>
    {
    };

    const char* describe (Drawn drawn)
    {
        // There is no default branch, so a compiler can warn when a kind is added without a name.
        // The return below covers a value outside the enumeration.
        switch (drawn)
        {
            case Drawn::nothing: return "nothing";
            case Drawn::zeroRing: return "the zero ring";
            case Drawn::valueArc: return "the value arc";
        }
        return "";
    }
}

// What the dial shows at one angle, read from a snapshot; the pointer picture is left out so that
// only the arcs are drawn.
TEST_P (QMKnobArc, DrawsAtTheAngle)
{
    const auto& c = GetParam();
    knob->mode = c.mode;
    // The 12 is the ID that the fixture gave the knob.
    knob->setSkew (12, c.skew);
    knob->setValue (c.value);
    knob->pointerImage = {};

    const auto image = editor_test::snapshot (*knob);
    editor_test::keepSnapshot (image, juce::String ("knob-arc-") + c.name);
    const float alpha = alphaOnDial (image, c.angleDegrees);

    // The arc is tested first, as the stronger of the two: above 0.4 alpha it is the arc, above
    // 0.03 the faint ring, and anything less counts as empty.
    const Drawn drawn = alpha > 0.4f ? Drawn::valueArc : alpha > 0.03f ? Drawn::zeroRing : Drawn::nothing;
    EXPECT_EQ (drawn, c.expected) << "drew " << describe (drawn) << " at alpha " << alpha << ", expected " << describe (c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, QMKnobArc,
    testing::Values (
        ArcCase { "HalfTurnCoversThreeOClock", 0, 1.0f, 0.5f, 90.0, Drawn::valueArc },
        ArcCase { "HalfTurnLeavesNineOClock", 0, 1.0f, 0.5f, 270.0, Drawn::nothing },
        ArcCase { "SkewTwoTurnsAQuarterAtTheMiddle", 0, 2.0f, 0.5f, 45.0, Drawn::valueArc },
        ArcCase { "SkewTwoStopsAtThreeOClock", 0, 2.0f, 0.5f, 135.0, Drawn::nothing },
        ArcCase { "ZeroShowsTheRing", 0, 1.0f, 0.0f, 90.0, Drawn::zeroRing },
        ArcCase { "PointOneShowsAFainterRing", 0, 1.0f, 0.1f, 180.0, Drawn::zeroRing },
        ArcCase { "PointTwoShowsNoRing", 0, 1.0f, 0.2f, 180.0, Drawn::nothing },
        ArcCase { "BipolarMiddleShowsOnlyTheRingRight", 1, 1.0f, 0.5f, 90.0, Drawn::zeroRing },
        ArcCase { "BipolarMiddleShowsOnlyTheRingLeft", 1, 1.0f, 0.5f, 270.0, Drawn::zeroRing },
        ArcCase { "BipolarZeroRunsAnticlockwise", 1, 1.0f, 0.0f, 270.0, Drawn::valueArc },
        ArcCase { "BipolarZeroLeavesTheRight", 1, 1.0f, 0.0f, 90.0, Drawn::nothing },
        ArcCase { "BipolarOneRunsClockwise", 1, 1.0f, 1.0f, 90.0, Drawn::valueArc },
        ArcCase { "BipolarOneLeavesTheLeft", 1, 1.0f, 1.0f, 270.0, Drawn::nothing },
        ArcCase { "BipolarJustAboveTheMiddle", 1, 1.0f, 0.55f, 9.0, Drawn::valueArc },
        ArcCase { "BipolarJustAboveTheMiddleRing", 1, 1.0f, 0.55f, 180.0, Drawn::zeroRing },
        ArcCase { "BipolarSkewTwoAtTheMiddleValue", 1, 2.0f, 0.5f, 315.0, Drawn::valueArc },
        ArcCase { "BipolarSkewTwoStaysLeft", 1, 2.0f, 0.5f, 45.0, Drawn::nothing }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (QMKnobTest, ActivityRaisesTheGlowWhichFadesByTicks)
{
    // Activity is held at 1 and a tick takes 0.01 off. A weaker activity does not pull a stronger
    // glow down, so 0.3 leaves 0.5 alone.
    knob->setActivity (1.5f);
    EXPECT_EQ (knob->glow, 1.0f);
    knob->tick();
    EXPECT_FLOAT_EQ (knob->glow, 0.99f);

    knob->glow = 0.5f;
    knob->setActivity (0.3f);
    EXPECT_EQ (knob->glow, 0.5f);

    // Less than one step is left, so the tick has to stop at 0. From there a further tick has
    // nothing to change and must not repaint.
    knob->glow = 0.005f;
    knob->tick();
    EXPECT_EQ (knob->glow, 0.0f);

    const editor_test::RepaintCounter repaints (*knob);
    knob->tick();
    EXPECT_EQ (repaints.count(), 0);
}

TEST_F (QMKnobTest, GlowDrawsAYellowArcAnticlockwiseFromTheTop)
{
    // At 0 there is no value arc, so a strong pixel on the left of the dial can only come from the
    // glow.
    knob->setValue (0.0f);
    knob->pointerImage = {};
    knob->setActivity (1.0f);

    const auto image = editor_test::snapshot (*knob);
    editor_test::keepSnapshot (image, "knob-glow");

    const auto nineOClock = image.getPixelAt (35 - 15, 50);
    EXPECT_GT (nineOClock.getFloatAlpha(), 0.3f);
    // Yellow is red and green with little blue, which tells the glow apart from a white or grey
    // stroke.
    EXPECT_LT (nineOClock.getFloatBlue(), nineOClock.getFloatGreen() - 0.2f);
}

TEST_F (QMKnobTest, LabelSitsBelowTheDialAndIsLeftOutOnANarrowKnob)
{
    knob->pointerImage = {};
    // The crop starts at y 70, below the dial's lowest point at 50 + 15 = 65, so the dial cannot
    // pass for a label. The bounds count from the crop's top, which is why 70 is added back below.
    const auto label = [] (const juce::Image& image) {
        return editor_test::drawnBounds (image.getClippedImage ({ 0, 70, image.getWidth(), image.getHeight() - 70 }), 60);
    };

    const auto wide = editor_test::snapshot (*knob);
    editor_test::keepSnapshot (wide, "knob-71x127");
    const auto text = label (wide);
    ASSERT_FALSE (text.isEmpty());
    EXPECT_LE (70 + text.getBottom(), 118); // the label area ends at y 118

    knob->setBounds (0, 0, 30, 127);
    // This snapshot also has to come before the radius check, because it is painting that works
    // out the radius for the new width.
    EXPECT_TRUE (label (editor_test::snapshot (*knob)).isEmpty());
    EXPECT_FLOAT_EQ (knob->radius, 8.0f);
}

TEST_F (QMKnobTest, PointerGlowsAtTheArcsEndAndBrightensWhileHovered)
{
    knob->setValue (0.5f); // half a turn: the pointer sits at 6 o'clock, (35.5, 65)
    // The resting picture is taken before the pointer enters and serves as the measure for the
    // hovered one, so the test asks for a clear rise in alpha and not for a fixed brightness.
    const auto resting = editor_test::snapshot (*knob);
    mouse.enter (*knob, dial);
    const auto hovered = editor_test::snapshot (*knob);
    editor_test::keepSnapshot (hovered, "knob-hovered");

    EXPECT_GT (resting.getPixelAt (35, 65).getFloatAlpha(), 0.6f);
    EXPECT_GT (hovered.getPixelAt (35, 65).getFloatAlpha(), resting.getPixelAt (35, 65).getFloatAlpha() + 0.1f);
    EXPECT_LT (resting.getPixelAt (20, 50).getFloatAlpha(), 0.05f); // nothing at 9 o'clock
}
