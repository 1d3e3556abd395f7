/*
 * Checks the stage presets embedded in BinaryData, and how StagePresetLibrary picks one of them.
 * The first tests look resources up by name, decode their bytes into normalised values with
 * presetValues, and turn these into real units with realValue, so that presets can be compared by
 * what they do to the sound. The library tests replace BinaryData with fakeLookup over a small
 * in-memory table, which lets them offer short, overlong and absent presets. Both halves share
 * chainCounts, which gives the number of values each stage needs.
 */
#include "BinaryData.h"
#include "Compressor.h"
#include "Distortion.h"
#include "FourBandEQ.h"
#include "HPFilter.h"
#include "Limiter.h"
#include "MSStereo.h"
#include "MultibandCompressor.h"
#include "StagePresetLibrary.h"
#include "StagePresets.h"
#include "StageSettingsData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
    // Values per stage, indexed like StagePresets::stagePresetCounts, so the order must match the
    // stage numbers. At four bytes a value, stage 2 with 35 values needs 140 bytes.
    constexpr std::array<int, StagePresets::numStages> chainCounts { 1, 8, 35, 5, 11, 2, 10, 8 };

    // Decodes whole values only: leftover bytes that don't fill another value are dropped, so the
    // six bytes of f35hz_hpfilter give one value. An unknown name gives an empty vector.
    std::vector<float> presetValues (const std::string& name)
    {
        int numBytes = 0;
        const auto* data = reinterpret_cast<const unsigned char*> (BinaryData::getNamedResource (name.c_str(), numBytes));
        std::vector<float> values;
        for (int i = 0; data != nullptr && (i + 1) * StageSettingsData::bytesPerValue <= numBytes; ++i)
            values.push_back (StageSettingsData::readValue (data, i));
        return values;
    }

    /** The real value of parameter index of a preset, by the stage's own table. */
    template <typename Stage>
    float realValue (const std::string& preset, int index)
    {
        // The at() call throws when the preset holds too few values, so a missing preset fails the
        // test instead of reading past the end.
        return Stage::parameterSpecs[static_cast<size_t> (index)].toReal (presetValues (preset).at (static_cast<size_t> (index)));
    }
}

TEST (StagePresetResources, EveryPresetIsEmbeddedWithItsStageSettingsDataSize)
{
    for (int s = 0; s < StagePresets::numStages; ++s)
    {
        for (int p = 0; p < StagePresets::stagePresetCounts[static_cast<size_t> (s)]; ++p)
        {
            const auto name = StagePresets::resourceName (s, p);
            // Starts at -1, which no expected size equals, so a lookup that leaves the size unset
            // is noticed.
            int numBytes = -1;
            const char* data = BinaryData::getNamedResource (name.c_str(), numBytes);
            // One preset carries two bytes beyond its single four-byte value, hence 6 where the
            // formula would give 4.
            const int expected = name == "f35hz_hpfilter" ? 6 : 4 * chainCounts[static_cast<size_t> (s)];
            EXPECT_NE (data, nullptr) << name;
            EXPECT_EQ (numBytes, expected) << name;
        }
    }
}

TEST (StagePresetResources, ThirtyFiveHertzEndsInCarriageReturnAndLineFeed)
{
    int numBytes = 0;
    const char* data = BinaryData::getNamedResource ("f35hz_hpfilter", numBytes);
    // Must stop the test on a wrong size, because the next lines read bytes 4 and 5.
    ASSERT_EQ (numBytes, 6);
    EXPECT_EQ (data[4], '\r');
    EXPECT_EQ (data[5], '\n');
}

namespace
{
    struct FixedValuesCase
    {
        const char* resource;
        std::vector<float> values;
    };

    // GoogleTest prints a parameter through this operator when it finds one; otherwise it would
    // dump the raw bytes of the struct, pointers included.
    std::ostream& operator<< (std::ostream& out, const FixedValuesCase& c)
    {
        return out << c.values.size() << (c.values.size() == 1 ? " normalised value" : " normalised values");
    }
}

class FixedPresetTest : public testing::TestWithParam<FixedValuesCase>
{
};

TEST_P (FixedPresetTest, HoldsItsNormalisedValuesExactly)
{
    // Comparing whole vectors checks the number of values as well as each float, with no
    // tolerance.
    EXPECT_EQ (presetValues (GetParam().resource), GetParam().values);
}

// The last argument names each case after its resource. GoogleTest needs these names to be unique,
// so a resource can be listed only once.
INSTANTIATE_TEST_SUITE_P (Presets, FixedPresetTest, testing::Values (
    FixedValuesCase { "f20hz_hpfilter", { 0.14276959f } },
    FixedValuesCase { "f35hz_hpfilter", { 0.3573043f } },
    FixedValuesCase { "f70hz_hpfilter", { 0.85718673f } },
    FixedValuesCase { "default_limiter", { 0.35813686f, 0.9979068f } },
    FixedValuesCase { "fast_limiter", { 0.0511602f, 0.9979068f } },
    FixedValuesCase { "slow_limiter", { 0.95464736f, 0.9979068f } },
    FixedValuesCase { "gentle_precomp", { 0.0f, 1.0f, 1.0f, 0.013407813f, 0.11111111f, 0.24469456f, 1.0f, 1.0f } }),
    [] (const auto& testCase) { return std::string (testCase.param.resource); });

