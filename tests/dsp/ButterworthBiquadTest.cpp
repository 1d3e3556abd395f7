/*
 * Checks the design rules of ButterworthBiquad: the shape of its response, when it recomputes its
 * coefficients and what it does with frequencies it cannot use. designedAt sets the rate and then
 * designs a low-pass or high-pass, and the results are compared with the theoretical gain or, bit
 * for bit, with a fresh design. To see whether a redesign took place, a test overwrites a1 with an
 * impossible value and looks whether it is still there afterwards. The state w1 and w2 is separate
 * from the coefficients and must outlive a redesign.
 */
#include "ButterworthBiquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace
{
    constexpr double untouched = 12345.0; // a coefficient no design produces

    ButterworthBiquad designedAt (float sampleRate, float frequency, bool highPass)
    {
        ButterworthBiquad biquad;
        biquad.setSampleRate (sampleRate);
        if (highPass)
            biquad.designHighPass (frequency);
        else
            biquad.designLowPass (frequency);
        return biquad;
    }

    // Exact equality is meant: the same rate and frequency must give the same bits, whatever was
    // designed before. State and stored frequencies are not compared.
    void expectSameCoefficients (const ButterworthBiquad& actual, const ButterworthBiquad& expected)
    {
        EXPECT_EQ (actual.a1, expected.a1);
        EXPECT_EQ (actual.a2, expected.a2);
        EXPECT_EQ (actual.b0, expected.b0);
        EXPECT_EQ (actual.k, expected.k);
    }

    /** Gain of b0 (1 + k z^-1 + z^-2) / (1 - a1 z^-1 - a2 z^-2) at a frequency. */
    double magnitudeAt (const ButterworthBiquad& biquad, double frequency)
    {
        // This is z^-1 on the unit circle. The rate comes from the biquad, so the frequency is in
        // Hz at the rate it was designed for.
        const auto z1 = std::polar (1.0, -2.0 * std::numbers::pi * frequency / biquad.sampleRate);
        const auto z2 = z1 * z1;
        return std::abs (biquad.b0 * (1.0 + biquad.k * z1 + z2) / (1.0 - biquad.a1 * z1 - biquad.a2 * z2));
    }
}

TEST (ButterworthBiquad, NewBiquadIsSilentAndUndesigned)
{
    ButterworthBiquad biquad;
    EXPECT_EQ (biquad.sampleRate, 44100.0f);
    // Zero stands for a kind that has not been designed.
    EXPECT_EQ (biquad.lowPassFrequency, 0.0f);
    EXPECT_EQ (biquad.highPassFrequency, 0.0f);
    EXPECT_EQ (biquad.step (1.0f), 0.0f);
}

namespace
{
    struct DesignCase
    {
        float sampleRate, frequency;
        bool highPass;
    };

    std::ostream& operator<< (std::ostream& out, const DesignCase& c)
    {
        return out << (c.highPass ? "high-pass " : "low-pass ") << c.frequency << " Hz at " << c.sampleRate << " Hz";
    }
}

class ButterworthDesignTest : public testing::TestWithParam<DesignCase> {};

TEST_P (ButterworthDesignTest, DesignIsButterworthWithHalfPowerAtItsFrequency)
{
    const auto c = GetParam();
    const auto biquad = designedAt (c.sampleRate, c.frequency, c.highPass);
    // With k = 2 the numerator is (1 + z^-1) squared, a double zero at half the rate; with k = -2
    // the double zero lies at 0 Hz.
    EXPECT_EQ (biquad.k, c.highPass ? -2.0 : 2.0);
    // Half power is an amplitude of 1 / sqrt (2), which is -3.0103 dB.
    EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (biquad, c.frequency)), -3.0103, 1.0e-4);
    // A low-pass is measured at 0 Hz and a high-pass near the top, for example at 19845 Hz for
    // 44.1 kHz.
    EXPECT_NEAR (magnitudeAt (biquad, c.highPass ? 0.45 * c.sampleRate : 0.0), 1.0, 1.0e-3) << "pass band";
    // Three octaves into the stop band a second-order slope leaves about 1/64 of the amplitude.
    // The limit keeps the point below half the rate: 8 x 18000 Hz at 48 kHz becomes 23520 Hz.
    EXPECT_LT (magnitudeAt (biquad, c.highPass ? c.frequency / 8.0 : std::min (8.0 * c.frequency, 0.49 * c.sampleRate)), 0.1)
        << "stop band";
}

INSTANTIATE_TEST_SUITE_P (Designs, ButterworthDesignTest, testing::Values (
    DesignCase { 44100.0f, 35.0f, true },
    DesignCase { 192000.0f, 10.0f, true },
    DesignCase { 8000.0f, 80.0f, true },
    DesignCase { 44100.0f, 1000.0f, false },
    DesignCase { 192000.0f, 20.0f, false },
    DesignCase { 48000.0f, 18000.0f, false }));

