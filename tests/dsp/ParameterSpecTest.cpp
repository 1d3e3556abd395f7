/*
 * Checks the mapping between a parameter's normalised value and its real range, for a float range
 * and for a switch, and then the decibel and gain conversions in both directions. Each test builds
 * its own spec or takes one table row, so no state passes between them.
 */
#include "Levels.h"
#include "ParameterSpec.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ParameterSpec, ContinuousConversionsUseTheFloatBounds)
{
    const auto threshold = continuousSpec (0, "Threshold", "dB", -48.0f, 18.0f, 0.0f);
    // The default 0 dB lies 48 dB above the minimum in a range of 66 dB, and 48 / 66 = 0.727.
    EXPECT_FLOAT_EQ (threshold.normalisedDefault(), 0.72727275f);
    EXPECT_FLOAT_EQ (threshold.toReal (0.5f), -15.0f);
    EXPECT_FLOAT_EQ (threshold.toNormalised (-48.0f), 0.0f);
    // -48 + 1.5 * 66 = 51, well past the maximum of 18.
    EXPECT_FLOAT_EQ (threshold.toReal (1.5f), 51.0f) << "no clamping";
}

TEST (ParameterSpec, SwitchBoundsAreIntegers)
{
    static constexpr std::string_view offOn[] = { "OFF", "ON" };
    const ParameterSpec bypass { 3, ParameterSpec::switchValued, ParameterBound::integer (0), ParameterBound::integer (1),
                                 ParameterBound::integer (1), "BYPASS", "", "", offOn };
    EXPECT_EQ (bypass.toFloat (bypass.maxValue), 1.0f);
    EXPECT_EQ (bypass.normalisedDefault(), 1.0f);
    EXPECT_EQ (bypass.valueNames[1], "ON");
}

namespace
{
    struct LevelCase
    {
        float decibels, gain;
    };

    std::ostream& operator<< (std::ostream& out, const LevelCase& c)
    {
        return out << c.decibels << " dB, gain " << c.gain;
    }
}

class LevelConversionTest : public testing::TestWithParam<LevelCase> {};

TEST_P (LevelConversionTest, DecibelsAndGainsConvertBothWays)
{
    const auto c = GetParam();
    // The tolerance scales with the gain, because a fixed one would swallow the 0.0001 row.
    EXPECT_NEAR (dbToGain (c.decibels), c.gain, c.gain * 1.0e-5f);
    EXPECT_NEAR (gainToDb (c.gain), c.decibels, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Levels, LevelConversionTest, testing::Values (
    LevelCase { 0.0f, 1.0f }, LevelCase { -6.0206f, 0.5f }, LevelCase { 20.0f, 10.0f }, LevelCase { -80.0f, 0.0001f }));

TEST (Levels, TinyGainsReadMinusHundred)
{
    EXPECT_EQ (gainToDb (0.00001f), -100.0f);
    EXPECT_EQ (gainToDb (0.0f), -100.0f);
    EXPECT_EQ (gainToDb (-1.0f), -100.0f);
}
