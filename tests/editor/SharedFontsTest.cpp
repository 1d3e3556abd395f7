/*
 * Checks a font set that is shared by all its holders and counted. The first acquire builds it,
 * later ones get the same set, and the release by the last holder destroys it. The set is global
 * to the process, so each test releases what it acquired and leaves none behind for the next.
 */
#include "SharedFonts.h"

#include <gtest/gtest.h>

namespace
{
    // One editor's worth of fonts, told apart by their heights.
    SharedFonts* acquireWithHeight (float height)
    {
        // The title is one unit higher than the body, so a mix-up of the two would show.
        return SharedFonts::acquire (juce::Font (height), juce::Font (height + 1.0f));
    }
}

TEST (SharedFonts, NoSetWhileNoEditorHoldsIt)
{
    EXPECT_EQ (SharedFonts::get(), nullptr);
}

TEST (SharedFonts, SecondEditorSharesTheFirstSetAndTheLastOneDestroysIt)
{
    auto* first = acquireWithHeight (11.0f);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->body.getHeight(), 11.0f);
    EXPECT_EQ (first->title.getHeight(), 12.0f);

    // The fonts passed by a later holder are ignored: the body stays at 11, not 13.
    auto* second = acquireWithHeight (13.0f);
    EXPECT_EQ (second, first);
    EXPECT_EQ (second->body.getHeight(), 11.0f);

    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), first);
    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), nullptr);

    // An editor opened after the last one closed builds a new set from its own fonts.
    auto* third = acquireWithHeight (17.0f);
    ASSERT_NE (third, nullptr);
    EXPECT_EQ (third->body.getHeight(), 17.0f);
    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), nullptr);
}

TEST (SharedFonts, ThreeEditorsKeepTheSetUntilTheLastCloses)
{
    auto* set = acquireWithHeight (11.0f);
    acquireWithHeight (13.0f);
    acquireWithHeight (15.0f);

    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), set);
    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), set);
    EXPECT_EQ (SharedFonts::get()->body.getHeight(), 11.0f);
    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), nullptr);
}

TEST (SharedFonts, AReleaseWithoutAHolderChangesNothing)
{
    // The pair that follows shows that the count did not drop below zero: one acquire and one
    // release still end without a set.
    SharedFonts::release();
    acquireWithHeight (11.0f);
    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), nullptr);
}

TEST (SharedFonts, HeightIsSetOnTheSharedFontItselfAndStaysForTheNextUser)
{
    auto* set = acquireWithHeight (11.0f);

    // Returns the shared font, not a copy. A height set by one holder applies to the others too,
    // so each has to ask for its own height before using the font.
    auto& body = set->bodyFont (16.0f);
    EXPECT_EQ (&body, &set->body);
    EXPECT_EQ (SharedFonts::get()->body.getHeight(), 16.0f);

    auto& title = set->titleFont (15.0f);
    EXPECT_EQ (&title, &set->title);
    EXPECT_EQ (set->title.getHeight(), 15.0f);
    EXPECT_EQ (set->body.getHeight(), 16.0f);

    SharedFonts::release();
}

TEST (SharedFonts, EmbeddedRobotoLightGivesTwoFontsOnTypefacesOfTheirOwn)
{
    auto* set = SharedFonts::acquireRobotoLight();
    ASSERT_NE (set, nullptr);

    const auto body = set->body.getTypefacePtr();
    const auto title = set->title.getTypefacePtr();
    ASSERT_NE (body, nullptr);
    ASSERT_NE (title, nullptr);
    // Compares the objects, since two typefaces of the same family could still be separate ones.
    EXPECT_NE (body.get(), title.get());
    EXPECT_EQ (body->getName(), "Roboto");
    EXPECT_EQ (body->getStyle(), "Light");
    EXPECT_EQ (set->body.getHeight(), 14.0f);
    EXPECT_GT (set->body.getStringWidthFloat ("VELLUM CREST"), 0.0f);

    SharedFonts::release();
}
