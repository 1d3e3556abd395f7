/*
 * Presses, releases and hovers over a QMSwitchImage with synthetic mouse events, then checks its
 * value, its alpha and the order of what it reports to its owner. The owner is a RecordingCallback
 * that keeps reports as text, so a whole press compares as one list: beginGesture, perhaps
 * valueChanged, then endGesture. The value decides on or off at one half, and invert swaps which
 * side is shown dimmed. Two parameterised suites cover the dimming rules and the presses cut short
 * before their release. The last tests draw the switch into an image and measure the pixels.
 */
#include "ComponentTestSupport.h"
#include "DisplayScale.h"
#include "QMSwitchImage.h"
#include "RecordingCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using editor_test::RecordingCallback;
using editor_test::SyntheticMouse;
using Reports = std::vector<std::string>;

namespace
{
    // Alpha is kept in 8 bits.
    constexpr float alphaStep = 1.0f / 255.0f;

    // Member order matters here. Members are destroyed in reverse, so the switch goes before the
    // owner it reports to, and the display override outlasts both.
    struct SwitchFixture : testing::Test
    {
        SwitchFixture()
        {
            // The id 3 is the number that comes back in each report, as in "beginGesture 3".
            button.setup ("onoff", "onoff", 3, &owner);
            button.setBounds (0, 0, 20, 20);
        }

        const DisplayScale::Override display { 1.0f };
        RecordingCallback owner;
        QMSwitchImage button;
        SyntheticMouse mouse;
        const juce::Point<float> inside { 10.0f, 10.0f };
        // Past the right edge: x is 25 on a switch 20 wide.
        const juce::Point<float> outside { 25.0f, 10.0f };
    };
}

namespace
{
    struct DimmingCase
    {
        bool dimWhenOff;
        bool invert;
        float value;
        float expectedAlpha;
    };

    // GoogleTest prints a failing case through this operator. It has to stay in the namespace of
    // DimmingCase to be found, and its "base 0.8" repeats the baseAlpha that the test sets.
    std::ostream& operator<< (std::ostream& out, const DimmingCase& c)
    {
        return out << (c.dimWhenOff ? "dimmed when off" : "never dimmed") << (c.invert ? ", inverted" : "")
                   << ", value " << c.value << ": alpha " << c.expectedAlpha << " of base 0.8";
    }
}

class SwitchDimming : public testing::TestWithParam<DimmingCase> {};

TEST_P (SwitchDimming, AlphaShowsTheStateItStandsFor)
{
    const auto& c = GetParam();
    QMSwitchImage button;
    button.setup ("onoff", "onoff", 3, nullptr);
    button.baseAlpha = 0.8f;
    // The rules are plain fields, so they are set before setValue, which works out the alpha from
    // them.
    button.dimWhenOff = c.dimWhenOff;
    button.invert = c.invert;
    button.setValue (c.value);
    EXPECT_NEAR (button.getAlpha(), c.expectedAlpha, alphaStep);
}

// Off multiplies the base by 0.3, so 0.8 becomes 0.24. The pair 0.5 and 0.5001 pins the threshold:
// exactly one half is still off. The last three expect 1.0 and not 0.8, since without dimming
// baseAlpha is not applied either.
INSTANTIATE_TEST_SUITE_P (Rules, SwitchDimming,
                          testing::Values (
                              // Inverted (plate, bypass-all, band mutes): a value of 1 stands for off.
                              DimmingCase { true, true, 1.0f, 0.8f * 0.3f },
                              DimmingCase { true, true, 0.0f, 0.8f },
                              // Not inverted (ADD SOLO).
                              DimmingCase { true, false, 1.0f, 0.8f },
                              DimmingCase { true, false, 0.0f, 0.8f * 0.3f },
                              DimmingCase { true, false, 0.5f, 0.8f * 0.3f },
                              DimmingCase { true, false, 0.5001f, 0.8f },
                              // Without dimming (window size) the alpha is left alone.
                              DimmingCase { false, false, 1.0f, 1.0f },
                              DimmingCase { false, false, 0.0f, 1.0f },
                              DimmingCase { false, true, 1.0f, 1.0f }));

