/*
 * Drives a single-column popup list with synthetic mouse events and checks where its list stands,
 * which row is marked, what its button shows and what it reports. A click on the button makes
 * PopupOwner add the popup to its window as the frontmost child, where it covers the whole area
 * and so receives presses meant for whatever lies below. A press on an unmarked row picks it, a
 * press beside the list takes the popup out of the window. The expected coordinates are those of
 * the owner's window and follow from the button's place in a plate within it.
 */
#include "QMPopupList.h"

#include "ComponentTestSupport.h"
#include "PresetChooserTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>

using editor_test::namesOf;
using testing::ElementsAre;

namespace
{
    /** Stands in for the editor: owns the window area, opens popups on top as the editor does. */
    class PopupOwner : public QMPopupList::Delegate, public editor_test::ReportLog
    {
    public:
        void itemSelected (int popupId, int index) override { record ("itemSelected", popupId, index); }

        // Logs the request and puts the popup in front of the window's other children. Visibility
        // is set separately because addChildComponent() does not change it; with popup null the
        // request is just logged.
        void openRequested (int popupId) override
        {
            record ("openRequested", popupId);
            if (popup != nullptr)
            {
                popup->setVisible (true);
                window.addChildComponent (popup, -1);
            }
        }

        juce::Component window;
        QMPopupList* popup = nullptr;
    };

