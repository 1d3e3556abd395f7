/*
 * Runs known signals through BiquadFilter and checks its accuracy, its decay to exact zeros and
 * the handling of its state. filterWith builds each filter from the coefficients of a shelving or
 * peaking design, and the tests then step it one sample at a time. State carries over from step to
 * step, so comparisons that need a silent start use a new filter. Several tests also read s1 and
 * s2 directly, because a single zero output does not prove that the filter has come to rest.
 */
#include "BiquadFilter.h"

#include "BiquadDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>

namespace
{
    /** The cookbook low shelf written independently in long double, in direct form I. */
    struct ReferenceLowShelf
    {
        ReferenceLowShelf (long double sampleRate, long double frequency, long double q, float gainFactor)
        {
            // The gain factor is an amplitude ratio, and A is its square root because the shelf
            // reaches A squared at 0 Hz. For +6 dB the factor is about 1.995 and A about 1.413.
            const long double A = std::sqrt (static_cast<long double> (gainFactor));
            const long double w0 = 2.0L * std::numbers::pi_v<long double> * frequency / sampleRate;
            const long double alpha = std::sin (w0) / (2.0L * q);
            const long double cosine = std::cos (w0);
            const long double root = 2.0L * std::sqrt (A) * alpha;
            const long double a0 = (A + 1.0L) + (A - 1.0L) * cosine + root;
            b0 = A * ((A + 1.0L) - (A - 1.0L) * cosine + root) / a0;
            b1 = 2.0L * A * ((A - 1.0L) - (A + 1.0L) * cosine) / a0;
            b2 = A * ((A + 1.0L) - (A - 1.0L) * cosine - root) / a0;
            a1 = -2.0L * ((A - 1.0L) + (A + 1.0L) * cosine) / a0;
            a2 = ((A + 1.0L) + (A - 1.0L) * cosine - root) / a0;
        }

        long double process (long double x)
        {
            const long double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The older value has to move first: writing x to x1 before x1 is copied to x2 would
            // lose one sample of history.
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }

        long double b0, b1, b2, a1, a2;
        long double x1 = 0.0L, x2 = 0.0L, y1 = 0.0L, y2 = 0.0L;
    };

    using Design = BiquadCoefficients (*) (double, double, double, float);

    BiquadFilter filterWith (const BiquadCoefficients& coefficients)
    {
        BiquadFilter filter;
        filter.setCoefficients (coefficients);
        return filter;
    }
}

// A 60 Hz +6 dB low shelf in single precision errs at about -77 dBFS at 44.1 kHz and -57 dBFS at
// 192 kHz; in double the error stays at the level of the float output's own rounding.
TEST (BiquadFilter, LowShelfAtLowFrequencyMatchesALongDoubleReference)
{
    const float gainFactor = static_cast<float> (std::pow (10.0, 6.0 / 20.0));
    for (const double sampleRate : { 44100.0, 192000.0 })
    {
        auto filter = filterWith (designShelvingBiquad (sampleRate, 60.0, 2.0, gainFactor));
        // The reference takes the same rounded float gain as the filter, so the rounding of the
        // gain does not count as filter error.
        ReferenceLowShelf reference (sampleRate, 60.0L, 2.0L, gainFactor);

        // The generator is seeded anew inside the loop, so both rates start from the same noise
        // sequence.
        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        double largestError = 0.0;
        for (int n = 0; n < static_cast<int> (sampleRate); ++n)
        {
            // Noise over a loud low tone, which the shelf's poles near 0 Hz carry for long.
            const auto x = static_cast<float> (0.4 * std::sin (2.0 * std::numbers::pi * 40.0 * n / sampleRate)) + noise (random);
            // The reference returns long double, so the subtraction happens in that type and adds
            // no float rounding of its own.
            const double error = std::abs (static_cast<double> (filter.step (x) - reference.process (x)));
            largestError = std::max (largestError, error);
        }
        // -125 dB is an error of about 0.00000056, a few float steps for outputs near 1.
        EXPECT_LT (20.0 * std::log10 (largestError), -125.0) << sampleRate << " Hz";
    }
}

TEST (BiquadFilter, OutputsAtMostTheFlushLevelBecomeExactZeros)
{
    // At gain 1 the cookbook's A is 1 and numerator equals denominator, so the output is the input
    // and only the flush can alter it.
    const auto identity = designShelvingBiquad (44100.0, 60.0, 2.0, 1.0f);
    for (const float x : { 0.00000001f, -0.00000001f, 0.000000005f })
        EXPECT_EQ (filterWith (identity).step (x), 0.0f) << x;
    // The second value is just above the flush level and negative, so the comparison has to use
    // the magnitude.
    for (const float x : { 0.000001f, -0.00000002f, 0.5f })
        EXPECT_EQ (filterWith (identity).step (x), x) << x;
}

