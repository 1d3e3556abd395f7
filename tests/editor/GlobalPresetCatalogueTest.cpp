/*
 * Checks the shape of the preset catalogue (categories, counts and distinct display names) and the
 * rule that turns a category and an index into a resource name. The catalogue tests walk its
 * arrays by category and then by preset index; the parameterised test runs once for a row of
 * either case table at the end.
 */
#include "GlobalPresetCatalogue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <set>
#include <string>

// The catalogue the editor's browser offers and the names of the resources that hold its presets.
namespace
{
    struct ResourceNameCase
    {
        int category;
        int index;
        const char* resourceName;
    };

    // Lets GoogleTest describe a failing case in words instead of printing the bytes of the
    // struct.
    std::ostream& operator<< (std::ostream& out, const ResourceNameCase& c)
    {
        return out << "category " << c.category << " index " << c.index << " names \"" << c.resourceName << "\"";
    }

    class GlobalPresetResourceNameTest : public testing::TestWithParam<ResourceNameCase> {};
}

TEST (GlobalPresetCatalogue, HoldsThirtySevenPresetsInFiveCategories)
{
    const std::pair<const char*, int> expected[] = { { "MASTER", 14 }, { "BUS", 5 }, { "DRUMS", 10 }, { "VOCALS", 4 }, { "BASS", 4 } };

    // Stops the test on a mismatch, because the loop below indexes the catalogue's arrays with
    // five categories in mind.
    ASSERT_EQ (GlobalPresets::numCategories, 5);
    for (size_t c = 0; c < std::size (expected); ++c)
    {
        EXPECT_EQ (GlobalPresets::globalPresetCategories[c], expected[c].first) << c;
        EXPECT_EQ (GlobalPresets::globalPresetCounts[c], expected[c].second) << c;
    }
    // 14 + 5 + 10 + 4 + 4 = 37.
    EXPECT_EQ (std::accumulate (GlobalPresets::globalPresetCounts.begin(), GlobalPresets::globalPresetCounts.end(), 0), 37);
}

TEST (GlobalPresetCatalogue, DisplayNamesAreDistinctSoThatANameFindsOnePreset)
{
    // One set serves all categories, so a name used in two of them fails as well: insert reports
    // false for a name already there.
    std::set<std::string_view> names;
    for (int c = 0; c < GlobalPresets::numCategories; ++c)
        for (int i = 0; i < GlobalPresets::globalPresetCounts[static_cast<size_t> (c)]; ++i)
            EXPECT_TRUE (names.insert (GlobalPresets::globalPresetDisplayNames[static_cast<size_t> (c)][static_cast<size_t> (i)]).second)
                << GlobalPresets::globalPresetDisplayNames[static_cast<size_t> (c)][static_cast<size_t> (i)];
    EXPECT_EQ (names.size(), 37u);
}

// Valid indices run from 0 to the category's count less one: category 0 holds 14 presets, so 13 is
// its last and 14 must give an empty name, as must a negative index or category 5.
TEST_P (GlobalPresetResourceNameTest, FollowsTheNamingRule)
{
    EXPECT_EQ (GlobalPresets::resourceName (GetParam().category, GetParam().index), GetParam().resourceName);
}

// The number in a name cannot be worked out from the index: in category 0, index 8 has 05 and
// index 9 has 07, while in category 2 index 9 has 10. Index 0 of category 0 has no number at all.
INSTANTIATE_TEST_SUITE_P (Catalogue, GlobalPresetResourceNameTest, testing::Values (
    ResourceNameCase { 0, 0, "default_vellumcrest" },
    ResourceNameCase { 0, 1, "_000_Gentle_Master_vellumcrest" },
    ResourceNameCase { 4, 3, "_04_Bass_Juice_vellumcrest" },
    ResourceNameCase { 0, 8, "_05_AllPurpose_shine_vellumcrest" },
    ResourceNameCase { 0, 9, "_07_Modern_Bop_vellumcrest" },
    ResourceNameCase { 1, 0, "_01_Crunch_Slam_vellumcrest" },
    ResourceNameCase { 2, 9, "_10_Hihat_Sparkle_vellumcrest" }));

// An entry outside the catalogue names no resource, so a lookup of it finds nothing.
INSTANTIATE_TEST_SUITE_P (OutsideTheCatalogue, GlobalPresetResourceNameTest, testing::Values (
    ResourceNameCase { -1, 0, "" },
    ResourceNameCase { 5, 0, "" },
    ResourceNameCase { 0, 14, "" },
    ResourceNameCase { 1, 5, "" },
    ResourceNameCase { 3, -1, "" }));