TEST (ButterworthBiquad, UnchangedFrequencyRedesignsNothing)
{
    // Low-pass and high-pass each store their own frequency, so the skip rule is checked for both.
    for (const bool highPass : { false, true })
    {
        auto biquad = designedAt (48000.0f, 180.0f, highPass);
        const auto expected = designedAt (48000.0f, 180.0f, highPass);
        biquad.a1 = untouched;
        highPass ? biquad.designHighPass (180.0f) : biquad.designLowPass (180.0f);
        EXPECT_EQ (biquad.a1, untouched);

        // Going to 181 Hz and back forces two real designs, which replace the planted a1 and must
        // end in the same bits as a first design at 180 Hz.
        highPass ? biquad.designHighPass (181.0f) : biquad.designLowPass (181.0f);
        highPass ? biquad.designHighPass (180.0f) : biquad.designLowPass (180.0f);
        expectSameCoefficients (biquad, expected);
    }
}

TEST (ButterworthBiquad, NewRateRedesignsAsAFreshDesignAndKeepsTheState)
{
    for (const bool highPass : { false, true })
    {
        auto biquad = designedAt (44100.0f, 250.0f, highPass);
        biquad.step (0.5f);
        biquad.step (-0.25f);
        const double w1 = biquad.w1, w2 = biquad.w2;

        // No design call follows: the biquad has to remember its kind and frequency and redesign
        // itself.
        biquad.setSampleRate (96000.0f);
        expectSameCoefficients (biquad, designedAt (96000.0f, 250.0f, highPass));
        // A cleared state would put a jump into audio that is running when the rate changes.
        EXPECT_EQ (biquad.w1, w1);
        EXPECT_EQ (biquad.w2, w2);

        biquad.a1 = untouched;
        biquad.setSampleRate (96000.0f);
        EXPECT_EQ (biquad.a1, untouched) << "an unchanged rate redesigns nothing";
    }
}

TEST (ButterworthBiquad, DesignsAtOrAboveHalfTheRateStopJustBelowIt)
{
    for (const float sampleRate : { 8000.0f, 22050.0f, 32000.0f })
    {
        // The limit scales with the rate, so each rate has its own highest frequency, cast to
        // float as the design functions take it.
        const float highest = static_cast<float> (ButterworthBiquad::highestDesignFraction * sampleRate);
        // The first frequency is exactly half the rate; 20000 Hz lies above half of all three
        // rates.
        for (const float frequency : { 0.5f * sampleRate, 20000.0f })
        {
            for (const bool highPass : { false, true })
            {
                const auto biquad = designedAt (sampleRate, frequency, highPass);
                EXPECT_EQ (highPass ? biquad.highPassFrequency : biquad.lowPassFrequency, frequency)
                    << "the frequency asked for is kept for the skip rule";
                expectSameCoefficients (biquad, designedAt (sampleRate, highest, highPass));
            }
        }
    }
}

TEST (ButterworthBiquad, NonPositiveOrNotANumberFrequencyGivesAStableDesign)
{
    for (const float frequency : { 0.0f, -100.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        // An ordinary design comes first, so the bad frequency has to replace it rather than leave
        // it standing.
        auto biquad = designedAt (44100.0f, 100.0f, true);
        biquad.designHighPass (frequency);
        expectSameCoefficients (biquad, designedAt (44100.0f, static_cast<float> (ButterworthBiquad::lowestDesignFrequency), true));

        // One second of constant input: a stable high-pass lets it die away, while an unstable one
        // would grow past 1 or stop being finite.
        float y = 0.0f;
        for (int n = 0; n < 44100; ++n)
            y = biquad.step (1.0f);
        EXPECT_TRUE (std::isfinite (y));
        EXPECT_LT (std::abs (y), 1.0f);
    }
}

TEST (ButterworthBiquad, NotANumberFrequencyIsNeverTakenAsUnchanged)
{
    auto biquad = designedAt (44100.0f, 100.0f, false);
    biquad.designLowPass (std::numeric_limits<float>::quiet_NaN());
    biquad.a1 = untouched;
    // NaN compares unequal even to itself, so a comparison with the stored frequency cannot match
    // and the design runs again, replacing the planted a1.
    biquad.designLowPass (std::numeric_limits<float>::quiet_NaN());
    EXPECT_NE (biquad.a1, untouched);
}

TEST (ButterworthBiquad, ResetClearsTheStateOnly)
{
    auto biquad = designedAt (44100.0f, 500.0f, false);
    // Copied before the step, so it holds the coefficients that reset has to leave alone.
    const auto fresh = biquad;
    biquad.step (0.7f);
    biquad.reset();
    EXPECT_EQ (biquad.w, 0.0);
    EXPECT_EQ (biquad.w1, 0.0);
    EXPECT_EQ (biquad.w2, 0.0);
    expectSameCoefficients (biquad, fresh);
}
