/*
 * Measures a fourth-order crossover section whose low-pass and high-pass halves add up to an
 * all-pass. The tests check that sum in the frequency domain, compare the high-pass with a
 * separate double-precision filter, and look at silence, stored designs and noise at low rates. A
 * section is designed for a frequency and may get its sample rate afterwards, so it must remember
 * the frequency and redesign itself.
 */
#include "LinkwitzRileySection.h"

#include "FilterMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace
{
    LinkwitzRileySection sectionAt (float sampleRate, float frequency)
    {
        LinkwitzRileySection section;
        // Designing before the rate is known makes setSampleRate recompute the coefficients from
        // the stored frequency; otherwise the filter would sit at the wrong place.
        section.designBothHalves (frequency);
        section.setSampleRate (sampleRate);
        return section;
    }

    /** The same LR4 high-pass written independently, all in double: two Butterworth high-pass
        biquads (Q = 1 / sqrt 2) in transposed direct form II. */
    struct ReferenceHighPass
    {
        ReferenceHighPass (double frequency, double sampleRate)
        {
            // The tangent makes up for the frequency warping of the bilinear transform, so the
            // corner falls exactly on the wanted frequency. At 35 Hz and 192000 Hz, K is about
            // 5.7e-4 and K * K about 3.3e-7, which is close to what a float can still resolve next
            // to 1.
            const double K = std::tan (std::numbers::pi * frequency / sampleRate);
            const double norm = 1.0 / (1.0 + std::numbers::sqrt2 * K + K * K);
            b0 = norm;
            b1 = -2.0 * norm;
            b2 = norm;
            a1 = 2.0 * (K * K - 1.0) * norm;
            a2 = (1.0 - std::numbers::sqrt2 * K + K * K) * norm;
        }

        double process (double x)
        {
            for (auto& stage : stages)
            {
                const double y = b0 * x + stage.s1;
                // Has to come before the next line, because it needs s2 from the previous sample.
                stage.s1 = b1 * x - a1 * y + stage.s2;
                stage.s2 = b2 * x - a2 * y;
                // The first biquad's output feeds the second; two of these second-order filters in
                // series make the fourth-order slope.
                x = y;
            }
            return x;
        }

        double b0, b1, b2, a1, a2;
        struct { double s1 = 0.0, s2 = 0.0; } stages[2];
    };
}

namespace
{
    struct AllPassCase
    {
        float sampleRate, frequency;
    };

    std::ostream& operator<< (std::ostream& out, const AllPassCase& c)
    {
        return out << c.frequency << " Hz at " << c.sampleRate << " Hz";
    }
}

class SectionAllPassTest : public testing::TestWithParam<AllPassCase> {};

