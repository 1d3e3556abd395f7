/*
 * Drives the two-column preset browser with synthetic mouse events and checks its button text,
 * marked rows, column positions and reports. A click on the browser's button reaches BrowserOwner,
 * which puts the browser on top of its window; clicks on rows then switch the category or pick a
 * preset, and a press beside the columns takes the browser out of the window again. Each test has
 * to call setUp() first, since it fills the catalogue and places the button that the column
 * positions are derived from. Reports are collected as text such as "presetSelected 3 2", so both
 * their order and their number can be compared.
 */
#include "QMPopupFactoryList.h"

#include "ComponentTestSupport.h"
#include "PresetChooserTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

using testing::ElementsAre;

namespace
{
    /** Stands in for the editor: opens the browser on top of its window, and, like the editor
        applying a global preset, can select the pick again from inside the report. */
    class BrowserOwner : public QMPopupFactoryList::Delegate, public editor_test::ReportLog
    {
    public:
        // Logs the pick first and then, if asked to, selects it again while the browser is still
        // inside its own report. The nested select() sends no report of its own, so this does not
        // recurse and the log holds one entry per pick.
        void presetSelected (int category, int index) override
        {
            record ("presetSelected", category, index);
            if (selectPickAgain && browser != nullptr)
                browser->select (category, index);
        }

        void openRequested() override
        {
            record ("openRequested", -1);
            if (browser != nullptr)
            {
                // addChildComponent() leaves visibility as it is, so the browser has to be made
                // visible separately. The z-order of -1 puts it in front of the button and
                // whatever else the window holds.
                browser->setVisible (true);
                window.addChildComponent (browser, -1);
            }
        }

        juce::Component window;
        // Not owned: the fixture points it at its own browser. While it is null, requests are just
        // logged.
        QMPopupFactoryList* browser = nullptr;
        bool selectPickAgain = false;
    };

    class QMPopupFactoryListTest : public editor_test::WithSharedFonts
    {
    protected:
        QMPopupFactoryListTest()
        {
            // The browser gets the size of the whole window but is not added to it here. Covering
            // the window is what lets it catch presses beside its columns once it is open.
            owner.window.setBounds (0, 0, 860, 529);
            owner.window.setVisible (true);
            owner.browser = &browser;
            browser.setBounds (owner.window.getLocalBounds());
        }

        /** The editor's set-up: column widths 90 and 150, the button under the header at (10, 140). */
        void setUp (editor_test::TestCatalogue catalogue = {})
        {
            // The catalogue is taken by value and moved on, so a test that needs it afterwards
            // must keep its own copy.
            browser.setup (std::move (catalogue.categories), std::move (catalogue.presets), &owner, 90.0f, 150.0f);
            owner.window.addAndMakeVisible (browser.getButton());
            browser.getButton().setBounds (10, 140, 240, 20);
            // The columns are placed from the button's position, which was set after setup(), so
            // the layout has to be run again here.
            browser.resized();
        }

        // Opens through a real click on the button rather than by adding the browser directly, so
        // each opening also leaves "openRequested -1" in the log.
        void open() { mouse.click (browser.getButton(), { 10.0f, 10.0f }); }
        // Open means being a child of the window; closing shows up as the parent being gone, not
        // as a change of visibility.
        bool isOpen() const { return browser.getParentComponent() == &owner.window; }

        // The row must exist, as the pointer is dereferenced unchecked. Fetch the row anew after a
        // category switch or a select(), because the preset column is rebuilt and the old rows are
        // deleted.
        QMPresetListButton& categoryRow (int i) { return *browser.getCategoryList().getRow (i); }
        QMPresetListButton& presetRow (int i) { return *browser.getPresetList().getRow (i); }
        void clickCategory (int i) { mouse.click (categoryRow (i), { 5.0f, 5.0f }); }
        void clickPreset (int i) { mouse.click (presetRow (i), { 5.0f, 5.0f }); }

        // Returns the indices of the marked rows in ascending order, so one comparison shows both
        // that the right row is marked and that no second one is.
        static std::vector<int> markedRows (const QMPresetList& list)
        {
            std::vector<int> marked;
            for (int i = 0; i < list.getNumRows(); ++i)
                if (list.getRow (i)->isSelected())
                    marked.push_back (i);
            return marked;
        }

        static std::vector<juce::String> rowNames (const QMPresetList& list)
        {
            std::vector<juce::String> names;
            for (int i = 0; i < list.getNumRows(); ++i)
                names.push_back (list.getRow (i)->getName());
            return names;
        }

