/*
 * Checks a preset list from the outside: row positions, text alpha, which row is marked and what
 * its owner hears. Most tests start with fill(), which hands over the items together with the
 * recorder and then sets the bounds, the step that lays the rows out. Synthetic mouse events then
 * go straight to a row or to the list, in that component's own coordinates, and the recorder keeps
 * the resulting reports as strings. The last two tests let the owner change or delete the list
 * from inside a report, while the clicked row is still handling its release.
 */
#include "QMPresetList.h"

#include "ComponentTestSupport.h"
#include "PresetChooserTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>

using editor_test::namesOf;
using testing::ElementsAre;

namespace
{
    class QMPresetListTest : public editor_test::WithSharedFonts
    {
    protected:
        /** A list of bounds w x h with the given names, selected row, list id 7 and the recorder. */
        void fill (std::vector<juce::String> names, int selected = 0, int w = 100, int h = 60)
        {
            // Taken before the move, because the order in which arguments are evaluated is
            // unspecified and the size could otherwise be read from an emptied vector.
            const int count = static_cast<int> (names.size());
            list.setItems (std::move (names), count, selected, 7, &owner);
            list.setBounds (0, 0, w, h);
        }

        // The reference lasts only as long as the current rows. Replacing the items deletes them,
        // so a test that rebuilds the list has to ask for the row again.
        QMPresetListButton& row (int i)
        {
            auto* r = list.getRow (i);
            EXPECT_NE (r, nullptr);
            return *r;
        }

        std::vector<int> rowTops()
        {
            std::vector<int> tops;
            for (int i = 0; i < list.getNumRows(); ++i)
                tops.push_back (row (i).getY());
            return tops;
        }

        // Asks the rows themselves instead of getSelected(), so a second mark left behind shows
        // up, and so does an index that getSelected() returns although no row carries it.
        std::vector<int> markedRows()
        {
            std::vector<int> marked;
            for (int i = 0; i < list.getNumRows(); ++i)
                if (row (i).isSelected())
                    marked.push_back (i);
            return marked;
        }

        // In the component's own coordinates, as the mouse helper expects: a row of 100 x 18 gives
        // (50, 9) wherever it lies in the list.
        juce::Point<float> middleOf (const juce::Component& c) const
        {
            return c.getLocalBounds().getCentre().toFloat();
        }

        // Declared before the list, which is given its address. Members are destroyed in reverse
        // order, so the owner outlives the list.
        editor_test::RecordingListDelegate owner;
        QMPresetList list;
        editor_test::SyntheticMouse mouse;
    };

    struct LayoutCase
    {
        int height;
        float rowOffset;
        std::vector<int> expectedTops;
    };
}

// The first top is half the height, less half of the rows' total height, less the offset; each
// further row adds 18. For 60 and 10 that is 30 - 27 - 10 = -7, then 11 and 29. The height of 61
// tells truncation from flooring: -6.5 becomes -6, where flooring would give -7.
TEST_F (QMPresetListTest, RowsAreCentredVerticallyThenMovedUpByTheOffsetTruncatingTowardZero)
{
    const std::vector<LayoutCase> cases {
        { 60, 10.0f, { -7, 11, 29 } }, // the default offset, as in a plate
        { 60, 0.0f, { 3, 21, 39 } },   // as in a popup or the browser
        { 61, 10.0f, { -6, 11, 29 } }, // -6.5, 11.5 and 29.5 truncated toward zero
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("height " + std::to_string (c.height) + ", offset " + std::to_string (c.rowOffset));
        QMPresetList l;
        l.setItems (namesOf ({ "A", "B", "C" }), 3, 0, 0, &owner);
        l.setRowOffset (c.rowOffset);
        l.setBounds (0, 0, 100, c.height);
        std::vector<int> tops;
        for (int i = 0; i < l.getNumRows(); ++i)
        {
            tops.push_back (l.getRow (i)->getY());
            EXPECT_EQ (l.getRow (i)->getX(), 0);
            EXPECT_EQ (l.getRow (i)->getWidth(), 100);
            EXPECT_EQ (l.getRow (i)->getHeight(), 18);
        }
        EXPECT_EQ (tops, c.expectedTops);
    }
}

TEST_F (QMPresetListTest, ANewListHasTheDefaultOffsetAndRowsGetBoundsOnlyWhenTheListIsLaidOut)
{
    EXPECT_FLOAT_EQ (list.getRowOffset(), 10.0f);
    // Items given to a list without a size create rows with empty bounds. The later setBounds()
    // places them: 20 - 18 - 10 = -8 for the first row, so 10 for the second.
    list.setItems (namesOf ({ "A", "B" }), 2, 0, 7, &owner);
    EXPECT_TRUE (row (0).getBounds().isEmpty());
    list.setBounds (0, 0, 80, 40);
    EXPECT_EQ (row (1).getBounds(), juce::Rectangle<int> (0, 10, 80, 18));
}