TEST_F (SwitchFixture, ClickTogglesAndReportsInsideAGesture)
{
    // A value between the ends counts as on, because 0.7 is above one half. The click therefore
    // gives 0, not 1 - 0.7 = 0.3, and the next click gives 1.
    button.setValue (0.7f);
    mouse.click (button, inside);

    EXPECT_EQ (button.getValue(), 0.0f);
    EXPECT_EQ (owner.reports, (Reports { "beginGesture 3", "valueChanged 3 0", "endGesture 3" }));

    owner.reports.clear();
    mouse.click (button, inside);
    EXPECT_EQ (button.getValue(), 1.0f);
    EXPECT_EQ (owner.reports, (Reports { "beginGesture 3", "valueChanged 3 1", "endGesture 3" }));
}

TEST_F (SwitchFixture, PressDimsToHalfAndReleaseBringsTheStateBack)
{
    button.invert = true;
    // Inverted, 0 stands for on, so the switch starts at full alpha and the 0.5 after the press
    // can come only from the press.
    button.setValue (0.0f);
    mouse.down (button, inside);
    EXPECT_NEAR (button.getAlpha(), 0.5f, alphaStep);
    mouse.up (button, inside);
    // Toggled to 1, which an inverted switch shows as off.
    EXPECT_NEAR (button.getAlpha(), 0.3f, alphaStep);
}

TEST_F (SwitchFixture, ReleaseOutsideChangesNothingButEndsTheGesture)
{
    // Shows first that this switch does dim at 0, so the full alpha after the release outside is a
    // real difference.
    button.setValue (1.0f);
    EXPECT_NEAR (button.getAlpha(), 1.0f, alphaStep);
    button.setValue (0.0f);
    EXPECT_NEAR (button.getAlpha(), 0.3f, alphaStep);

    mouse.down (button, inside);
    mouse.drag (button, outside);
    mouse.up (button, outside);

    EXPECT_EQ (button.getValue(), 0.0f);
    EXPECT_EQ (owner.reports, (Reports { "beginGesture 3", "endGesture 3" }));
    // Full alpha until the value is next set, even for a dimmed switch.
    EXPECT_NEAR (button.getAlpha(), 1.0f, alphaStep);
    button.setValue (0.0f);
    EXPECT_NEAR (button.getAlpha(), 0.3f, alphaStep);
}

TEST_F (SwitchFixture, ReleaseJustPastTheEdgeCountsAsOutside)
{
    // The bounds are half open: on a width of 20 the last inside position lies below 20.0, so 20.0
    // is already outside. No drag is sent, so the release position alone decides.
    mouse.down (button, inside);
    mouse.up (button, { 20.0f, 5.0f });
    mouse.down (button, inside);
    mouse.up (button, { 5.0f, -1.0f });
    EXPECT_EQ (button.getValue(), 0.0f);
    EXPECT_EQ (owner.reports, (Reports { "beginGesture 3", "endGesture 3", "beginGesture 3", "endGesture 3" }));
}

namespace
{
    struct SwitchInterruption
    {
        const char* name;
        // Takes the owning pointer by reference so that a case can destroy the switch, not only
        // change it.
        std::function<void (std::unique_ptr<QMSwitchImage>&)> interrupt;
        /** Enables or shows the switch again before the release; none when it is gone. */
        std::function<void (QMSwitchImage&)> undo;
        /** After that release: the pressed look has gone. */
        float alphaAfterRelease;
    };

    std::ostream& operator<< (std::ostream& out, const SwitchInterruption& c) { return out << c.name; }
}

class SwitchInterruptedPress : public testing::TestWithParam<SwitchInterruption> {};