        // Declared before the browser and therefore destroyed after it, so the window still exists
        // when a browser left open detaches itself from it.
        BrowserOwner owner;
        QMPopupFactoryList browser;
        editor_test::SyntheticMouse mouse;
        // A typed empty vector, so that "no row marked" can be compared with the result of
        // markedRows().
        const std::vector<int> none;
    };
}

TEST_F (QMPopupFactoryListTest, SetupShowsTheFirstPresetOfTheFirstCategoryAndStaysClosed)
{
    setUp();
    EXPECT_EQ (browser.getButton().getText(), "Master 0");
    EXPECT_FALSE (browser.isModified());
    EXPECT_EQ (markedRows (browser.getCategoryList()), (std::vector<int> { 0 }));
    EXPECT_EQ (rowNames (browser.getPresetList()), editor_test::numberedNames ("Master", 14));
    EXPECT_EQ (markedRows (browser.getPresetList()), (std::vector<int> { 0 }));
    EXPECT_EQ (browser.getCategoryList().getListId(), 0);
    EXPECT_EQ (browser.getPresetList().getListId(), 1);
    EXPECT_FLOAT_EQ (browser.getCategoryList().getRowOffset(), 0.0f);
    EXPECT_FLOAT_EQ (browser.getPresetList().getRowOffset(), 0.0f);
    // Child order is also drawing order: the category column lies behind, the preset column in
    // front.
    EXPECT_EQ (browser.getChildComponent (0), &browser.getCategoryList());
    EXPECT_EQ (browser.getChildComponent (1), &browser.getPresetList());
    EXPECT_FALSE (isOpen());
    EXPECT_TRUE (owner.reports.empty());
}

TEST_F (QMPopupFactoryListTest, TheColumnsStandOnTheButtonsBottomEdgeThePresetColumnAtTheShownCategorysSlot)
{
    setUp();
    open();
    ASSERT_TRUE (isOpen());
    // The last child index is the frontmost one, so the browser covers the button too.
    EXPECT_EQ (owner.window.getIndexOfChildComponent (&browser), owner.window.getNumChildComponents() - 1);

    // The button's bottom edge is at 140 + 20 = 160 and five categories of 20 pixels make 100, so
    // the category column starts at y 60. The preset column starts one pixel right of it, at 10 +
    // 90 + 1 = 101, and 20 pixels lower per category: category 3 gives 60 + 3 x 20 = 120. Its
    // height is 20 per preset, 280 for the 14 of category 0.
    const std::vector<juce::Rectangle<int>> presetColumns {
        { 101, 60, 150, 280 }, { 101, 80, 150, 100 }, { 101, 100, 150, 200 }, { 101, 120, 150, 80 }, { 101, 140, 150, 80 }
    };
    // Ends on 0 again to show that the column also moves back up and grows again after the shorter
    // ones.
    for (const int category : { 0, 1, 2, 3, 4, 0 })
    {
        SCOPED_TRACE ("category " + std::to_string (category));
        // The shown category's row is marked and marked rows ignore clicks, so that click is left
        // out.
        if (category != browser.getShownCategory())
            clickCategory (category);
        EXPECT_EQ (browser.getCategoryList().getBounds(), juce::Rectangle<int> (10, 60, 90, 100));
        EXPECT_EQ (browser.getPresetList().getBounds(), presetColumns[(size_t) category]);
    }
}

TEST_F (QMPopupFactoryListTest, ACategoryWithTwoPresetsOrFewerGetsOneSlotMore)
{
    editor_test::TestCatalogue catalogue;
    catalogue.categories = editor_test::namesOf ({ "NONE", "ONE", "TWO", "THREE" });
    catalogue.presets = { {}, editor_test::numberedNames ("One", 1), editor_test::numberedNames ("Two", 2),
                          editor_test::numberedNames ("Three", 3) };
    setUp (catalogue);
    // Starting from category 1 lets the first pass reach the empty category 0 through a click as
    // well.
    browser.select (1, 0);

    // Zero, one and two presets give (0 + 1) x 20, (1 + 1) x 20 and (2 + 1) x 20; from three on
    // the count alone decides, so two and three presets both end at 60.
    const std::vector<int> heights { 20, 40, 60, 60 };
    for (const int category : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE ("category " + std::to_string (category));
        if (category != browser.getShownCategory())
            clickCategory (category);
        EXPECT_EQ (browser.getPresetList().getHeight(), heights[(size_t) category]);
    }
}