TEST_F (QMPresetListTest, AnOverfullListLetsRowsReachPastItsEdgesAndNeitherScrollsNorDrawsThem)
{
    fill (editor_test::numberedNames ("Row", 10), 0, 100, 60);
    list.setRowOffset (0.0f);
    // The size has not changed since fill(), and JUCE calls resized() only on a change of size, so
    // the layout is asked for directly to bring in the new offset.
    list.resized();
    // base = 30 - 90 = -60: the first three rows lie above the top, the last four below the bottom.
    EXPECT_EQ (rowTops(), (std::vector<int> { -60, -42, -24, -6, 12, 30, 48, 66, 84, 102 }));

    // Turned both ways, once over the list and once over a row, since either could be the one to
    // handle the wheel. An unchanged first row means that neither moved the content.
    mouse.wheel (list, { 50.0f, 30.0f }, 1.0f);
    mouse.wheel (row (4), { 50.0f, 9.0f }, -1.0f);
    EXPECT_EQ (row (0).getY(), -60);

    const auto image = editor_test::snapshot (list);
    editor_test::keepSnapshot (image, "preset-list-overfull");
    // Row 3 (y -6) is cut by the top edge: its text reaches the image's first line.
    EXPECT_GT (editor_test::largestAlpha (image, { 0, 0, 100, 1 }), 0);
}

TEST_F (QMPresetListTest, AnEmptyListLaysOutNothingAndReportsOnlyTheHoverOfItsOwnArea)
{
    // The selected index 0 names no row here, which must be harmless. With no rows the whole area
    // is margin, where entering and leaving are reported but a click is not.
    fill ({}, 0);
    list.resized();
    EXPECT_EQ (list.getNumRows(), 0);
    EXPECT_EQ (list.getCount(), 0);

    mouse.enter (list, { 10.0f, 10.0f });
    mouse.click (list, { 10.0f, 10.0f });
    mouse.exit (list, { 10.0f, 10.0f });
    EXPECT_THAT (owner.reports, ElementsAre ("itemEntered 7", "itemExited 7"));
}

// When several states hold at once, pressed (0.95) wins over selected (0.9), selected over hovered
// (0.25), and a row in none of them has 0.4. The second row shows this at the end: entering it
// leaves it at 0.9 because it is selected.
TEST_F (QMPresetListTest, RowTextIsFaintWhenHoveredBrightWhenSelectedAndBrightestWhilePressed)
{
    fill (namesOf ({ "A", "B" }), 1);
    auto& rest = row (0);
    auto& chosen = row (1);

    EXPECT_FLOAT_EQ (rest.getTextAlpha(), 0.4f);
    EXPECT_FLOAT_EQ (chosen.getTextAlpha(), 0.9f);

    mouse.enter (rest, middleOf (rest));
    EXPECT_FLOAT_EQ (rest.getTextAlpha(), 0.25f);
    mouse.down (rest, middleOf (rest));
    EXPECT_FLOAT_EQ (rest.getTextAlpha(), 0.95f);
    // Released outside, the row is not selected and falls back to the hover alpha. It stays
    // hovered until the exit event arrives, whatever the position of the release.
    mouse.drag (rest, { -5.0f, -5.0f });
    mouse.up (rest, { -5.0f, -5.0f });
    EXPECT_FLOAT_EQ (rest.getTextAlpha(), 0.25f);
    mouse.exit (rest, { -5.0f, -5.0f });
    EXPECT_FLOAT_EQ (rest.getTextAlpha(), 0.4f);

    mouse.enter (chosen, middleOf (chosen));
    EXPECT_FLOAT_EQ (chosen.getTextAlpha(), 0.9f);
}

TEST_F (QMPresetListTest, TheSnapshotShowsTheSelectedRowBrightestAndTheHoveredRowFaintest)
{
    fill (namesOf ({ "Gentle", "Medium", "Hard" }), 1, 100, 60);
    // Without the offset the rows start at 3, 21 and 39 and fit into the 60 pixels. With the
    // default of 10 the first would start at -7 and lose part of its text, which would spoil the
    // comparison.
    list.setRowOffset (0.0f);
    list.resized();
    mouse.enter (row (2), middleOf (row (2)));

    const auto image = editor_test::snapshot (list, 1.0f, juce::Colours::black);
    editor_test::keepSnapshot (image, "preset-list-rows");
    // White text over black: the brightest pixel of a row is its text's alpha.
    const auto brightness = [&] (int i) { return editor_test::brightest (image, row (i).getBounds()); };
    EXPECT_GT (brightness (1), brightness (0));
    EXPECT_GT (brightness (0), brightness (2));
    EXPECT_GT (brightness (2), 0);
}

