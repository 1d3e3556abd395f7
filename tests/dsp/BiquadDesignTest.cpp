/*
 * Checks the peaking and shelving biquad designs by computing on their coefficients, without
 * running any samples through a filter. The parameterised test turns a gain in dB into a factor,
 * designs a filter and evaluates its transfer function at one frequency. The remaining tests loop
 * over both designs through a shared function pointer type and cover unity gain, the limits on the
 * design frequency, and stability.
 */
#include "BiquadDesign.h"

#include "ButterworthBiquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>

namespace
{
    // Amplitude decibels, so 20 dB is a factor of 10 and -20 dB is 0.1. The result is a float
    // because the designs take their gain as one.
    float gainFactorOf (double decibels) { return static_cast<float> (std::pow (10.0, decibels / 20.0)); }

    /** Gain of (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) at a frequency, in dB. */
    double responseDb (const BiquadCoefficients& c, double sampleRate, double frequency)
    {
        // This is z^-1 on the unit circle. It is 1 at 0 Hz and -1 at half the rate, up to
        // rounding, so there the response reduces to plain or alternating sums of the
        // coefficients.
        const auto z1 = std::polar (1.0, -2.0 * std::numbers::pi * frequency / sampleRate);
        const auto z2 = z1 * z1;
        return 20.0 * std::log10 (std::abs ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2)));
    }

    /** Both poles strictly inside the unit circle (the stability triangle of a second-order denominator). */
    bool polesInsideUnitCircle (const BiquadCoefficients& c)
    {
        // With a2 = 0.9, an a1 of -1.8 passes since 1.8 < 1.9, while -1.95 fails: its poles are
        // 1.2 and 0.75. NaN coefficients fail as well, because both comparisons are then false.
        return std::abs (c.a2) < 1.0 && std::abs (c.a1) < 1.0 + c.a2;
    }

    // Compares exactly, without a tolerance: a limited frequency must lead to the very same
    // calculation as the limit itself.
    void expectSameCoefficients (const BiquadCoefficients& actual, const BiquadCoefficients& expected)
    {
        EXPECT_EQ (actual.b0, expected.b0);
        EXPECT_EQ (actual.b1, expected.b1);
        EXPECT_EQ (actual.b2, expected.b2);
        EXPECT_EQ (actual.a1, expected.a1);
        EXPECT_EQ (actual.a2, expected.a2);
    }

    using Design = BiquadCoefficients (*) (double, double, double, float);
}

namespace
{
    struct ResponseCase
    {
        // Becomes the suffix of the test's name, so it must be unique in the list and hold only
        // letters, digits and underscores.
        const char* name;
        Design design;
        double sampleRate, frequency, q, gainDb;
        // Where the response is read, which may differ from the design frequency, and the gain
        // expected there.
        double atHz, expectedDb;
    };

    // GoogleTest prints a failing case through this, for example "peak 120 Hz, Q 2, +9 dB at 44100
    // Hz, read at 120 Hz". Negative gains bring their own sign.
    std::ostream& operator<< (std::ostream& out, const ResponseCase& c)
    {
        return out << (c.design == designPeakingBiquad ? "peak " : "shelf ") << c.frequency << " Hz, Q " << c.q << ", "
                   << (c.gainDb > 0 ? "+" : "") << c.gainDb << " dB at " << c.sampleRate << " Hz, read at " << c.atHz << " Hz";
    }
}

class BiquadResponseTest : public testing::TestWithParam<ResponseCase> {};

TEST_P (BiquadResponseTest, DesignHasItsGainWhereItActsAndUnityWhereItDoesNot)
{
    const auto c = GetParam();
    const auto coefficients = c.design (c.sampleRate, c.frequency, c.q, gainFactorOf (c.gainDb));
    // The tolerance covers the rounding of the gain factor to float and of the logarithm.
    EXPECT_NEAR (responseDb (coefficients, c.sampleRate, c.atHz), c.expectedDb, 1.0e-4);
}