TEST_P (SectionAllPassTest, LowPassPlusHighPassHasUnitMagnitudeEverywhere)
{
    const auto c = GetParam();
    auto frequencies = filter_measurement::logFrequencies (c.sampleRate);
    // At the crossover both halves are 6 dB down, so a phase error between them shows most clearly
    // there. Frequencies close to or above half the rate are left out: 20000 Hz at 44100 Hz is
    // over the limit of 19845.
    if (c.frequency < 0.45f * c.sampleRate)
        frequencies.push_back (c.frequency);
    // The outer lambda builds a section with empty state each time it is called. The inner one
    // owns that section and is mutable because filtering changes it.
    const auto decibels = filter_measurement::magnitudesDb (
        [&] { return [section = sectionAt (c.sampleRate, c.frequency)] (float x) mutable { return section.allPass (x); }; },
        c.sampleRate, frequencies, 0.4);

    for (size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR (decibels[i], 0.0, 0.01) << frequencies[i] << " Hz";
}

// In the last three cases 20000 Hz is above half the sample rate, where tan (pi * f / rate) is no
// longer a usable positive number. The section must still come out as an all-pass there.
INSTANTIATE_TEST_SUITE_P (RatesAndFrequencies, SectionAllPassTest, testing::Values (
    AllPassCase { 44100.0f, 20.0f }, AllPassCase { 44100.0f, 1000.0f }, AllPassCase { 44100.0f, 20000.0f },
    AllPassCase { 48000.0f, 35.0f }, AllPassCase { 48000.0f, 9000.0f },
    AllPassCase { 96000.0f, 10.0f }, AllPassCase { 96000.0f, 20000.0f },
    AllPassCase { 192000.0f, 20.0f }, AllPassCase { 192000.0f, 10.0f }, AllPassCase { 192000.0f, 20000.0f },
    AllPassCase { 8000.0f, 20000.0f }, AllPassCase { 22050.0f, 20000.0f }, AllPassCase { 32000.0f, 20000.0f }));

TEST (LinkwitzRileySection, HighPassAt192kHzMatchesADoublePrecisionReference)
{
    const float sampleRate = 192000.0f;
    LinkwitzRileySection section;
    section.designHighPass (35.0f);
    section.setSampleRate (sampleRate);
    ReferenceHighPass reference (35.0, sampleRate);

    // A cosine never hits an exact 0 here, so the filter's silence offset never enters.
    double peakError = 0.0;
    // Half a second from an empty state, so the start-up transient is compared along with the
    // steady tone.
    for (int n = 0; n < 96000; ++n)
    {
        const auto x = static_cast<float> (std::cos (2.0 * std::numbers::pi * 100.0 * n / sampleRate));
        peakError = std::max (peakError, std::abs (double (section.highPass (x)) - reference.process (x)));
    }
    // -120 dB allows a largest error of one millionth for an input with peak 1.
    EXPECT_LE (20.0 * std::log10 (peakError), -120.0);
}

TEST (LinkwitzRileySection, SilentInputLeavesALowPassAtTheTinyOffsetAndAHighPassNearZero)
{
    auto section = sectionAt (44100.0f, 1000.0f);
    float low = 0.0f, high = 1.0f;
    for (int n = 0; n < 44100; ++n)
    {
        // One second is enough for both halves to settle. The low-pass lets a constant through at
        // gain 1, so the offset itself remains, while the high-pass removes it.
        low = section.lowPass (0.0f);
        high = section.highPass (0.0f);
    }
    EXPECT_NEAR (low, 0.000001f, 1.0e-9f);
    EXPECT_LT (std::abs (high), 1.0e-9f);
}

TEST (LinkwitzRileySection, DesignsSetTheTypeAndOnlyTheirHalves)
{
    LinkwitzRileySection section;
    section.designHighPass (80.0f);
    EXPECT_EQ (section.type, LinkwitzRileySection::highPassOnly);
    // Still 0 after a high-pass design, so the low half was not given the frequency.
    EXPECT_EQ (section.lowBiquads[0].lowPassFrequency, 0.0f);
    EXPECT_EQ (section.highBiquads[1].highPassFrequency, 80.0f);

    section.designLowPass (80.0f);
    EXPECT_EQ (section.type, LinkwitzRileySection::lowPassOnly);
    section.designBothHalves (90.0f);
    EXPECT_EQ (section.type, LinkwitzRileySection::bothHalves);
    for (const auto& biquad : section.lowBiquads)
        EXPECT_EQ (biquad.lowPassFrequency, 90.0f);
    for (const auto& biquad : section.highBiquads)
        EXPECT_EQ (biquad.highPassFrequency, 90.0f);
}

TEST (LinkwitzRileySection, HighestDesignsStayBoundedAtLowRates)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (const float sampleRate : { 8000.0f, 22050.0f, 32000.0f })
    {
        auto section = sectionAt (sampleRate, 20000.0f);
        float peak = 0.0f;
        for (int n = 0; n < static_cast<int> (sampleRate); ++n)
        {
            const float x = noise (random);
            // Both halves get the same sample but keep separate state, so calling one does not
            // disturb the other.
            peak = std::max ({ peak, std::abs (section.lowPass (x)), std::abs (section.highPass (x)) });
        }
        EXPECT_TRUE (std::isfinite (peak)) << sampleRate << " Hz";
        EXPECT_LT (peak, 4.0f) << sampleRate << " Hz";
    }
}