TEST_F (QMPresetListTest, AClickOnAnotherRowMarksItAndUnmarksThePreviousBeforeTheReport)
{
    fill (namesOf ({ "A", "B", "C" }), 0);
    std::vector<int> markedDuringReport;
    // Reads the marks while the report is running. A result of just row 2 proves that the old mark
    // was already gone and the new one set, so an owner may query the list from its callback.
    owner.onSelected = [&] (int, int) { markedDuringReport = markedRows(); };

    mouse.click (row (2), middleOf (row (2)));

    EXPECT_THAT (owner.reports, ElementsAre ("itemSelected 7 2"));
    EXPECT_EQ (markedDuringReport, (std::vector<int> { 2 }));
    EXPECT_EQ (list.getSelected(), 2);
    EXPECT_FALSE (row (2).isPressed());
}

// The selected row takes no press at all, so a click on it neither deselects it nor tells the
// owner again about a choice it already has.
TEST_F (QMPresetListTest, APressAndReleaseOnTheSelectedRowNeitherHighlightsNorReports)
{
    fill (namesOf ({ "A", "B" }), 1);
    mouse.down (row (1), middleOf (row (1)));
    EXPECT_FALSE (row (1).isPressed());
    mouse.up (row (1), middleOf (row (1)));
    EXPECT_TRUE (owner.reports.empty());
    EXPECT_EQ (markedRows(), (std::vector<int> { 1 }));
}

TEST_F (QMPresetListTest, AReleaseOutsideTheRowClearsThePressAndReportsNothingAReleaseBackInsideReports)
{
    fill (namesOf ({ "A", "B" }), 0);
    auto& r = row (1);

    mouse.down (r, middleOf (r));
    EXPECT_TRUE (r.isPressed());
    mouse.drag (r, { 50.0f, 30.0f });
    mouse.up (r, { 50.0f, 30.0f }); // below the row's 18 pixels
    EXPECT_FALSE (r.isPressed());
    EXPECT_TRUE (owner.reports.empty());

    // The right and bottom edges lie outside.
    mouse.down (r, middleOf (r));
    mouse.up (r, { 100.0f, 5.0f });
    mouse.down (r, middleOf (r));
    mouse.up (r, { 5.0f, 18.0f });
    EXPECT_TRUE (owner.reports.empty());

    // Leaving the row during a drag does not cancel the press; only the position of the release
    // decides.
    mouse.down (r, middleOf (r));
    mouse.drag (r, { 50.0f, 30.0f });
    mouse.drag (r, { 99.0f, 17.0f });
    mouse.up (r, { 99.0f, 17.0f });
    EXPECT_THAT (owner.reports, ElementsAre ("itemSelected 7 1"));
}

TEST_F (QMPresetListTest, MovingFromARowIntoTheMarginReportsExitedThenEnteredWithTheListIdOnly)
{
    // The rows start at 2 and 20, so the second ends at 38 and the point (50, 50) is margin. Row
    // and margin send the same id, so the owner cannot tell from a report which of them the mouse
    // is over.
    fill (namesOf ({ "A", "B" }), 0);
    auto& r = row (1);
    mouse.enter (r, middleOf (r));
    mouse.exit (r, { 50.0f, 20.0f });
    mouse.enter (list, { 50.0f, 50.0f });
    mouse.exit (list, { 50.0f, 70.0f });
    EXPECT_THAT (owner.reports, ElementsAre ("itemEntered 7", "itemExited 7", "itemEntered 7", "itemExited 7"));
    EXPECT_FALSE (r.isHovered());
}

TEST_F (QMPresetListTest, ADisabledListIsDrawnAtAlpha04AndItsRowsStillReport)
{
    fill (namesOf ({ "A", "B" }), 0);
    // Taken while the list is still enabled, as the reference: the same text is drawn both times,
    // so the ratio of the coverages is the alpha of the list.
    const auto enabledImage = editor_test::snapshot (list);

    list.setDisabled (true);
    EXPECT_TRUE (list.isDisabled());
    EXPECT_FALSE (list.isEnabled());
    EXPECT_FLOAT_EQ (list.getAlpha(), 0.4f);
    const auto disabledImage = editor_test::snapshot (list);
    EXPECT_NEAR (editor_test::coverage (disabledImage) / editor_test::coverage (enabledImage), 0.4, 0.02);

    // JUCE counts a child as disabled while its parent is. The report shows that a row does not
    // let this stop a click, so an owner has to expect selections from a disabled list.
    mouse.click (row (1), middleOf (row (1)));
    EXPECT_THAT (owner.reports, ElementsAre ("itemSelected 7 1"));

    list.setDisabled (false);
    EXPECT_TRUE (list.isEnabled());
    EXPECT_FLOAT_EQ (list.getAlpha(), 1.0f);
}