TEST_F (QMPopupFactoryListTest, ButtonAndColumnsFollowAButtonInsideAnotherComponent)
{
    setUp();
    juce::Component strip;
    strip.setBounds (30, 200, 300, 40);
    strip.addAndMakeVisible (browser.getButton());
    browser.getButton().setBounds (5, 10, 240, 20);
    browser.resized();
    // The strip's offset is added to the button's: x is 30 + 5 = 35 and the bottom edge is 200 +
    // 10 + 20 = 230, which puts the 100 pixel column at y 130. The preset column follows at 35 +
    // 90 + 1 = 126.
    EXPECT_EQ (browser.getCategoryList().getBounds(), juce::Rectangle<int> (35, 130, 90, 100));
    EXPECT_EQ (browser.getPresetList().getBounds(), juce::Rectangle<int> (126, 130, 150, 280));
    // Gives the button back to the window before the strip, a local of this test, is destroyed.
    owner.window.addAndMakeVisible (browser.getButton());
}

// The button is a child of the window the browser covers: however far a host puts that window from
// its own origin (JUCE's Standalone: 30 pixels down, under its bar), the columns stand on the
// button's bottom edge, in the window's coordinates.
TEST_F (QMPopupFactoryListTest, OpenInAWindowAwayFromItsParentsOriginTheColumnsStandOnTheButton)
{
    setUp();
    juce::Component hostWindow;
    hostWindow.setBounds (0, 0, 900, 600);
    hostWindow.addAndMakeVisible (owner.window);
    // Were this offset counted in, the columns would stand at y 90 instead of 60.
    owner.window.setTopLeftPosition (0, 30);

    open();
    ASSERT_TRUE (isOpen());
    EXPECT_EQ (browser.getCategoryList().getBounds(), juce::Rectangle<int> (10, 60, 90, 100));
    EXPECT_EQ (browser.getPresetList().getBounds(), juce::Rectangle<int> (101, 60, 150, 280));
    EXPECT_EQ (browser.getCategoryList().getBounds().getBottom(), browser.getButton().getBounds().getBottom());

    clickCategory (2);
    EXPECT_EQ (browser.getPresetList().getBounds(), juce::Rectangle<int> (101, 100, 150, 200));
    // The host is a local while the window belongs to the fixture, so they are parted before the
    // host goes out of scope.
    hostWindow.removeChildComponent (&owner.window);
}

TEST_F (QMPopupFactoryListTest, SwitchingCategoryRebuildsThePresetColumnWithNoRowMarkedAndChangesNothingElse)
{
    setUp();
    // Set beforehand so that the test can tell browsing from selecting: a select() would drop the
    // mark and the star in the button's text.
    browser.markModified();
    open();
    clickCategory (2);

    EXPECT_EQ (rowNames (browser.getPresetList()), editor_test::numberedNames ("Drums", 10));
    EXPECT_EQ (markedRows (browser.getPresetList()), none);
    EXPECT_EQ (markedRows (browser.getCategoryList()), (std::vector<int> { 2 }));
    // Shown and selected category are separate states. Browsing moves the first to 2, while the
    // second stays at 0 until a preset is picked or selected.
    EXPECT_EQ (browser.getShownCategory(), 2);
    EXPECT_EQ (browser.getSelectedCategory(), 0);
    EXPECT_EQ (browser.getButton().getText(), "* Master 0");
    EXPECT_TRUE (browser.isModified());
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested -1"));

    // Back on the current preset's category (its row unmarked now), the current preset is marked.
    clickCategory (0);
    EXPECT_EQ (rowNames (browser.getPresetList()), editor_test::numberedNames ("Master", 14));
    EXPECT_EQ (markedRows (browser.getPresetList()), (std::vector<int> { 0 }));
}

TEST_F (QMPopupFactoryListTest, APickReportsTheShownCategoryAndRowShowsThePlainNameAndKeepsTheBrowserOpen)
{
    setUp();
    browser.markModified();
    open();
    clickCategory (3);
    clickPreset (2);

    // The pick combines the browsed category, 3, with the clicked row, 2; the category click
    // before it added no report.
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested -1", "presetSelected 3 2"));
    EXPECT_EQ (browser.getButton().getText(), "Vocals 2");
    EXPECT_FALSE (browser.isModified());
    EXPECT_EQ (browser.getSelectedCategory(), 3);
    EXPECT_EQ (browser.getSelectedPreset(), 2);
    EXPECT_EQ (markedRows (browser.getPresetList()), (std::vector<int> { 2 }));
    EXPECT_TRUE (isOpen());

    // The current preset's row ignores clicks while it is marked.
    clickPreset (2);
    EXPECT_EQ (owner.reports.size(), 2u);
}

