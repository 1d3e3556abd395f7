/*
 * Checks a four-band crossover: that its bands sum flat, where the energy of a tone goes, which
 * biquads a change designs again, and that the pair and block forms match the one-sample form.
 * References are measured magnitudes, fresh designs, or copies taken before the first sample, so
 * that both sides start with equal state. The redesign tests overwrite b0 with the untouched
 * marker and look for it after a change, so a marked crossover processes no audio.
 */
#include "FourBandCrossover.h"

#include "CrossoverTestSupport.h"
#include "FilterMeasurement.h"
#include "InstructionSet.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

using namespace CrossoverTestSupport;
using StageTestSupport::untouched;

namespace
{
    struct BandSumCase
    {
        float sampleRate, f1, f2, f3;
    };

    std::ostream& operator<< (std::ostream& out, const BandSumCase& c)
    {
        return out << "f1 " << c.f1 << " Hz, f2 " << c.f2 << " Hz, f3 " << c.f3 << " Hz at " << c.sampleRate << " Hz";
    }
}

class CrossoverBandSumTest : public testing::TestWithParam<BandSumCase> {};

TEST_P (CrossoverBandSumTest, FourBandsAddUpToUnitMagnitude)
{
    const auto c = GetParam();
    const auto frequencies = filter_measurement::logFrequencies (c.sampleRate);
    // The inner lambda owns the crossover, so its filter state lasts from sample to sample, and it
    // is mutable because split changes that state. The run of 0.3 s is about 13230 samples at
    // 44100 Hz; anything still ringing after that is missing from the result.
    const auto decibels = filter_measurement::magnitudesDb (
        [&] {
            return [crossover = referenceCrossover (c.sampleRate, c.f1, c.f2, c.f3)] (float x) mutable {
                float b1, b2, b3, b4;
                crossover.split (x, b1, b2, b3, b4);
                return b1 + b2 + b3 + b4;
            };
        },
        c.sampleRate, frequencies, 0.3);

    // 0 dB is a magnitude of 1, and 0.01 dB allows an error of about 0.12 %. Phase isn't checked.
    for (size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR (decibels[i], 0.0, 0.01) << frequencies[i] << " Hz";
}

// The last three cases have crossovers above half the rate, such as 20000 Hz at a rate of 8000 Hz,
// where the measurement itself stops at 0.45 x 8000 = 3600 Hz.
INSTANTIATE_TEST_SUITE_P (OrderedAndUnordered, CrossoverBandSumTest, testing::Values (
    BandSumCase { 44100.0f, 180.0f, 1000.0f, 6000.0f },
    BandSumCase { 48000.0f, 100.0f, 1500.0f, 9000.0f },
    BandSumCase { 96000.0f, 20.0f, 1000.0f, 10000.0f },
    BandSumCase { 192000.0f, 20.0f, 1000.0f, 20000.0f },
    BandSumCase { 44100.0f, 6000.0f, 180.0f, 1000.0f },
    BandSumCase { 48000.0f, 1000.0f, 1000.0f, 1000.0f },
    BandSumCase { 96000.0f, 10000.0f, 20.0f, 500.0f },
    BandSumCase { 192000.0f, 9000.0f, 20.0f, 20.0f },
    BandSumCase { 8000.0f, 100.0f, 1500.0f, 20000.0f },
    BandSumCase { 22050.0f, 20000.0f, 10000.0f, 2000.0f },
    BandSumCase { 32000.0f, 10000.0f, 20000.0f, 20000.0f }));

TEST (FourBandCrossover, BandsSplitTheSpectrumAtTheCrossovers)
{
    auto crossover = referenceCrossover (48000.0f, 200.0f, 2000.0f, 8000.0f);
    // A tone in the middle of each band comes out mostly in that band.
    const float tones[] = { 50.0f, 600.0f, 4000.0f, 16000.0f };
    for (int band = 0; band < 4; ++band)
    {
        // Ringing left by the previous tone would otherwise count towards this tone's energies.
        crossover.reset();
        double energy[4] = {};
        for (int n = 0; n < 48000; ++n)
        {
            const auto x = static_cast<float> (std::sin (2.0 * std::numbers::pi * tones[band] * n / 48000.0));
            float b[4];
            crossover.split (x, b[0], b[1], b[2], b[3]);
            if (n < 24000)
                continue; // let the filters settle
            for (int i = 0; i < 4; ++i)
                energy[i] += double (b[i]) * b[i];
        }
        // A factor of 20 in energy is about 13 dB, required against each other band separately.
        for (int i = 0; i < 4; ++i)
        {
            if (i != band)
            {
                EXPECT_GT (energy[band], 20.0 * energy[i]) << tones[band] << " Hz in band " << i + 1;
            }
        }
    }
}

TEST (FourBandCrossover, UnchangedFrequenciesRedesignNothingAndAChangedOneOnlyItsBiquads)
{
    auto crossover = referenceCrossover (44100.0f, 180.0f, 1000.0f, 6000.0f);
    // A new design writes b0 again, so a mark that survives shows that the biquad was left alone.
    forEachDesignedBiquad (crossover, [] (size_t, ButterworthBiquad& biquad) { biquad.b0 = untouched; });

    crossover.setFrequencies (180.0f, 1000.0f, 6000.0f);
    forEachDesignedBiquad (crossover, [] (size_t, ButterworthBiquad& biquad) { EXPECT_EQ (biquad.b0, untouched); });

    crossover.setFrequencies (180.0f, 1200.0f, 6000.0f);
    forEachDesignedBiquad (crossover, [] (size_t s, ButterworthBiquad& biquad) {
        // Sections 1, 4 and 6 are the ones at f2, as the tables in SectionsAreDesignedByTheirRole
        // show. They must lose their marks and the others must keep them.
        const bool atF2 = s == 1 || s == 4 || s == 6;
        EXPECT_EQ (biquad.b0 == untouched, ! atF2) << "section " << s;
    });
}

TEST (FourBandCrossover, NewRateRedesignsEveryBiquadAsAFreshDesignWould)
{
    auto crossover = referenceCrossover (44100.0f, 180.0f, 1000.0f, 6000.0f);
    crossover.setSampleRate (96000.0f);
    const auto fresh = referenceCrossover (96000.0f, 180.0f, 1000.0f, 6000.0f);
    forEachDesignedBiquad (crossover, [&] (size_t s, ButterworthBiquad& biquad) {
        const auto& section = fresh.sections[s];
        // A nonzero lowPassFrequency tells that the biquad belongs to the low-pass half. Comparing
        // with index 0 works for either biquad of a half only while both have the same
        // coefficients.
        const auto& expected = biquad.lowPassFrequency != 0.0f ? section.lowBiquads[0] : section.highBiquads[0];
        EXPECT_EQ (biquad.a1, expected.a1) << "section " << s;
        EXPECT_EQ (biquad.a2, expected.a2) << "section " << s;
        EXPECT_EQ (biquad.b0, expected.b0) << "section " << s;
        EXPECT_EQ (biquad.k, expected.k) << "section " << s;
        // Marked once compared, to prepare the check below: setting the stored frequencies again
        // after a rate change must design nothing.
        biquad.b0 = untouched;
    });

    crossover.setFrequencies (180.0f, 1000.0f, 6000.0f);
    forEachDesignedBiquad (crossover, [] (size_t, ButterworthBiquad& biquad) { EXPECT_EQ (biquad.b0, untouched); });
}

TEST (FourBandCrossover, SectionsAreDesignedByTheirRole)
{
    const auto crossover = referenceCrossover (44100.0f, 100.0f, 1000.0f, 5000.0f);
    // Type 0 sections have only a low-pass half, type 1 only a high-pass half, and type 2 both at
    // one frequency. A 0 in the tables below means a half that isn't designed: section 3 has type
    // 1, so its entries are 0 and 100 Hz.
    const std::int32_t expectedTypes[] = { 0, 2, 2, 1, 0, 2, 1, 0, 1 };
    const float lowPassAt[] = { 100.0f, 1000.0f, 5000.0f, 0.0f, 1000.0f, 5000.0f, 0.0f, 5000.0f, 0.0f };
    const float highPassAt[] = { 0.0f, 1000.0f, 5000.0f, 100.0f, 0.0f, 5000.0f, 1000.0f, 0.0f, 5000.0f };
    for (size_t s = 0; s < 9; ++s)
    {
        EXPECT_EQ (crossover.sections[s].type, expectedTypes[s]) << "section " << s;
        EXPECT_EQ (crossover.sections[s].lowBiquads[1].lowPassFrequency, lowPassAt[s]) << "section " << s;
        EXPECT_EQ (crossover.sections[s].highBiquads[1].highPassFrequency, highPassAt[s]) << "section " << s;
    }
}

TEST (FourBandCrossover, ResetClearsStateAndKeepsDesigns)
{
    auto crossover = referenceCrossover (44100.0f, 180.0f, 1000.0f, 6000.0f);
    // Copied before any sample is processed, so it has the same designs with the state still
    // clear.
    auto fresh = crossover;
    float b[4];
    for (int n = 0; n < 100; ++n)
        crossover.split (0.5f, b[0], b[1], b[2], b[3]);
    crossover.reset();

    float expected[4];
    crossover.split (0.25f, b[0], b[1], b[2], b[3]);
    fresh.split (0.25f, expected[0], expected[1], expected[2], expected[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (b[i], expected[i]);
}

TEST (FourBandCrossover, HighestCrossoversStayBoundedAtLowRates)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    // Half the rate is 4000, 11025 and 16000 Hz here, so 20000 Hz lies above it each time. The
    // tangent in the bilinear transform has a pole at half the rate, so a design that took such a
    // frequency as given could be unstable.
    for (const float sampleRate : { 8000.0f, 22050.0f, 32000.0f })
    {
        auto crossover = referenceCrossover (sampleRate, 10000.0f, 20000.0f, 20000.0f);
        float peak = 0.0f;
        for (int n = 0; n < static_cast<int> (sampleRate); ++n)
        {
            float b[4];
            crossover.split (noise (random), b[0], b[1], b[2], b[3]);
            for (const float band : b)
                peak = std::max (peak, std::abs (band));
        }
        EXPECT_TRUE (std::isfinite (peak)) << sampleRate << " Hz";
        EXPECT_LT (peak, 8.0f) << sampleRate << " Hz";
    }
}

TEST (FourBandCrossover, PairsSplitAndSumEachCrossoverExactlyAsAloneBitForBit)
{
    // Two designs apart, and signals with runs of exact zeros, where the sections' guard acts.
    FourBandCrossover alone[2] = { referenceCrossover (44100.0f, 180.0f, 1000.0f, 6000.0f), referenceCrossover (44100.0f, 90.0f, 2500.0f, 9000.0f) };
    FourBandCrossover paired[2] = { alone[0], alone[1] };
    FourBandCrossover summedAlone[2] = { alone[0], alone[1] };
    FourBandCrossover summedPaired[2] = { alone[0], alone[1] };
    std::minstd_rand random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (int i = 0; i < 20000; ++i)
    {
        // The first signal is zero for 1000 of every 3000 samples, the second for 700 of every
        // 2800. Both are zero at sample 0, only the first at 700, neither at 1000 and only the
        // second at 2800.
        const float x1 = (i / 1000) % 3 == 0 ? 0.0f : noise (random);
        const float x2 = (i / 700) % 4 == 0 ? 0.0f : 0.5f * std::sin (0.01f * static_cast<float> (i));

        FourBandCrossover::Bands expected1;
        FourBandCrossover::Bands expected2;
        alone[0].split (x1, expected1[0], expected1[1], expected1[2], expected1[3]);
        alone[1].split (x2, expected2[0], expected2[1], expected2[2], expected2[3]);
        FourBandCrossover::Bands bands1;
        FourBandCrossover::Bands bands2;
        FourBandCrossover::splitPair (paired[0], paired[1], x1, x2, bands1, bands2);
        ASSERT_EQ (bands1, expected1) << "sample " << i;
        ASSERT_EQ (bands2, expected2) << "sample " << i;

        // bandSumPair works in place, so y1 and y2 carry the inputs in and the sums out, while x1
        // and x2 stay intact for the reference calls.
        float y1 = x1;
        float y2 = x2;
        FourBandCrossover::bandSumPair (summedPaired[0], summedPaired[1], y1, y2);
        ASSERT_EQ (y1, summedAlone[0].bandSum (x1)) << "sample " << i;
        ASSERT_EQ (y2, summedAlone[1].bandSum (x2)) << "sample " << i;
    }
}

TEST (FourBandCrossover, BlocksSplitAndSumExactlyAsFramesWithEveryInstructionSet)
{
    // Runs of exact zeros, where the guards act, and block sizes from 1 frame on.
    std::minstd_rand random (13);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> input1 (3000), input2 (3000);
    for (size_t i = 0; i < input1.size(); ++i)
    {
        input1[i] = (i / 500) % 3 == 1 ? 0.0f : noise (random);
        input2[i] = (i / 300) % 4 == 2 ? 0.0f : 0.5f * std::sin (0.02f * static_cast<float> (i));
    }

    for (const bool sse2Only : { true, false })
    {
        std::optional<InstructionSet::Sse2Only> restriction;
        if (sse2Only)
            restriction.emplace();
        SCOPED_TRACE (sse2Only ? "SSE2" : "the processor's widest instructions");

        FourBandCrossover byFrames[2] = { referenceCrossover (48000.0f, 120.0f, 1500.0f, 8000.0f), referenceCrossover (48000.0f, 300.0f, 700.0f, 12000.0f) };
        FourBandCrossover byBlocks[2] = { byFrames[0], byFrames[1] };
        FourBandCrossover summedByBlocks[2] = { byFrames[0], byFrames[1] };
        FourBandCrossover summedByFrames[2] = { byFrames[0], byFrames[1] };
        std::array<std::vector<float>, 4> bands1, bands2;
        for (auto* bands : { &bands1, &bands2 })
            for (auto& band : *bands)
                band.assign (input1.size(), 0.0f);
        std::vector<float> sum1 (input1.size()), sum2 (input1.size());
        auto alone1 = input1;
        auto alone2 = input2;

        // Block sizes run 1, 8, 57, 99, 92, 43 and then start over, since 43 * 7 % 301 + 1 = 1.
        // One round covers 300 samples, with blocks starting at offsets such as 1, 9 and 66. The
        // position must advance by the old size before the new one is worked out.
        for (size_t position = 0, size = 1; position < input1.size(); position += size, size = size * 7 % 301 + 1)
        {
            const int n = static_cast<int> (std::min (size, input1.size() - position));
            const auto at = [position] (std::vector<float>& v) { return v.data() + position; };
            FourBandCrossover::splitBlock (byBlocks[0], byBlocks[1], at (input1), at (input2), n,
                                           { at (bands1[0]), at (bands1[1]), at (bands1[2]), at (bands1[3]) },
                                           { at (bands2[0]), at (bands2[1]), at (bands2[2]), at (bands2[3]) }, at (sum1), at (sum2));
            // Overwrites alone1 and alone2 with the sums. They are copies because the reference
            // below still needs the inputs.
            FourBandCrossover::bandSumBlock (summedByBlocks[0], &summedByBlocks[1], at (alone1), at (alone2), n);
        }

        for (size_t i = 0; i < input1.size(); ++i)
        {
            FourBandCrossover::Bands expected1, expected2;
            byFrames[0].split (input1[i], expected1[0], expected1[1], expected1[2], expected1[3]);
            byFrames[1].split (input2[i], expected2[0], expected2[1], expected2[2], expected2[3]);
            for (size_t b = 0; b < 4; ++b)
            {
                ASSERT_EQ (bands1[b][i], expected1[b]) << "band " << b + 1 << ", sample " << i;
                ASSERT_EQ (bands2[b][i], expected2[b]) << "band " << b + 1 << ", sample " << i;
            }
            // splitBlock made the bands and the sum with one crossover, so the reference also
            // calls split and bandSum on one crossover, frame by frame. The in-place sums have
            // crossovers of their own that never split.
            ASSERT_EQ (sum1[i], byFrames[0].bandSum (input1[i])) << "sample " << i;
            ASSERT_EQ (sum2[i], byFrames[1].bandSum (input2[i])) << "sample " << i;
            ASSERT_EQ (alone1[i], summedByFrames[0].bandSum (input1[i])) << "sample " << i;
            ASSERT_EQ (alone2[i], summedByFrames[1].bandSum (input2[i])) << "sample " << i;
        }
    }
}
