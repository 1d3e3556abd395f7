/*
 * Checks a plate that lays out widgets in rows, draws a title and a separator, and can carry an
 * on/off switch. Layout tests compare child bounds after setBounds(), drawing tests count or
 * compare snapshot pixels, and switch tests send mouse events and read the delegate's log. Rows
 * have to be set up before widgets are added, and the size comes last, because sizing triggers the
 * layout. The plate refers to its row widgets and delegate by pointer, so the tests keep those
 * objects themselves.
 */
#include "ComponentTestSupport.h"

#include "DisplayScale.h"
#include "QMKnob.h"
#include "QMPlate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    class RecordingDelegate : public QMPlateDelegate
    {
    public:
        void plateSwitchChanged (EComponent* widget, int id, bool on) override
        {
            // The word follows the switch's value, not the state of the sound: "on" goes with
            // value 1, which is the bypassed state.
            reports.push_back ("switch " + std::to_string (id) + (on ? " on" : " off"));
            lastWidget = widget;
        }
        void mouseEntered (EComponent* widget, int id) override
        {
            reports.push_back ("enter " + std::to_string (id));
            lastWidget = widget;
        }
        void mouseExited (EComponent* widget, int id) override
        {
            reports.push_back ("exit " + std::to_string (id));
            lastWidget = widget;
        }
        void beginGesture (EComponent* widget, int id) override
        {
            reports.push_back ("begin " + std::to_string (id));
            lastWidget = widget;
        }
        void endGesture (EComponent* widget, int id) override
        {
            reports.push_back ("end " + std::to_string (id));
            lastWidget = widget;
        }

        std::vector<std::string> reports;
        // Kept only to compare addresses. Clearing the reports does not clear it, so it can still
        // name a widget from an earlier step.
        EComponent* lastWidget = nullptr;
    };

    class QMPlateTest : public testing::Test
    {
    protected:
        /** Pixels brighter than the plate's own faint fill, in rows top to bottom - 1. */
        static int textPixels (const juce::Image& image, int top, int bottom)
        {
            int n = 0;
            // The range is limited to the image, so a caller may pass rows beyond its edges.
            for (int y = std::max (0, top); y < std::min (bottom, image.getHeight()); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    n += image.getPixelAt (x, y).getFloatAlpha() > 0.3f ? 1 : 0;
            return n;
        }

        // Plates are local to the tests, so they are gone before these members are destroyed. The
        // fonts and the delegate therefore outlast any plate that uses them.
        const DisplayScale::Override display { 1.0f };
        const editor_test::ScopedSharedFonts fonts;
        RecordingDelegate delegate;
        editor_test::SyntheticMouse mouse;
    };

    struct LayoutCase
    {
        const char* name;
        int width;
        int height;
        // The number of entries is the number of rows. A 0 makes a row without widgets.
        std::vector<int> widgetsPerRow;
        std::vector<juce::Rectangle<int>> expectedBounds; // row by row
    };

    class QMPlateLayout : public QMPlateTest,
                          public testing::WithParamInterface<LayoutCase>
    {
    };
}

TEST_P (QMPlateLayout, LaysItsRowsOutEvenly)
{
    const auto& c = GetParam();
    QMPlate plate;
    // The null title component leaves the rows as the only content to lay out. The row count must
    // be set before addToRow() names a row.
    plate.setup (nullptr, static_cast<int> (c.widgetsPerRow.size()));
    std::vector<std::unique_ptr<juce::Component>> widgets;
    for (size_t row = 0; row < c.widgetsPerRow.size(); ++row)
        for (int i = 0; i < c.widgetsPerRow[row]; ++i)
        {
            widgets.push_back (std::make_unique<juce::Component>());
            plate.addToRow (widgets.back().get(), static_cast<int> (row));
        }

    // The size changes from 0 x 0, so JUCE calls resized(), which places the widgets added above.
    plate.setBounds (0, 0, c.width, c.height);

    // Stops the test if the counts differ, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ (widgets.size(), c.expectedBounds.size());
    for (size_t i = 0; i < widgets.size(); ++i)
    {
        EXPECT_EQ (widgets[i]->getBounds(), c.expectedBounds[i]) << "widget " << i;
        EXPECT_EQ (widgets[i]->getParentComponent(), &plate);
        // A new JUCE component starts out invisible, so this shows that the plate makes its
        // widgets visible as well as adopting them.
        EXPECT_TRUE (widgets[i]->isVisible());
    }
}