// A peaking band has its gain at its frequency and unity at 0 Hz and half the rate; a low shelf its
// gain at 0 Hz and unity at half the rate.
INSTANTIATE_TEST_SUITE_P (Designs, BiquadResponseTest, testing::Values (
    ResponseCase { "PeakAtItsFrequency", designPeakingBiquad, 44100.0, 120.0, 2.0, 9.0, 120.0, 9.0 },
    ResponseCase { "PeakCutAtItsFrequency", designPeakingBiquad, 44100.0, 1000.0, 0.5, -3.0, 1000.0, -3.0 },
    ResponseCase { "NarrowPeakAt192k", designPeakingBiquad, 192000.0, 8000.0, 24.0, 24.0, 8000.0, 24.0 },
    ResponseCase { "PeakUnityAtZeroHz", designPeakingBiquad, 48000.0, 500.0, 2.0, 12.0, 0.0, 0.0 },
    ResponseCase { "PeakUnityAtHalfTheRate", designPeakingBiquad, 48000.0, 500.0, 2.0, 12.0, 24000.0, 0.0 },
    ResponseCase { "ShelfAtZeroHz", designShelvingBiquad, 44100.0, 60.0, 2.0, 6.0, 0.0, 6.0 },
    ResponseCase { "ShelfCutAtZeroHz", designShelvingBiquad, 192000.0, 10.0, 0.5, -24.0, 0.0, -24.0 },
    ResponseCase { "ShelfUnityAtHalfTheRate", designShelvingBiquad, 8000.0, 500.0, 24.0, 24.0, 4000.0, 0.0 }),
    [] (const testing::TestParamInfo<ResponseCase>& responseCase) { return std::string (responseCase.param.name); });

TEST (BiquadDesign, GainFactorOneGivesAnIdentityFilter)
{
    for (const Design design : { designPeakingBiquad, designShelvingBiquad })
    {
        for (const double sampleRate : { 8000.0, 44100.0, 192000.0 })
        {
            const auto c = design (sampleRate, 120.0, 2.0, 1.0f);
            // Equal numerator and denominator cancel at every frequency. The leading denominator
            // coefficient is an implied 1, so b0 must be 1 too, here within a few rounding steps.
            EXPECT_EQ (c.b1, c.a1);
            EXPECT_EQ (c.b2, c.a2);
            EXPECT_NEAR (c.b0, 1.0, 1.0e-15);
        }
    }
}

TEST (BiquadDesign, FrequenciesAtOrAboveHalfTheRateDesignJustBelowIt)
{
    for (const Design design : { designPeakingBiquad, designShelvingBiquad })
    {
        for (const double sampleRate : { 8000.0, 22050.0, 32000.0 })
        {
            // The expected limit comes from the shared constant, so the test follows a change to
            // it. All three rates have their half below 20000 Hz (4000, 11025 and 16000), which
            // puts each frequency tried at or above half the rate.
            const auto highest = design (sampleRate, ButterworthBiquad::highestDesignFraction * sampleRate, 2.0, 4.0f);
            for (const double frequency : { 0.5 * sampleRate, 20000.0, 2.0 * sampleRate })
                expectSameCoefficients (design (sampleRate, frequency, 2.0, 4.0f), highest);
        }
    }
}

TEST (BiquadDesign, FrequenciesBelowTwoHertzOrNotANumberDesignAtTwoHertz)
{
    for (const Design design : { designPeakingBiquad, designShelvingBiquad })
    {
        const auto atTwoHertz = design (44100.0, 2.0, 2.0, 4.0f);
        // NaN needs its own case: it compares false with everything, so a limit can let it through
        // depending on how its comparison is written. It would then spread into the coefficients,
        // and NaN never equals the expected value.
        for (const double frequency : { 1.0, 0.0, -50.0, std::numeric_limits<double>::quiet_NaN() })
            expectSameCoefficients (design (44100.0, frequency, 2.0, 4.0f), atTwoHertz);
    }
}

TEST (BiquadDesign, EveryDesignIsStableAtAnyRateAndFrequency)
{
    // Runs 360 combinations, including frequencies at and far above half the rate. EXPECT_TRUE
    // carries on after a failure, so the message gives the settings of each failing one.
    for (const Design design : { designPeakingBiquad, designShelvingBiquad })
        for (const double sampleRate : { 8000.0, 22050.0, 32000.0, 44100.0, 192000.0 })
            for (const double frequency : { 2.0, 120.0, 8000.0, 20000.0, 0.5 * sampleRate, sampleRate })
                for (const double q : { 0.5, 24.0 })
                    for (const double gainDb : { -24.0, 0.0, 24.0 })
                        EXPECT_TRUE (polesInsideUnitCircle (design (sampleRate, frequency, q, gainFactorOf (gainDb))))
                            << sampleRate << " Hz rate, " << frequency << " Hz, Q " << q << ", " << gainDb << " dB";
}
