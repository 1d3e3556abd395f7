/*
 * Pins down the text that parameter values are shown as. A spec's kind, unit and value names
 * choose the format: two decimals for dB or an empty unit, whole numbers for percent and ms, a
 * name for a switch, and a plain decimal for an integer without names. Whole-number results share
 * one rounding rule, halves away from zero, which is also tested by itself at the end.
 */
#include "ParameterFormatting.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>
#include <string_view>

namespace
{
    // The order matters: the rounded value is the index, so 0 must come first.
    constexpr std::array<std::string_view, 2> offOn { "OFF", "ON" };

    constexpr ParameterSpec gainSpec = continuousSpec (2, "GAIN", "dB", -80.0f, 12.0f, -80.0f);
    // Amounts are fractions, shown times 100. The text is not limited to the spec's range: -1
    // reads "-100%".
    constexpr ParameterSpec amountSpec = continuousSpec (17, "STEREO", "%", 0.0f, 1.0f, 0.5f);
    constexpr ParameterSpec timeSpec = continuousSpec (0, "RELEASE", "ms", 1.0f, 500.0f, 50.0f);
    constexpr ParameterSpec unitlessSpec = continuousSpec (0, "RATIO", "", 1.0f, 20.0f, 2.0f);
    constexpr ParameterSpec bypassSpec { 3, ParameterSpec::switchValued, ParameterBound::integer (0), ParameterBound::integer (1),
                                         ParameterBound::integer (0), "BYPASS", "", "", offOn };
    // The empty name list selects decimal output. The unit is filled in so that 3.2 reading "3"
    // proves it is left out.
    constexpr ParameterSpec stepsSpec { 0, ParameterSpec::integerValued, ParameterBound::integer (-4), ParameterBound::integer (4),
                                        ParameterBound::integer (0), "STEPS", "dB", "", {} };

    struct FormatCase
    {
        std::string_view record;
        const ParameterSpec* spec;
        float realValue;
        std::string_view text;
    };

    // GoogleTest finds this through the namespace of FormatCase and prints it for a failing case,
    // instead of the raw bytes.
    std::ostream& operator<< (std::ostream& out, const FormatCase& c)
    {
        return out << c.record << " at real value " << c.realValue << " reads \"" << c.text << "\"";
    }
}

class FormatParameterValueTest : public testing::TestWithParam<FormatCase> {};

TEST_P (FormatParameterValueTest, WritesTheRealValueAsTheEditorShowsIt)
{
    const auto& c = GetParam();
    EXPECT_EQ (formatParameterValue (*c.spec, c.realValue), c.text);
}

// The ties are exact in binary: 0.125 * 100 is 12.5 and must give 13, where rounding halves to
// even would give 12. The value -0.004 shows how the formats differ: two decimals keep the sign as
// "-0.00", while the percentage passes through an integer and loses it.
INSTANTIATE_TEST_SUITE_P (Cases, FormatParameterValueTest, testing::Values (
    FormatCase { "dB gain", &gainSpec, 0.0f, "0.00 dB" },
    FormatCase { "dB gain at its minimum", &gainSpec, -80.0f, "-80.00 dB" },
    FormatCase { "dB gain", &gainSpec, 3.456f, "3.46 dB" },
    FormatCase { "dB gain just below zero", &gainSpec, -0.004f, "-0.00 dB" },
    FormatCase { "percent amount", &amountSpec, 0.5f, "50%" },
    FormatCase { "percent amount at -1 (bipolar)", &amountSpec, -1.0f, "-100%" },
    FormatCase { "percent amount, a half away from zero", &amountSpec, 0.125f, "13%" },
    FormatCase { "percent amount, a negative half away from zero", &amountSpec, -0.125f, "-13%" },
    FormatCase { "percent amount just below zero, no sign", &amountSpec, -0.004f, "0%" },
    FormatCase { "percent amount", &amountSpec, 0.25f, "25%" },
    FormatCase { "milliseconds, a half away from zero", &timeSpec, 2.5f, "3 ms" },
    FormatCase { "milliseconds, a negative half away from zero", &timeSpec, -2.5f, "-3 ms" },
    FormatCase { "empty unit keeps its blank", &unitlessSpec, 2.0f, "2.00 " },
    FormatCase { "switch off", &bypassSpec, 0.0f, "OFF" },
    FormatCase { "switch on", &bypassSpec, 1.0f, "ON" },
    FormatCase { "switch just below the middle", &bypassSpec, 0.49f, "OFF" },
    FormatCase { "switch at the middle, half away from zero", &bypassSpec, 0.5f, "ON" },
    FormatCase { "integer without names, in decimal", &stepsSpec, -2.5f, "-3" },
    FormatCase { "integer without names ignores its unit", &stepsSpec, 3.2f, "3" }));

// A value name index comes from outside input (a host parameter or a restored state): it names
// the nearest end of the list rather than reading past it.
TEST (FormatParameterValue, SwitchOutsideItsBoundsNamesTheNearestEnd)
{
    EXPECT_EQ (formatParameterValue (bypassSpec, 7.0f), "ON");
    EXPECT_EQ (formatParameterValue (bypassSpec, -3.0f), "OFF");
    EXPECT_EQ (formatParameterValue (bypassSpec, std::numeric_limits<float>::infinity()), "ON");
    EXPECT_EQ (formatParameterValue (bypassSpec, -std::numeric_limits<float>::infinity()), "OFF");
    // NaN has no nearest end, so the first name is the fixed answer.
    EXPECT_EQ (formatParameterValue (bypassSpec, std::numeric_limits<float>::quiet_NaN()), "OFF");
    // 1.0e30 does not fit an int, so the value has to be limited before it is converted;
    // converting first would be undefined behaviour.
    EXPECT_EQ (valueNameIndex (bypassSpec, 1.0e30f), 1u);
}

TEST (FormatParameterLabel, IsTheNameAColonAndTheValue)
{
    EXPECT_EQ (formatParameterLabel (gainSpec, 0.0f), "GAIN: 0.00 dB");
    EXPECT_EQ (formatParameterLabel (amountSpec, 0.25f), "STEREO: 25%");
    EXPECT_EQ (formatParameterLabel (bypassSpec, 0.0f), "BYPASS: OFF");
}

TEST (NearestInteger, RoundsHalvesAwayFromZero)
{
    // 2.5, 0.5 and 12.5 tell this rule from rounding to even, which would give 2, 0 and 12. The
    // negative halves rule out always rounding halves upwards, which would give -2 and 0.
    EXPECT_EQ (nearestInteger (2.5f), 3);
    EXPECT_EQ (nearestInteger (-2.5f), -3);
    EXPECT_EQ (nearestInteger (0.5f), 1);
    EXPECT_EQ (nearestInteger (-0.5f), -1);
    EXPECT_EQ (nearestInteger (-0.4f), 0);
    EXPECT_EQ (nearestInteger (12.5f), 13);
}