TEST_F (QMPopupFactoryListTest, APickMayBeSelectedAgainByTheOwnerWhichRebuildsTheColumnHoldingTheClickedRow)
{
    // The editor applies the pick and refreshes, which selects it in the browser before the report returns.
    owner.selectPickAgain = true;
    // The chain under test: the row's release makes the browser report the pick, the owner calls
    // select(2, 7) inside that report, and this rebuilds the preset column with the clicked row in
    // it. Nothing on the way back out of the release may touch that row again.
    setUp();
    open();
    clickCategory (2);
    // Hovering first makes the row go through its deletion in the state a real mouse would leave
    // it in.
    mouse.enter (presetRow (7), { 5.0f, 5.0f });
    clickPreset (7); // the row is deleted inside its own release

    EXPECT_THAT (owner.reports, ElementsAre ("openRequested -1", "presetSelected 2 7"));
    EXPECT_EQ (browser.getButton().getText(), "Drums 7");
    EXPECT_EQ (rowNames (browser.getPresetList()), editor_test::numberedNames ("Drums", 10));
    EXPECT_EQ (markedRows (browser.getPresetList()), (std::vector<int> { 7 }));
    EXPECT_EQ (markedRows (browser.getCategoryList()), (std::vector<int> { 2 }));
    EXPECT_EQ (browser.getPresetList().getBounds(), juce::Rectangle<int> (101, 100, 150, 200));
    EXPECT_TRUE (isOpen());

    // A further pick shows that the rebuilt rows are connected to the browser as the first ones
    // were.
    clickPreset (0);
    EXPECT_EQ (owner.reports.back(), "presetSelected 2 0");
    EXPECT_EQ (browser.getButton().getText(), "Drums 0");
}

TEST_F (QMPopupFactoryListTest, TheModifiedMarkShowsOnceUntilTheNextSelect)
{
    setUp();
    browser.select (4, 3);
    browser.markModified();
    // The second call must not put another star in front of the name.
    browser.markModified();
    EXPECT_EQ (browser.getButton().getText(), "* Bass 3");

    // Selecting the preset that is already current still counts as a select and clears the mark.
    browser.select (4, 3);
    EXPECT_EQ (browser.getButton().getText(), "Bass 3");
    EXPECT_FALSE (browser.isModified());
    browser.markModified();
    EXPECT_EQ (browser.getButton().getText(), "* Bass 3");
}

TEST_F (QMPopupFactoryListTest, APressOutsideTheColumnsClosesTheBrowserAndOneInTheirMarginsDoesNothing)
{
    setUp();
    open();
    // Category column (10, 60, 90, 100): five rows from y 65 to 155. Preset column (101, 60, 150, 280): 14 rows from 74.
    for (const auto margin : { juce::Point<int> (50, 61), juce::Point<int> (50, 158), juce::Point<int> (150, 338) })
    {
        SCOPED_TRACE (margin.toString().toStdString());
        const auto* pressed = mouse.clickAt (owner.window, margin);
        EXPECT_TRUE (pressed == &browser.getCategoryList() || pressed == &browser.getPresetList());
        EXPECT_TRUE (isOpen());
    }
    // The category column covers x 10 to 99 and the preset column starts at 101, so x 100 belongs
    // to the browser itself.
    EXPECT_EQ (mouse.clickAt (owner.window, { 100, 100 }), &browser); // the pixel between the columns
    EXPECT_FALSE (isOpen());
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested -1"));
}

TEST_F (QMPopupFactoryListTest, WhileOpenAPressOnTheButtonsAreaLandsOnAColumnOrClosesTheBrowser)
{
    setUp();
    open();
    // The button's left part lies under the category column, whose last row is BASS.
    EXPECT_EQ (mouse.clickAt (owner.window, { 50, 150 }), &categoryRow (4));
    EXPECT_EQ (browser.getShownCategory(), 4);
    EXPECT_TRUE (isOpen());
    // Right of the preset column (which now starts at y 140), the overlay closes the browser.
    EXPECT_EQ (mouse.clickAt (owner.window, { 255, 150 }), &browser);
    EXPECT_FALSE (isOpen());
    EXPECT_THAT (owner.reports, ElementsAre ("openRequested -1"));
}