// Widgets share the width left after 17 pixels at either side: (176 - 34) / 2 = 71. For four in
// 388 the share is 354 / 4 = 88.5, cut to 88, which leaves 2 pixels over. Two rows are 62 high
// with 3 between them, from y 17 to 144, and an empty row still keeps its height. At a width of 20
// the share would be negative and is held at 0.
INSTANTIATE_TEST_SUITE_P (Cases, QMPlateLayout,
    testing::Values (
        LayoutCase { "TwoKnobsIn176By156", 176, 156, { 2 }, { { 17, 17, 71, 127 }, { 88, 17, 71, 127 } } },
        LayoutCase { "FourKnobsIn388By156LeaveTwoPixelsAtTheRight", 388, 156, { 4 },
                     { { 17, 17, 88, 127 }, { 105, 17, 88, 127 }, { 193, 17, 88, 127 }, { 281, 17, 88, 127 } } },
        LayoutCase { "TwoRowsIn156High", 176, 156, { 1, 1 }, { { 17, 17, 142, 62 }, { 17, 82, 142, 62 } } },
        LayoutCase { "AnEmptyRowPlacesNothing", 176, 156, { 0, 1 }, { { 17, 82, 142, 62 } } },
        LayoutCase { "TooSmallForItsMargins", 20, 20, { 1 }, { { 17, 17, 0, 5 } } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (QMPlateTest, TitleComponentRunsAlongTheBottomOrCoversTheRows)
{
    juce::Component chooser;
    QMPlate plate;
    plate.setup (&chooser, 1);
    EXPECT_EQ (chooser.getParentComponent(), &plate);
    EXPECT_TRUE (chooser.isVisible());

    plate.setBounds (0, 0, 176, 156);
    // A strip 17 high at the bottom edge: 156 - 17 = 139.
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (0, 139, 176, 17));

    plate.titleAtBottom = true;
    // Setting the flag does not move anything by itself, and setBounds() with an unchanged size
    // would not lay out again, so resized() is called directly. The component then fills the space
    // between the top and bottom strips, 17 to 139.
    plate.resized();
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (0, 17, 176, 122));
}

TEST_F (QMPlateTest, TitleIsDrawnAtTheTopOrAtTheBottom)
{
    QMPlate plate;
    plate.setup (nullptr, 1);
    plate.setTitle ("MULTIBAND COMPRESSOR");
    plate.setBounds (0, 0, 388, 156);

    const auto top = editor_test::snapshot (plate);
    editor_test::keepSnapshot (top, "plate-title-top");
    EXPECT_GT (textPixels (top, 0, 20), 20);
    EXPECT_EQ (textPixels (top, 20, 156), 0);

    // No layout call is needed here, unlike for a title component: the text's place is chosen when
    // the plate is painted. It then falls in rows 126 to 145, leaving the last ten rows free.
    plate.titleAtBottom = true;
    const auto bottom = editor_test::snapshot (plate);
    editor_test::keepSnapshot (bottom, "plate-title-bottom");
    EXPECT_EQ (textPixels (bottom, 0, 156 - 30), 0);
    EXPECT_GT (textPixels (bottom, 156 - 30, 156 - 10), 20);
    EXPECT_EQ (textPixels (bottom, 156 - 10, 156), 0);
}

TEST_F (QMPlateTest, TitleOpacityDimsOnlyTheText)
{
    QMPlate plate;
    plate.setup (nullptr, 1);
    plate.setTitle ("LIMITER");
    plate.leftSeparator = true;
    plate.setBounds (0, 0, 88, 156);

    const auto bright = editor_test::snapshot (plate);
    plate.opacity = 0.1f;
    const auto dimmed = editor_test::snapshot (plate);
    editor_test::keepSnapshot (dimmed, "plate-title-dimmed");

    EXPECT_GT (textPixels (bright, 0, 20), 20);
    // The count is 0 because text at 0.1 over a fill of 0.07 stays below the 0.3 that textPixels()
    // asks for, not because the text is gone. The lower limit further down, 0.12, proves that it
    // is still drawn.
    EXPECT_EQ (textPixels (dimmed, 0, 20), 0);
    float mostInDimmedTitle = 0.0f;
    for (int y = 0; y < 20; ++y)
        for (int x = 1; x < 88; ++x)
            mostInDimmedTitle = std::max (mostInDimmedTitle, dimmed.getPixelAt (x, y).getFloatAlpha());
    EXPECT_LT (mostInDimmedTitle, 0.07f + 0.1f + 0.01f);
    EXPECT_GT (mostInDimmedTitle, 0.07f + 0.05f);
    // Fill and separator stay as they were.
    EXPECT_EQ (bright.getPixelAt (40, 80), dimmed.getPixelAt (40, 80));
    EXPECT_EQ (bright.getPixelAt (0, 80), dimmed.getPixelAt (0, 80));
}

TEST_F (QMPlateTest, SeparatorRunsDownTheLeftEdgeBetweenAFifthFromEitherEnd)
{
    QMPlate plate;
    plate.setup (nullptr, 1);
    plate.leftSeparator = true;
    plate.setBounds (0, 0, 88, 156);

    const auto image = editor_test::snapshot (plate);
    editor_test::keepSnapshot (image, "plate-separator");
    const float fill = image.getPixelAt (40, 80).getFloatAlpha();
    // The line runs from y 31.2 to y 124.8.
    EXPECT_GT (image.getPixelAt (0, 32).getFloatAlpha(), fill + 0.05f);
    EXPECT_GT (image.getPixelAt (0, 123).getFloatAlpha(), fill + 0.05f);
    EXPECT_NEAR (image.getPixelAt (0, 30).getFloatAlpha(), fill, 0.01f);
    EXPECT_NEAR (image.getPixelAt (0, 126).getFloatAlpha(), fill, 0.01f);
    // The line is one pixel wide: column 1 already shows plain fill.
    EXPECT_NEAR (image.getPixelAt (1, 80).getFloatAlpha(), fill, 0.01f);

    plate.leftSeparator = false;
    EXPECT_NEAR (editor_test::snapshot (plate).getPixelAt (0, 80).getFloatAlpha(), fill, 0.01f);
}

TEST_F (QMPlateTest, OnOffSwitchSitsInTheTopLeftCornerAndIsDimmedWhileBypassed)
{
    QMPlate plate;
    plate.setup (nullptr, 1);
    // The switch is a member of the plate but joins it only through addOnOffSwitch(), so a plate
    // without one shows nothing in that corner.
    EXPECT_FALSE (plate.onOffSwitch.isVisible());
    EXPECT_EQ (plate.onOffSwitch.getParentComponent(), nullptr);

    plate.addOnOffSwitch (5);
    plate.setBounds (0, 0, 176, 156);

    EXPECT_EQ (plate.onOffSwitch.getParentComponent(), &plate);
    EXPECT_EQ (plate.onOffSwitch.getBounds(), juce::Rectangle<int> (4, 0, 20, 20));
    EXPECT_EQ (plate.onOffSwitch.getID(), 5);
    plate.onOffSwitch.setValue (0.0f);
    EXPECT_FLOAT_EQ (plate.onOffSwitch.getAlpha(), 1.0f);
    // Value 1 means bypassed, so the higher value is the dimmed one.
    plate.onOffSwitch.setValue (1.0f);
    EXPECT_NEAR (plate.onOffSwitch.getAlpha(), 0.3f, 1.0f / 255.0f); // alpha is kept in 8 bits
}

TEST_F (QMPlateTest, SwitchAndKnobsDrawOnTopOfThePlate)
{
    // Declared before the knobs, and the knobs before the plate, so that whatever is pointed to is
    // destroyed after its user.
    QMUICallback owner;
    QMKnob first, second;
    QMPlate plate;
    plate.setup (nullptr, 1);
    plate.addOnOffSwitch (5);
    plate.setTitle ("MASTER");
    for (auto* knob : { &first, &second })
    {
        knob->setCallback (&owner);
        knob->setValue (0.7f);
        plate.addToRow (knob, 0);
    }
    plate.setBounds (0, 0, 176, 156);

    const auto image = editor_test::snapshot (plate, 1.0f, juce::Colours::black);
    editor_test::keepSnapshot (image, "plate-with-knobs");

    // A patch of bare plate as the reference: the rows end at y 144 and the title is at the top,
    // so nothing else is drawn in rows 150 to 155. The black background turns the differences in
    // alpha into brightness.
    const float fill = editor_test::brightest (image, { 60, 150, 50, 6 });
    EXPECT_GT (editor_test::brightest (image, { 4, 0, 20, 20 }), fill + 0.3f); // the power symbol
    EXPECT_GT (editor_test::brightest (image, first.getBounds()), fill + 0.3f);
    EXPECT_GT (editor_test::brightest (image, second.getBounds()), fill + 0.3f);

    plate.onOffSwitch.setValue (1.0f); // bypassed: the symbol dims
    EXPECT_LT (editor_test::brightest (editor_test::snapshot (plate, 1.0f, juce::Colours::black), { 4, 0, 20, 20 }),
               editor_test::brightest (image, { 4, 0, 20, 20 }) - 0.2f);
}

TEST_F (QMPlateTest, ClicksOnItsSwitchReachTheDelegateAsOnAndOffEachInsideItsPresssGesture)
{
    QMPlate plate;
    plate.setup (nullptr, 1);
    plate.delegate = &delegate;
    plate.addOnOffSwitch (6);
    plate.setBounds (0, 0, 176, 156);

    // The change must be reported between begin and end, since plug-in hosts group a parameter's
    // edits by its gesture. The point is the middle of the 20 x 20 switch.
    mouse.click (plate.onOffSwitch, { 10.0f, 10.0f });
    EXPECT_EQ (plate.onOffSwitch.getValue(), 1.0f);
    mouse.click (plate.onOffSwitch, { 10.0f, 10.0f });
    EXPECT_EQ (plate.onOffSwitch.getValue(), 0.0f);

    EXPECT_EQ (delegate.reports, (std::vector<std::string> { "begin 6", "switch 6 on", "end 6", "begin 6", "switch 6 off", "end 6" }));
    EXPECT_EQ (delegate.lastWidget, &plate.onOffSwitch);

    // A press released outside the switch changes nothing, and its gesture still ends.
    delegate.reports.clear();
    mouse.down (plate.onOffSwitch, { 10.0f, 10.0f });
    // Column 40 is outside the 20-pixel switch, so the value stays. The end must still be sent, or
    // the gesture would remain open.
    mouse.up (plate.onOffSwitch, { 40.0f, 10.0f });
    EXPECT_EQ (delegate.reports, (std::vector<std::string> { "begin 6", "end 6" }));
}

TEST_F (QMPlateTest, HoverAndGesturesOfItsSwitchArePassedOnForControlIdsFromZero)
{
    QMPlate plate;
    plate.setup (nullptr, 1);
    plate.delegate = &delegate;
    plate.addOnOffSwitch (4);
    plate.setBounds (0, 0, 88, 156);

    mouse.enter (plate.onOffSwitch, { 10.0f, 10.0f });
    mouse.exit (plate.onOffSwitch, { 30.0f, 10.0f });
    EXPECT_EQ (delegate.reports, (std::vector<std::string> { "enter 4", "exit 4" }));
    EXPECT_EQ (delegate.lastWidget, &plate.onOffSwitch);

    delegate.reports.clear();
    // A negative id marks a switch without a host parameter. The release at column 40 is outside
    // the switch, so no value change is involved and the empty log speaks for hover and gestures
    // alone.
    plate.onOffSwitch.setID (-1);
    mouse.enter (plate.onOffSwitch, { 10.0f, 10.0f });
    mouse.down (plate.onOffSwitch, { 10.0f, 10.0f });
    mouse.up (plate.onOffSwitch, { 40.0f, 10.0f });
    mouse.exit (plate.onOffSwitch, { 30.0f, 10.0f });
    EXPECT_TRUE (delegate.reports.empty()) << "no host parameter: neither hover nor gestures";
}

TEST_F (QMPlateTest, WithoutADelegateItsSwitchStillWorksAndReportsGoNowhere)
{
    QMPlate plate;
    plate.setup (nullptr, 1);
    plate.addOnOffSwitch (7);
    plate.setBounds (0, 0, 88, 156);

    mouse.enter (plate.onOffSwitch, { 10.0f, 10.0f });
    mouse.click (plate.onOffSwitch, { 10.0f, 10.0f });
    mouse.exit (plate.onOffSwitch, { 30.0f, 10.0f });

    // The fixture's delegate was never attached, so the switch's own value is the proof that the
    // click was handled.
    EXPECT_EQ (plate.onOffSwitch.getValue(), 1.0f);
    EXPECT_TRUE (delegate.reports.empty());
}

TEST_F (QMPlateTest, DestroyingThePlateLeavesTheWidgetsInItsRows)
{
    // Owned outside the inner scope, so it outlives the plate. If the plate deleted its row
    // widgets, this pointer would free the same component again. The check shows that the plate
    // only lets go of it, leaving no parent behind.
    auto knob = std::make_unique<juce::Component>();
    {
        QMPlate plate;
        plate.setup (nullptr, 1);
        plate.addToRow (knob.get(), 0);
        plate.setBounds (0, 0, 88, 156);
    }
    EXPECT_EQ (knob->getParentComponent(), nullptr);
}