namespace
{
    struct SettlingCase
    {
        // Becomes part of the test name, where GoogleTest accepts only letters, digits and
        // underscores, and must differ between cases.
        const char* name;
        Design design;
        double sampleRate, frequency, q, gainDb;
    };

    // GoogleTest prints the parameter with this when a case fails. The plus sign is added by hand
    // because a stream writes only the minus.
    std::ostream& operator<< (std::ostream& out, const SettlingCase& c)
    {
        return out << (c.design == designPeakingBiquad ? "peak " : "shelf ") << c.frequency << " Hz, Q " << c.q << ", "
                   << (c.gainDb > 0 ? "+" : "") << c.gainDb << " dB at " << c.sampleRate << " Hz";
    }
}

class BiquadSettlingTest : public testing::TestWithParam<SettlingCase> {};

// Narrow boosts ring for seconds; the flush of tiny outputs must not keep them ringing.
TEST_P (BiquadSettlingTest, RingingAfterAnImpulseEndsInExactZeros)
{
    const auto c = GetParam();
    auto filter = filterWith (c.design (c.sampleRate, c.frequency, c.q, static_cast<float> (std::pow (10.0, c.gainDb / 20.0))));
    // The impulse is step 0, so the loop below starts at 1. At 192 kHz the whole run is 7,680,000
    // steps.
    filter.step (1.0f);
    const auto length = static_cast<int> (40.0 * c.sampleRate);
    float lastSecondPeak = 0.0f;
    for (int n = 1; n < length; ++n)
    {
        const float y = filter.step (0.0f);
        // Ringing is accepted for the first 39 seconds; the peak is taken over the last one.
        if (n >= length - static_cast<int> (c.sampleRate))
            lastSecondPeak = std::max (lastSecondPeak, std::abs (y));
    }
    EXPECT_EQ (lastSecondPeak, 0.0f);
    // Anything left in the state could feed later outputs, so both values must be zero as well.
    EXPECT_EQ (filter.s1, 0.0);
    EXPECT_EQ (filter.s2, 0.0);
}

// Low frequencies at high rates put the poles close to the unit circle, where ringing lasts
// longest. One case sits near half the rate and one is a cut.
INSTANTIATE_TEST_SUITE_P (NarrowBoosts, BiquadSettlingTest, testing::Values (
    SettlingCase { "Peak20HzAt192k", designPeakingBiquad, 192000.0, 20.0, 24.0, 24.0 },
    SettlingCase { "Peak20HzAt44k", designPeakingBiquad, 44100.0, 20.0, 24.0, 24.0 },
    SettlingCase { "PeakNearHalfTheRateAt8k", designPeakingBiquad, 8000.0, 3900.0, 24.0, 24.0 },
    SettlingCase { "Shelf10HzAt192k", designShelvingBiquad, 192000.0, 10.0, 24.0, 24.0 },
    SettlingCase { "Cut20HzAt192k", designPeakingBiquad, 192000.0, 20.0, 24.0, -24.0 }),
    [] (const testing::TestParamInfo<SettlingCase>& settlingCase) { return std::string (settlingCase.param.name); });

TEST (BiquadFilter, NotANumberGivesZeroAndClearsTheState)
{
    auto filter = filterWith (designShelvingBiquad (44100.0, 60.0, 2.0, 2.0f));
    // This step leaves something in the state, so that the clearing can be seen.
    filter.step (0.5f);
    // In a recursive filter a NaN that reached the state would turn the following outputs into NaN
    // too.
    EXPECT_EQ (filter.step (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (filter.s1, 0.0);
    EXPECT_EQ (filter.s2, 0.0);
    // The filter must now act like a new one, which also shows that its coefficients survived.
    EXPECT_EQ (filter.step (0.25f), filterWith (designShelvingBiquad (44100.0, 60.0, 2.0, 2.0f)).step (0.25f));
}

TEST (BiquadFilter, NewCoefficientsKeepTheStateAndResetClearsIt)
{
    auto filter = filterWith (designShelvingBiquad (44100.0, 60.0, 2.0, 2.0f));
    filter.step (0.5f);
    filter.step (-0.25f);
    // Taken before the change, while the two unequal inputs still show in the state.
    const double s1 = filter.s1, s2 = filter.s2;

    filter.setCoefficients (designPeakingBiquad (44100.0, 1000.0, 2.0, 0.5f));
    EXPECT_EQ (filter.s1, s1);
    EXPECT_EQ (filter.s2, s2);

    const auto coefficients = designPeakingBiquad (44100.0, 1000.0, 2.0, 0.5f);
    filter.reset();
    EXPECT_EQ (filter.s1, 0.0);
    EXPECT_EQ (filter.s2, 0.0);
    // The first and last coefficients stand for the set: reset must leave the peak design in
    // place.
    EXPECT_EQ (filter.b0, coefficients.b0);
    EXPECT_EQ (filter.a2, coefficients.a2);
}