    /** Records presses that reach it: a control lying under an open popup. */
    class PressRecorder : public juce::Component
    {
    public:
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    class QMPopupListTest : public editor_test::WithSharedFonts
    {
    protected:
        QMPopupListTest()
        {
            // The popup gets the window's size but no parent yet. The plate is a child of the
            // window, so the button's place has to be added up over two levels.
            owner.window.setBounds (0, 0, 860, 529);
            owner.window.setVisible (true);
            owner.popup = &popup;
            plate.setBounds (620, 100, 97, 156);
            owner.window.addAndMakeVisible (plate);
            popup.setBounds (owner.window.getLocalBounds());
        }

        /** Three names, the given one shown, popup id 4, list width 70.9; the button at (10, 5) in the plate. */
        void setUp (int selected = 0)
        {
            // No layout is run after the button has been placed here, so the tests using this
            // set-up read the list's position after open().
            popup.setup (namesOf ({ "Clean", "Warm", "Tape" }), 3, selected, 4, &owner, 70.9f);
            plate.addAndMakeVisible (popup.getButton());
            popup.getButton().setBounds (10, 5, 80, 20);
        }

        void open() { mouse.click (popup.getButton(), { 10.0f, 10.0f }); }
        // Closing removes the popup from the window, so its parent tells whether it is open.
        bool isOpen() const { return popup.getParentComponent() == &owner.window; }
        // The index must be that of an existing row, since the pointer is dereferenced unchecked.
        QMPresetListButton& row (int i) { return *popup.getList().getRow (i); }

        std::vector<int> markedRows()
        {
            std::vector<int> marked;
            for (int i = 0; i < popup.getList().getNumRows(); ++i)
                if (row (i).isSelected())
                    marked.push_back (i);
            return marked;
        }

        /** A press and release at a point of the window, handed to what lies there. */
        juce::Component* clickWindowAt (juce::Point<int> at) { return mouse.clickAt (owner.window, at); }

        PopupOwner owner;
        juce::Component plate;
        QMPopupList popup;
        editor_test::SyntheticMouse mouse;
    };
}

TEST_F (QMPopupListTest, SetupFillsTheButtonAndTheListAndLeavesThePopupClosed)
{
    setUp (1);
    EXPECT_EQ (popup.getButton().getText(), "Warm");
    EXPECT_EQ (markedRows(), (std::vector<int> { 1 }));
    // Compare this with the browser's two lists, which start with the same offset of zero: neither
    // kind of list is shifted after its set-up.
    EXPECT_FLOAT_EQ (popup.getList().getRowOffset(), 0.0f);
    EXPECT_EQ (popup.getList().getParentComponent(), &popup);
    EXPECT_FALSE (isOpen());
    EXPECT_TRUE (owner.reports.empty());
}

TEST_F (QMPopupListTest, TheListOpensAboveTheButtonIndentedTwentyPixelsWithItsWidthTruncated)
{
    setUp();
    open();
    ASSERT_TRUE (isOpen());
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested 4"));
    EXPECT_EQ (owner.window.getIndexOfChildComponent (&popup), owner.window.getNumChildComponents() - 1);
    // Plate (620, 100) plus button (10, 5): x 630 + 20, y 105 - 3 x 20 - 4.
    EXPECT_EQ (popup.getList().getBounds(), juce::Rectangle<int> (650, 41, 70, 60));
    // Its bottom edge lies 4 pixels above the button's top; n pixels of margin above and below the rows.
    EXPECT_EQ (row (0).getY(), 3);
    EXPECT_EQ (row (2).getBottom(), 57);
}

// A host may put the editor anywhere in its own window (JUCE's Standalone puts it under a bar 30
// pixels high): the list keeps its place in the editor.
TEST_F (QMPopupListTest, TheListKeepsItsPlaceInTheWindowWhereverTheWindowSitsInItsParent)
{
    setUp();
    juce::Component hostWindow;
    hostWindow.setBounds (0, 0, 900, 600);
    hostWindow.addAndMakeVisible (owner.window);
    // If the window's own position were added, the list would land at (670, 71).
    owner.window.setTopLeftPosition (20, 30);

    open();
    ASSERT_TRUE (isOpen());
    EXPECT_EQ (popup.getList().getBounds(), juce::Rectangle<int> (650, 41, 70, 60));
    // The window outlives the local host, so it is taken out before the host is destroyed.
    hostWindow.removeChildComponent (&owner.window);
}

TEST_F (QMPopupListTest, EveryStagePopupGetsItsListWidthAndAHeightOfTwentyPerName)
{
    // The editor's list widths per stage (stagePopupWidths) with each stage's preset count.
    constexpr std::array<float, 8> stagePopupWidths { 10, 60, 100, 80, 70, 10, 80, 100 };
    constexpr std::array<int, 8> stagePresetCounts { 3, 3, 6, 4, 3, 3, 6, 5 };
    for (int stage = 0; stage < 8; ++stage)
    {
        SCOPED_TRACE ("stage " + std::to_string (stage));
        const int n = stagePresetCounts[(size_t) stage];
        QMPopupList p;
        p.setup (editor_test::numberedNames ("Preset", n), n, 0, stage, &owner, stagePopupWidths[(size_t) stage]);
        juce::Component stagePlate;
        stagePlate.setBounds (42, 362, 97, 156);
        stagePlate.addAndMakeVisible (p.getButton());
        p.getButton().setBounds (4, 2, 89, 20);
        // Comes last on purpose: the change of size triggers the layout, which needs the button's
        // final position and its parent.
        p.setBounds (0, 0, 860, 529);

        // For stage 2 with six names this is x 42 + 4 + 20 = 66, y 362 + 2 - 120 - 4 = 240, width
        // 100 and height 120. The more names, the higher the list starts, while its bottom edge
        // stays 4 pixels above the button.
        EXPECT_EQ (p.getList().getBounds(),
                   juce::Rectangle<int> (42 + 4 + 20, 362 + 2 - 20 * n - 4, (int) stagePopupWidths[(size_t) stage], 20 * n));
        EXPECT_EQ (p.getList().getNumRows(), n);
    }
}

TEST_F (QMPopupListTest, AButtonWithoutAParentPlacesTheListByTheButtonAlone)
{
    popup.setup (namesOf ({ "A", "B" }), 2, 0, 1, &owner, 60.0f);
    popup.getButton().setBounds (100, 200, 80, 20);
    // setup() and the button's bounds came after the popup got its size, so the layout is run by
    // hand. The list goes to x 100 + 20 and y 200 - 2 x 20 - 4 = 156, with no parent offset to
    // add.
    popup.resized();
    EXPECT_EQ (popup.getList().getBounds(), juce::Rectangle<int> (120, 156, 60, 40));
}

TEST_F (QMPopupListTest, APickSelectsTheRowShowsItOnTheButtonReportsItAndKeepsThePopupOpen)
{
    setUp();
    open();
    mouse.enter (row (2), { 5.0f, 5.0f });
    mouse.click (row (2), { 5.0f, 5.0f });

    // The report carries the popup id before the row, so an owner with several popups can tell
    // them apart.
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested 4", "itemSelected 4 2"));
    EXPECT_EQ (popup.getButton().getText(), "Tape");
    EXPECT_EQ (popup.getSelected(), 2);
    EXPECT_EQ (markedRows(), (std::vector<int> { 2 }));
    EXPECT_TRUE (isOpen());

    // The shown choice cannot be picked again from its own row.
    mouse.click (row (2), { 5.0f, 5.0f });
    // Still the opening and the one pick: a marked row ignores the click.
    EXPECT_EQ (owner.reports.size(), 2u);
}

TEST_F (QMPopupListTest, APressOutsideTheListClosesThePopupAndReachesNothingUnderIt)
{
    setUp();
    PressRecorder control;
    control.setBounds (300, 300, 50, 50);
    // Z-order 0 puts the control behind the window's other children; the popup is added in front
    // of it on opening.
    owner.window.addAndMakeVisible (control, 0);
    open();

    // The returned component is the one that got the press. It has to be the popup itself, as the
    // recorder's count of zero confirms from the other side.
    EXPECT_EQ (clickWindowAt ({ 320, 320 }), &popup);
    EXPECT_FALSE (isOpen());
    EXPECT_EQ (control.presses, 0);

    // Closed, the control is reachable again.
    clickWindowAt ({ 320, 320 });
    EXPECT_EQ (control.presses, 1);
}

TEST_F (QMPopupListTest, PressingTheButtonAreaWhileOpenClosesThePopupAndDoesNotReopenIt)
{
    setUp();
    open();
    // The button covers (630, 105) to (710, 125) in the window, so this point would hit it if the
    // popup were not in front. One press must close the popup without also counting as a click
    // that opens it again, hence the single report.
    EXPECT_EQ (clickWindowAt ({ 640, 115 }), &popup); // the button's area, in the window
    EXPECT_FALSE (isOpen());
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested 4"));

    // The popup reopens from its button as before.
    open();
    EXPECT_TRUE (isOpen());
}

TEST_F (QMPopupListTest, APressInTheListsMarginsAboveAndBelowTheRowsKeepsThePopupOpen)
{
    setUp();
    open();
    // The list spans y 41 to 101 and its rows y 44 to 98, so 42 and 99 fall into the margins. They
    // hit the list, not the popup around it, and so do not close anything.
    for (const auto at : { juce::Point<int> (660, 42), juce::Point<int> (660, 99) })
    {
        SCOPED_TRACE (at.toString().toStdString());
        EXPECT_EQ (clickWindowAt (at), &popup.getList());
        EXPECT_TRUE (isOpen());
    }
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested 4"));
}

TEST_F (QMPopupListTest, HoveringRowsChangesTheirLookOnlyAndReportsNothing)
{
    setUp();
    open();
    mouse.enter (row (1), { 5.0f, 5.0f });
    EXPECT_TRUE (row (1).isHovered());
    mouse.exit (row (1), { 5.0f, 30.0f });
    // Local y 58 is just below the last row, which ends at 57, so the pointer is over the list but
    // over no row.
    mouse.enter (popup.getList(), { 5.0f, 58.0f });
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested 4"));
}

TEST_F (QMPopupListTest, SelectingTheShownChoiceChangesNothingAndAnotherOneIsShownWithoutAReport)
{
    setUp (1);
    open();
    const auto before = editor_test::snapshot (owner.window);
    popup.select (1);
    const auto after = editor_test::snapshot (owner.window);
    // Comparing pictures taken before and after shows that a repeated select() leaves the drawing
    // as it was, not merely the text.
    EXPECT_DOUBLE_EQ (editor_test::coverage (after), editor_test::coverage (before));
    EXPECT_EQ (popup.getButton().getText(), "Warm");

    popup.select (0);
    EXPECT_EQ (popup.getButton().getText(), "Clean");
    EXPECT_EQ (markedRows(), (std::vector<int> { 0 }));
    // select() from code updates the text and the mark silently; a report comes from a click on a
    // row.
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested 4"));
}

TEST_F (QMPopupListTest, AChoiceOutsideTheNamesShowsNoNameAndMarksNoRow)
{
    // With three names the valid range is 0 to 2; -1 and 3 are its nearest neighbours and the
    // others reach to the limits of int.
    for (const int index : { -1, 3, 1000, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE ("index " + std::to_string (index));
        QMPopupList p;
        p.setup (namesOf ({ "Clean", "Warm", "Tape" }), 3, index, 2, &owner, 80.0f);
        EXPECT_EQ (p.getButton().getText(), "");
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE (p.getList().getRow (i)->isSelected());

        // Checks the same index a second way: a valid choice is marked first, so the out-of-range
        // one has to clear an existing name and mark instead of just not setting them.
        p.select (2);
        p.select (index);
        EXPECT_EQ (p.getButton().getText(), "");
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE (p.getList().getRow (i)->isSelected());
    }
}

TEST_F (QMPopupListTest, TheBackdropFillsOnlyTheListsBoundsInDarkGrey)
{
    setUp();
    open();
    const auto image = editor_test::snapshot (popup);
    editor_test::keepSnapshot (image, "popup-list-open");

    // The snapshot is in the popup's own coordinates, which match the list's bounds because those
    // are relative to the popup too. Pixels outside the list must stay clear, so the editor below
    // is not dimmed.
    EXPECT_EQ (editor_test::drawnBounds (image), popup.getList().getBounds());
    const auto margin = image.getPixelAt (651, 42); // above the first row: backdrop alone
    EXPECT_NEAR (margin.getAlpha(), 0.9 * 255, 1);
    EXPECT_NEAR (margin.getRed(), 28, 1);
    // Equal channels make the colour a neutral grey without naming its exact value twice.
    EXPECT_EQ (margin.getRed(), margin.getGreen());
    EXPECT_EQ (margin.getGreen(), margin.getBlue());
}