// The BYPASS all switch's press is a gesture at the host: a press that loses its switch before the
// release (the window closed, the switch disabled or hidden) ends it once, and a late release
// ends nothing more.
TEST_P (SwitchInterruptedPress, EndsItsGestureExactlyOnce)
{
    // Declared before the switch so that it outlives it: a switch destroyed in mid-press still
    // reports endGesture to its owner.
    RecordingCallback owner;
    auto button = std::make_unique<QMSwitchImage>();
    button->setup ("onoff", "onoff", 3, &owner);
    button->setBounds (0, 0, 20, 20);
    // A JUCE component starts out invisible, and hiding it then would change nothing and interrupt
    // nothing.
    button->setVisible (true);
    SyntheticMouse mouse;

    mouse.down (*button, { 10.0f, 10.0f });
    GetParam().interrupt (button);
    // Checked before any release, so the endGesture must come from the interruption itself.
    EXPECT_EQ (owner.reports, (Reports { "beginGesture 3", "endGesture 3" }));

    // An empty std::function tests false. The destroyed case has no undo, which keeps the code
    // below from dereferencing a null pointer.
    if (GetParam().undo)
    {
        // Enabled or shown again before the release: the press ended, so the release flips nothing.
        GetParam().undo (*button);
        mouse.up (*button, { 10.0f, 10.0f });
        EXPECT_NEAR (button->getAlpha(), GetParam().alphaAfterRelease, alphaStep);
        EXPECT_EQ (button->getValue(), 0.0f);
        // Destroying the switch now must not add a second endGesture, as its press is already
        // over.
        button.reset();
        EXPECT_EQ (owner.reports, (Reports { "beginGesture 3", "endGesture 3" }));
    }
}