TEST_F (QMPopupFactoryListTest, TheBrowsedCategoryIsShownAgainAtTheNextOpeningUntilTheNextSelect)
{
    setUp();
    open();
    clickCategory (1);
    // Closes the browser without a pick, so category 1 stays shown although category 0 is still
    // the selected one.
    mouse.clickAt (owner.window, { 600, 400 });
    ASSERT_FALSE (isOpen());
    open();
    EXPECT_EQ (browser.getShownCategory(), 1);
    EXPECT_EQ (markedRows (browser.getCategoryList()), (std::vector<int> { 1 }));
    EXPECT_EQ (browser.getPresetList().getBounds().getY(), 80);

    browser.select (0, 5);
    EXPECT_EQ (browser.getShownCategory(), 0);
    EXPECT_EQ (markedRows (browser.getCategoryList()), (std::vector<int> { 0 }));
    EXPECT_EQ (markedRows (browser.getPresetList()), (std::vector<int> { 5 }));
}

TEST_F (QMPopupFactoryListTest, AChoiceOutsideTheCatalogueMarksNoRowAndNamesNothing)
{
    struct Case
    {
        int category;
        int preset;
        bool categoryKnown;
    };
    // The values sit just outside the ranges and at the limits of int, where multiplying by the 20
    // pixel slot height would overflow. An unknown category leaves the preset column empty; a
    // known one with an unknown preset still lists its presets.
    const std::vector<Case> cases {
        { 5, 0, false }, { -1, 0, false }, { INT_MAX, INT_MIN, false }, { INT_MIN, 0, false },
        { 0, 14, true }, { 0, -1, true }, { 4, 4, true }, { 1, INT_MAX, true },
    };
    setUp();
    open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("category " + std::to_string (c.category) + ", preset " + std::to_string (c.preset));
        // From the second case on, this starts from the pick of "Drums 1" at the end of the
        // previous pass, so it also shows that the old name and marks are removed.
        browser.select (c.category, c.preset);

        EXPECT_EQ (browser.getButton().getText(), "");
        EXPECT_EQ (markedRows (browser.getPresetList()), none);
        EXPECT_EQ (markedRows (browser.getCategoryList()), c.categoryKnown ? std::vector<int> { c.category } : none);
        EXPECT_EQ (browser.getPresetList().getNumRows(), c.categoryKnown ? (int) editor_test::TestCatalogue().presets[(size_t) c.category].size() : 0);
        EXPECT_EQ (browser.getCategoryList().getBounds(), juce::Rectangle<int> (10, 60, 90, 100));
        if (! c.categoryKnown)
        {
            // Without a category there is no slot to line up with, so the column stands at the
            // top, with the single 20 pixel slot of an empty list.
            EXPECT_EQ (browser.getPresetList().getBounds(), juce::Rectangle<int> (101, 60, 150, 20));
        }

        browser.markModified();
        EXPECT_EQ (browser.getButton().getText(), "* ");

        // Browsing and picking work as usual from there.
        clickCategory (2);
        EXPECT_EQ (markedRows (browser.getPresetList()), none);
        clickPreset (1);
        EXPECT_EQ (owner.reports.back(), "presetSelected 2 1");
        EXPECT_EQ (browser.getButton().getText(), "Drums 1");
    }
}

TEST_F (QMPopupFactoryListTest, TheBackdropFillsBothColumnsOnlyInDarkGrey)
{
    setUp();
    open();
    clickCategory (1);
    const auto image = editor_test::snapshot (browser);
    editor_test::keepSnapshot (image, "browser-open");

    // The union spans x 10 to 251 and y 60 to 180. Bounds alone would also fit a backdrop drawn as
    // one large rectangle, hence the two clear pixels checked next.
    EXPECT_EQ (editor_test::drawnBounds (image),
               browser.getCategoryList().getBounds().getUnion (browser.getPresetList().getBounds()));
    EXPECT_EQ (image.getPixelAt (100, 100).getAlpha(), 0); // between the columns
    EXPECT_EQ (image.getPixelAt (150, 70).getAlpha(), 0);  // above the preset column
    // Inside the category column but above its first row at y 65, so the backdrop is seen without
    // a row over it. The tolerance of 1 allows for rounding 0.9 x 255 = 229.5.
    const auto margin = image.getPixelAt (12, 61);
    EXPECT_NEAR (margin.getAlpha(), 0.9 * 255, 1);
    EXPECT_NEAR (margin.getRed(), 28, 1);
}