// A NaN fails both comparisons and is caught too. A missing preset yields no values and passes
// here; the embedded size test is what reports it.
TEST (StagePresetResources, EveryValueIsNormalised)
{
    for (int s = 0; s < StagePresets::numStages; ++s)
        for (int p = 0; p < StagePresets::stagePresetCounts[static_cast<size_t> (s)]; ++p)
            for (float value : presetValues (StagePresets::resourceName (s, p)))
                EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << StagePresets::resourceName (s, p) << ": " << value;
}

TEST (StagePresetResources, HeavierSqueezesCompressEveryBandHarder)
{
    const char* order[] = { "default_multibandcomp", "mediumsqueeze_multibandcomp", "heavysqueeze_multibandcomp", "extreme_multibandcomp" };
    for (size_t k = 1; k < std::size (order); ++k)
    {
        for (int band = 0; band < 4; ++band)
        {
            // Each band takes eight consecutive values, with the threshold first and the ratio
            // fourth: band 2 has them at 16 and 19. Harder compression means a lower threshold and
            // a higher ratio.
            const int threshold = 8 * band;
            const int ratio = 8 * band + 3;
            EXPECT_LT (realValue<MultibandCompressor> (order[k], threshold), realValue<MultibandCompressor> (order[k - 1], threshold))
                << order[k] << " band " << band;
            EXPECT_GT (realValue<MultibandCompressor> (order[k], ratio), realValue<MultibandCompressor> (order[k - 1], ratio))
                << order[k] << " band " << band;
        }
    }
}

TEST (StagePresetResources, HardCompressorPresetsCompressHarderThanGentleOnes)
{
    const int threshold = 0;
    const int ratio = 3;
    EXPECT_GT (realValue<Compressor> ("toomuch_precomp", ratio), realValue<Compressor> ("default_precomp", ratio));
    EXPECT_GT (realValue<Compressor> ("default_precomp", ratio), realValue<Compressor> ("gentle_precomp", ratio));
    const std::pair<const char*, const char*> gentleAndHard[] = { { "fastngentle_addcomp", "fastnhard_addcomp" },
                                                                   { "slowngentle_addcomp", "slowandhard_addcomp" } };
    for (const auto& [gentle, hard] : gentleAndHard)
    {
        EXPECT_GT (realValue<Compressor> (hard, ratio), realValue<Compressor> (gentle, ratio)) << hard;
        EXPECT_LT (realValue<Compressor> (hard, threshold), realValue<Compressor> (gentle, threshold)) << hard;
    }

    // A smaller attack value is a faster one, so each fast preset must lie below its slow
    // counterpart.
    const int attack = 1;
    EXPECT_LT (realValue<Compressor> ("fastngentle_addcomp", attack), realValue<Compressor> ("slowngentle_addcomp", attack));
    EXPECT_LT (realValue<Compressor> ("fastnhard_addcomp", attack), realValue<Compressor> ("slowandhard_addcomp", attack));
}

TEST (StagePresetResources, HighPassPresetsCutAtTheirNamedFrequencies)
{
    // The stored value is a rounded float mapped through toReal, so the frequency is compared
    // within 0.05 instead of exactly.
    EXPECT_NEAR (realValue<HPFilter> ("f20hz_hpfilter", 0), 20.0f, 0.05f);
    EXPECT_NEAR (realValue<HPFilter> ("f35hz_hpfilter", 0), 35.0f, 0.05f);
    EXPECT_NEAR (realValue<HPFilter> ("f70hz_hpfilter", 0), 70.0f, 0.05f);
}

TEST (StagePresetResources, StereoPresetsDoWhatTheirNamesSay)
{
    const int sidesGain = 0;
    const int highGain = 2;
    const int lowGain = 4;
    EXPECT_LE (realValue<MSStereo> ("center_bass_msstereo", lowGain), -24.0f);
    EXPECT_GT (realValue<MSStereo> ("widen_top_msstereo", highGain), 0.0f);
    EXPECT_GT (realValue<MSStereo> ("widen_all_msstereo", sidesGain), 0.0f);
}

TEST (StagePresetResources, DistortionPresetsDriveTheirNamedBand)
{
    const std::map<std::string, int> drivenBand { { "bass_adddist", 0 }, { "lowmids_adddist", 1 }, { "mids_adddist", 2 }, { "sparkle_adddist", 3 } };
    for (const auto& [preset, band] : drivenBand)
    {
        for (int other = 0; other < 4; ++other)
        {
            if (other != band)
            {
                // Values 4 to 7 hold one drive per band. For mids_adddist, value 6 must exceed
                // values 4, 5 and 7.
                EXPECT_GT (realValue<Distortion> (preset, 4 + band), realValue<Distortion> (preset, 4 + other)) << preset;
            }
        }
    }
}