// The 0.0 of the destroyed case is never compared. The final lambda supplies the test name
// suffixes, which GoogleTest requires to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P (Cases, SwitchInterruptedPress,
    testing::Values (
        SwitchInterruption { "Destroyed", [] (std::unique_ptr<QMSwitchImage>& button) { button.reset(); }, {}, 0.0f },
        // Enabling brings back the state's alpha: off, dimmed.
        SwitchInterruption { "Disabled", [] (std::unique_ptr<QMSwitchImage>& button) { button->setDisabled (true); },
                             [] (QMSwitchImage& button) { button.setDisabled (false); }, 0.3f },
        // Full alpha, as a release outside leaves it.
        SwitchInterruption { "Hidden", [] (std::unique_ptr<QMSwitchImage>& button) { button->setVisible (false); },
                             [] (QMSwitchImage& button) { button.setVisible (true); }, 1.0f }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (QMSwitchImage, WithoutCallbackItTogglesAndReportsNothing)
{
    QMSwitchImage button;
    button.setup ("onoff", "onoff", 3, nullptr);
    button.setBounds (0, 0, 20, 20);
    SyntheticMouse mouse;
    // Hover, press and release each have something to report, so each is sent once with a null
    // callback.
    mouse.enter (button, { 5.0f, 5.0f });
    mouse.click (button, { 5.0f, 5.0f });
    mouse.exit (button, { 5.0f, 5.0f });
    EXPECT_EQ (button.getValue(), 1.0f);
}

TEST_F (SwitchFixture, DisabledSwitchIgnoresClicksButReportsHover)
{
    button.invert = true;
    button.setValue (1.0f);
    button.setDisabled (true);
    EXPECT_NEAR (button.getAlpha(), 0.1f, alphaStep);

    mouse.enter (button, inside);
    mouse.click (button, inside);
    mouse.exit (button, inside);
    EXPECT_EQ (button.getValue(), 1.0f);
    EXPECT_EQ (owner.reports, (Reports { "mouseEntered 3", "mouseExited 3" }));

    // Any value keeps the disabled alpha.
    button.setValue (0.0f);
    EXPECT_NEAR (button.getAlpha(), 0.1f, alphaStep);

    // Back to 1, which stands for off here, so that enabling must show 0.3. With the value left at
    // 0 it would show full alpha.
    button.setValue (1.0f);
    button.setDisabled (false);
    EXPECT_NEAR (button.getAlpha(), 0.3f, alphaStep);
    mouse.click (button, inside);
    EXPECT_EQ (button.getValue(), 0.0f);
}

TEST (QMSwitchImage, SetupNeitherChangesTheValueNorTheAlpha)
{
    QMSwitchImage button;
    button.setValue (0.2f);
    button.setup ("onoff", "onoff", -1000, nullptr);
    EXPECT_EQ (button.getID(), -1000);
    // Compared exactly: the value is neither reset nor rounded to 0 or 1 by setup.
    EXPECT_EQ (button.getValue(), 0.2f);
    EXPECT_NEAR (button.getAlpha(), 0.3f, alphaStep);
    EXPECT_TRUE (button.onImage.isValid());
}

TEST (QMSwitchImage, ShowsTheOnPictureOnlyAboveOneHalf)
{
    const DisplayScale::Override display (1.0f);
    QMSwitchImage button;
    // Pictures of different sizes tell the states apart: on 11 x 11, off 15 x 15.
    button.setup ("onoff", "mute", 0, nullptr);
    // Keeps both pictures at full alpha, so that faint edge pixels are not lost from the measured
    // bounds in one state only.
    button.dimWhenOff = false;
    // Large enough to hold the 15 x 15 picture uncut.
    button.setBounds (0, 0, 22, 22);

    button.setValue (0.5f);
    const auto off = editor_test::drawnBounds (editor_test::snapshot (button));
    button.setValue (0.5001f);
    const auto on = editor_test::drawnBounds (editor_test::snapshot (button));

    // The bounds cover drawn pixels only, and a picture may have transparent margins, so the
    // checks compare against 11 and do not ask for exact sizes.
    EXPECT_GT (off.getWidth(), 11);
    EXPECT_LE (on.getWidth(), 11);
    EXPECT_LE (on.getHeight(), 11);
}

TEST (QMSwitchImage, PictureWithoutResourceDrawsNothingAndTheSwitchStillWorks)
{
    QMSwitchImage button;
    button.setup ("no_such_picture", "no_such_picture", 0, nullptr);
    button.setBounds (0, 0, 20, 20);
    EXPECT_TRUE (editor_test::drawnBounds (editor_test::snapshot (button)).isEmpty());
    SyntheticMouse().click (button, { 5.0f, 5.0f });
    EXPECT_EQ (button.getValue(), 1.0f);
}

TEST (QMSwitchImage, PictureIsCentredAndCoversTheSameAreaAtBothDensities)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const DisplayScale::Override display (scale);
        QMSwitchImage button;
        button.setup ("onoff", "onoff", 3, nullptr);
        button.setBounds (0, 0, 20, 20);
        button.setValue (0.0f);

        // Measured over a transparent backdrop, because an opaque one would make the bounds the
        // whole switch. Dimmed pixels reach about 0.3 x 255 = 76, so a minimum alpha of 40 keeps
        // the symbol and drops its soft edges. Dividing by scale brings both densities to logical
        // pixels: 22 image pixels at 2x are 11.
        const auto image = editor_test::snapshot (button, scale);
        editor_test::keepSnapshot (editor_test::snapshot (button, scale, juce::Colour (0xff1a1e25)),
                                   "switch-onoff-" + juce::String (scale) + "x");
        // The 11 x 11 power symbol, centred in 20 x 20: 4.5 to 15.5 logical pixels.
        const auto drawn = editor_test::drawnBounds (image, 40).toFloat() / scale;
        EXPECT_NEAR (drawn.getCentreX(), 10.0f, 1.0f);
        EXPECT_NEAR (drawn.getCentreY(), 10.0f, 1.0f);
        EXPECT_NEAR (drawn.getWidth(), 10.0f, 1.5f);
        // Dimmed to 0.3 for off: the snapshot carries the switch's alpha.
        EXPECT_LE (image.getPixelAt ((int) (5.5f * scale), (int) (10.0f * scale)).getFloatAlpha(), 0.31f);
    }
}