TEST_F (QMPresetListTest, ReplacedItemsAreLaidOutAtOnceAndReportWithListIdOne)
{
    fill (namesOf ({ "A", "B" }), 0);
    list.replaceItems (namesOf ({ "X", "Y", "Z" }), 2);
    EXPECT_EQ (list.getNumRows(), 3);
    EXPECT_EQ (list.getCount(), 3);
    // Counts the children as well as the rows: old rows that were dropped but not removed from the
    // list would make it five.
    EXPECT_EQ (list.getNumChildComponents(), 3);
    EXPECT_EQ (row (0).getName(), "X");
    // No setBounds() follows the replacement, so these tops come from replaceItems() using the
    // size and offset the list already had.
    EXPECT_EQ (rowTops(), (std::vector<int> { -7, 11, 29 }));
    EXPECT_EQ (markedRows(), (std::vector<int> { 2 }));

    mouse.enter (row (0), middleOf (row (0)));
    mouse.click (row (0), middleOf (row (0)));
    EXPECT_THAT (owner.reports, ElementsAre ("itemEntered 1", "itemSelected 1 0"));
}

TEST_F (QMPresetListTest, AnIndexOutsideTheRowsMarksNoRowWhereverItIsGiven)
{
    // Valid rows are 0 to 2. The value 3 is one past the end, and the two integer limits would
    // expose index arithmetic that overflows.
    for (const int index : { -1, 3, 4, 1000, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE ("index " + std::to_string (index));
        QMPresetList l;
        l.setItems (namesOf ({ "A", "B", "C" }), 3, index, 0, &owner);
        l.setBounds (0, 0, 100, 60);
        const auto marked = [&] {
            std::vector<int> m;
            for (int i = 0; i < l.getNumRows(); ++i)
                if (l.getRow (i)->isSelected())
                    m.push_back (i);
            return m;
        };
        EXPECT_TRUE (marked().empty());

        // Marks a real row first, so that the invalid index has a mark to take away. getSelected()
        // still returns the index as given, not a corrected one.
        l.select (1);
        l.select (index);
        EXPECT_TRUE (marked().empty());
        EXPECT_EQ (l.getSelected(), index);

        l.replaceItems (namesOf ({ "X", "Y", "Z" }), index);
        EXPECT_TRUE (marked().empty());

        // Every row is then clickable as usual.
        editor_test::SyntheticMouse m;
        m.click (*l.getRow (2), { 5.0f, 5.0f });
        EXPECT_EQ (marked(), (std::vector<int> { 2 }));
    }
}

TEST_F (QMPresetListTest, AClickReportMayRebuildTheListThatHoldsTheClickedRow)
{
    // As the browser does: the report replaces every row, the clicked one included, before it returns.
    fill (namesOf ({ "A", "B", "C" }), 0);
    // The clicked row no longer exists when this returns, so its release handler must not touch
    // the row afterwards. The index passed on is the clicked one, which is why Q ends up marked.
    owner.onSelected = [&] (int, int index) { list.replaceItems (namesOf ({ "P", "Q", "R", "S" }), index); };

    mouse.enter (row (1), middleOf (row (1)));
    mouse.click (row (1), middleOf (row (1))); // the row is deleted inside its own release

    // The deleted row was hovered, yet no exit is reported for it, so an owner cannot count on one
    // exit for each enter across a rebuild.
    EXPECT_THAT (owner.reports, ElementsAre ("itemEntered 7", "itemSelected 7 1"));
    ASSERT_EQ (list.getNumRows(), 4);
    EXPECT_EQ (row (1).getName(), "Q");
    EXPECT_EQ (markedRows(), (std::vector<int> { 1 }));
    EXPECT_FALSE (row (1).isPressed());

    // The new rows work as the old ones did, rebuilding again.
    mouse.click (row (3), middleOf (row (3)));
    EXPECT_EQ (owner.reports.back(), "itemSelected 1 3");
    EXPECT_EQ (markedRows(), (std::vector<int> { 3 }));
}

TEST_F (QMPresetListTest, AClickReportMayDeleteTheWholeList)
{
    auto owned = std::make_unique<QMPresetList>();
    owned->setItems (namesOf ({ "A", "B" }), 2, 0, 3, &owner);
    owned->setBounds (0, 0, 100, 60);
    owner.onSelected = [&] (int, int) { owned.reset(); };

    // Both the row and its list are gone when the click returns, so the checks after it look only
    // at the pointer and the recorder.
    mouse.click (*owned->getRow (1), { 5.0f, 5.0f });

    EXPECT_EQ (owned, nullptr);
    EXPECT_THAT (owner.reports, ElementsAre ("itemSelected 3 1"));
}