TEST (StagePresetResources, LimiterPresetsReleaseInTheirNamedOrder)
{
    EXPECT_LT (realValue<Limiter> ("fast_limiter", 0), realValue<Limiter> ("default_limiter", 0));
    EXPECT_LT (realValue<Limiter> ("default_limiter", 0), realValue<Limiter> ("slow_limiter", 0));
}

TEST (EmbeddedResources, FontIsEmbeddedUnderItsName)
{
    int numBytes = 0;
    const char* data = BinaryData::getNamedResource ("RobotoLight_ttf", numBytes);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (numBytes, BinaryData::RobotoLight_ttfSize);
    EXPECT_GT (numBytes, 1000);
}

TEST (EmbeddedResources, UnknownEmptyAndNullNamesGiveNothing)
{
    // Names must match in full: a prefix such as f35hz or a longer name such as f35hz_hpfilter2
    // finds nothing. The cast gives the null entry the same type as the others, which the braced
    // list needs.
    for (const char* name : { "glowknob", "", "f35hz", "f35hz_hpfilter2", static_cast<const char*> (nullptr) })
    {
        // A nonzero start proves that a failed lookup writes the zero itself.
        int numBytes = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, numBytes), nullptr) << (name == nullptr ? "null" : name);
        EXPECT_EQ (numBytes, 0);
    }
}

namespace
{
    /** A resource table for the library under test: presets by name, each a byte string. */
    std::map<std::string, std::string>& fakeResources()
    {
        // Static because fakeLookup has no argument through which a table could reach it. The
        // pointers it hands out stay valid until their entry is changed or removed.
        static std::map<std::string, std::string> resources;
        return resources;
    }

    const char* fakeLookup (const char* name, int& numBytes)
    {
        // Null is tested first, since building the std::string key from a null pointer is
        // undefined.
        const auto found = name == nullptr ? fakeResources().end() : fakeResources().find (name);
        if (found == fakeResources().end())
        {
            numBytes = 0;
            return nullptr;
        }
        numBytes = static_cast<int> (found->second.size());
        return found->second.data();
    }

    class StagePresetLibraryTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Refilled before each test, as the table outlives the fixture and would otherwise
            // keep entries a test added. Stage 0 needs 4 bytes and stage 1 needs 8 * 4 = 32.
            fakeResources() = {
                { "f20hz_hpfilter", std::string (4, 'a') },
                { "f35hz_hpfilter", std::string (6, 'b') },
                { "f70hz_hpfilter", std::string (3, 'c') },   // too short for the stage
                { "default_precomp", std::string (32, 'd') },
                { "gentle_precomp", std::string (33, 'e') },  // longer: the rest is never read
            };
        }

        StagePresetLibrary library { fakeLookup, chainCounts };
    };
}

TEST_F (StagePresetLibraryTest, APresetWithEnoughBytesIsTaken)
{
    const auto choice = library.choose (0, 0);
    EXPECT_EQ (choice.presetIndex, 0);
    // Comparing addresses, not contents, shows that the choice points into the resource itself.
    EXPECT_EQ (reinterpret_cast<const char*> (choice.data), fakeResources()["f20hz_hpfilter"].data());
    EXPECT_EQ (library.choose (1, 1).presetIndex, 1);
}

TEST_F (StagePresetLibraryTest, AShortResourceGivesTheStageDefault)
{
    // Preset 2 has three bytes where four are needed, so the choice falls back to preset 1, the
    // default of stage 0.
    const auto choice = library.choose (0, 2);
    EXPECT_EQ (choice.presetIndex, 1);
    EXPECT_EQ (reinterpret_cast<const char*> (choice.data), fakeResources()["f35hz_hpfilter"].data());
}

TEST_F (StagePresetLibraryTest, AMissingResourceGivesTheStageDefault)
{
    const auto choice = library.choose (1, 2);
    EXPECT_EQ (choice.presetIndex, 0);
    EXPECT_EQ (reinterpret_cast<const char*> (choice.data), fakeResources()["default_precomp"].data());
}

TEST_F (StagePresetLibraryTest, AnIndexOutsideTheStagesPresetsGivesTheDefaultWithoutALookup)
{
    fakeResources()["f35hz_hpfilter_x"] = std::string (4, 'x');
    // Covers a negative index, the first one past the stage's last preset (2), and larger ones.
    for (int preset : { -1, 3, 6, 1000 })
    {
        const auto choice = library.choose (0, preset);
        EXPECT_EQ (choice.presetIndex, 1) << preset;
        EXPECT_EQ (reinterpret_cast<const char*> (choice.data), fakeResources()["f35hz_hpfilter"].data()) << preset;
    }
}

TEST_F (StagePresetLibraryTest, AnUnusableDefaultIsRecordedWithNoData)
{
    // The table has nothing for stage 2, so the default fails as well. The index still reads 0, so
    // only the null data tells that there is no preset to load.
    const auto choice = library.choose (2, 4);
    EXPECT_EQ (choice.presetIndex, 0);
    EXPECT_EQ (choice.data, nullptr);
}
