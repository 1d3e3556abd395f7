/*
 * Exercises an equaliser of three biquad bands and a crossover-based high shelf, which has a main
 * path and a compensation path with filters of their own. Gains are measured from the impulse
 * response of channel 0, while neutral settings are compared sample by sample with a separate
 * all-pass section at the shelf's frequency. The redesign tests set the stage up, write the
 * untouched marker over its coefficients, apply one change and see which marks are gone. Marking
 * therefore comes after the setup, since the setup designs filters too.
 */
#include "FourBandEQ.h"

#include "FilterMeasurement.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace StageTestSupport;

namespace
{
    /** The equaliser with its filter networks in view. */
    struct InspectedEQ : FourBandEQ
    {
        using FourBandEQ::coefficients;
        using FourBandEQ::compensationSections;
        using FourBandEQ::sections;
        using FourBandEQ::shelf;
        using FourBandEQ::unityCoefficients;
    };

    using Settings = std::vector<std::pair<int, float>>; // parameter index, real value

    /** Amounts from their -1 to 1 form. */
    void setAmounts (FourBandEQ& eq, float bass, float treble)
    {
        // Maps -1, 0 and 1 to the stored values 0, 0.5 and 1, so an amount of 0 is the middle of
        // the stored range.
        eq.setAmount (FourBandEQ::bassIndex, (bass + 1.0f) * 0.5f);
        eq.setAmount (FourBandEQ::trebleIndex, (treble + 1.0f) * 0.5f);
    }

    void apply (FourBandEQ& eq, const Settings& settings)
    {
        for (const auto& [index, real] : settings)
            setRealParameter (eq, index, real);
    }

    float realParameter (const FourBandEQ& eq, int index)
    {
        return FourBandEQ::parameterSpecs[static_cast<size_t> (index)].toReal (eq.getParameter (index));
    }

    /** Magnitude in dB of the stage's main path, channel 0, at each frequency. */
    std::vector<double> magnitudesDb (FourBandEQ& eq, double sampleRate, const std::vector<double>& frequencies)
    {
        // The outer lambda resets the stage, so each measurement starts from clear filters. The
        // inner one holds the stage by reference and returns the sample that process wrote back in
        // place. With one channel per frame, channel 1 plays no part.
        return filter_measurement::magnitudesDb (
            [&] {
                eq.reset();
                return [&eq] (float x) {
                    eq.process (&x, 1);
                    return x;
                };
            },
            sampleRate, frequencies, 0.5);
    }

    /** Marks every coefficient of the three biquad bands and of the shelf's crossovers. */
    void markEverything (InspectedEQ& eq)
    {
        // b0 alone is enough as a mark, since a new design writes it again. The coefficient sets
        // and the filters each have their own b0, so both are marked, on the main and the
        // compensation path.
        for (auto& c : eq.coefficients)
            c.b0 = untouched;
        for (auto& c : eq.unityCoefficients)
            c.b0 = untouched;
        for (auto* filters : { &eq.sections, &eq.compensationSections })
            for (auto& filter : *filters)
                filter.b0 = untouched;
        for (auto* sections : { &eq.shelf.sections, &eq.shelf.compensationSections })
            for (auto& section : *sections)
                for (auto* pair : { &section.lowBiquads, &section.highBiquads })
                    for (auto& biquad : *pair)
                        biquad.b0 = untouched;
    }

    /** Whether biquad band 0, 1 or 2 kept every mark: its two coefficient sets and its four filters. */
    bool bandKeptItsMarks (const InspectedEQ& eq, size_t band)
    {
        // The two filters of a band sit side by side at 2 * band and 2 * band + 1, so band 1 has
        // indices 2 and 3 in each path. One lost mark out of the six is enough to count as a
        // redesign.
        return eq.coefficients[band].b0 == untouched && eq.unityCoefficients[band].b0 == untouched
            && eq.sections[2 * band].b0 == untouched && eq.sections[2 * band + 1].b0 == untouched
            && eq.compensationSections[2 * band].b0 == untouched && eq.compensationSections[2 * band + 1].b0 == untouched;
    }

    /** Whether all sixteen biquads of the shelf's crossovers kept their marks. */
    bool shelfKeptItsMarks (const InspectedEQ& eq)
    {
        bool kept = true;
        for (const auto* sections : { &eq.shelf.sections, &eq.shelf.compensationSections })
            for (const auto& section : *sections)
                for (const auto* pair : { &section.lowBiquads, &section.highBiquads })
                    for (const auto& biquad : *pair)
                        kept = kept && biquad.b0 == untouched;
        return kept;
    }

    float tone (int n, float sampleRate)
    {
        // One tone lies in the bass and one in the treble; together they peak at no more than 0.4
        // + 0.3 = 0.7.
        return static_cast<float> (0.4 * std::sin (2.0 * std::numbers::pi * 90.0 * n / sampleRate)
                                   + 0.3 * std::sin (2.0 * std::numbers::pi * 9000.0 * n / sampleRate));
    }
}

TEST (FourBandEQ, NewStageHoldsTheNormalisedDefaults)
{
    FourBandEQ eq;
    for (int i = 0; i < eq.getNumParameters(); ++i)
        EXPECT_EQ (eq.getParameter (i), FourBandEQ::parameterSpecs[static_cast<size_t> (i)].normalisedDefault()) << "parameter " << i;
    EXPECT_EQ (eq.getAmount (FourBandEQ::bassIndex), 0.5f);
    EXPECT_EQ (eq.getAmount (FourBandEQ::trebleIndex), 0.5f);

    int numBytes = 0;
    const float* data = eq.getData (numBytes);
    // 44 bytes are eleven floats of 4 bytes, and the loop below expects the parameters at the
    // front in index order.
    EXPECT_EQ (numBytes, 44);
    for (int i = 0; i < eq.getNumParameters(); ++i)
        EXPECT_EQ (data[i], eq.getParameter (i));
}

namespace
{
    // neutralise runs after gains have been set and must leave the stage at sampleRate. The name
    // becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    struct EQNeutralCase
    {
        std::string name;
        float sampleRate;
        std::function<void (FourBandEQ&)> neutralise;
    };

    std::ostream& operator<< (std::ostream& out, const EQNeutralCase& c)
    {
        return out << c.name << " at " << c.sampleRate << " Hz";
    }
}

class FourBandEQNeutralTest : public testing::TestWithParam<EQNeutralCase> {};

TEST_P (FourBandEQNeutralTest, NeutralStageAndItsCompensationAreTheAllPassAtHiFreq)
{
    const auto& c = GetParam();
    FourBandEQ eq;
    eq.setSampleRate (c.sampleRate);
    // Nonzero gains are stored first, so the amounts or the bypass have to cancel them.
    apply (eq, { { FourBandEQ::lowGainIndex, 6.0f }, { FourBandEQ::band1GainIndex, 9.0f }, { FourBandEQ::band2GainIndex, -6.0f },
                 { FourBandEQ::highFreqIndex, 5000.0f }, { FourBandEQ::highGainIndex, 12.0f } });
    c.neutralise (eq);

    LinkwitzRileySection allPass, compensationAllPass;
    for (auto* section : { &allPass, &compensationAllPass })
    {
        // Takes the frequency back from the stage, so the reference gets the value after its trip
        // through the normalised form, with the same rounding as the shelf.
        section->designBothHalves (realParameter (eq, FourBandEQ::highFreqIndex));
        section->setSampleRate (c.sampleRate);
    }
    const auto input = noise (4000, 0.9f, 3);
    for (size_t n = 0; n < input.size(); ++n)
    {
        float frame[2] = { input.left[n], input.right[n] };
        // The compensation path gets the channels swapped, so the two paths carry different
        // signals in the same frame. State shared between them would break the comparison with
        // their separate all-pass references.
        float compensation[2] = { input.right[n], input.left[n] };
        ASSERT_TRUE (eq.process (frame, 2));
        ASSERT_TRUE (eq.processCompensation (compensation, 2));
        ASSERT_NEAR (frame[0], allPass.allPass (input.left[n]), 1.0e-6f) << "frame " << n;
        ASSERT_NEAR (compensation[0], compensationAllPass.allPass (input.right[n]), 1.0e-6f) << "frame " << n;
    }
}

// BypassedThenReset checks that reset keeps the bypass, and BypassedThenNewRate that the stage
// stays neutral when the rate changes under a bypass. The latter ends at 32000 Hz, its own
// sampleRate, because the reference all-pass is designed for that rate.
INSTANTIATE_TEST_SUITE_P (Neutral, FourBandEQNeutralTest, testing::Values (
    EQNeutralCase { "AmountsAtZero", 44100.0f, [] (FourBandEQ& eq) { setAmounts (eq, 0.0f, 0.0f); } },
    EQNeutralCase { "AmountsAtZeroAt96k", 96000.0f, [] (FourBandEQ& eq) { setAmounts (eq, 0.0f, 0.0f); } },
    EQNeutralCase { "Bypassed", 44100.0f, [] (FourBandEQ& eq) { setAmounts (eq, 1.0f, -1.0f); eq.setBypassed (true); } },
    EQNeutralCase { "BypassedThenReset", 48000.0f, [] (FourBandEQ& eq) {
        setAmounts (eq, 1.0f, 1.0f);
        eq.setBypassed (true);
        eq.reset();
    } },
    EQNeutralCase { "BypassedThenNewRate", 32000.0f, [] (FourBandEQ& eq) {
        eq.setSampleRate (44100.0f);
        setAmounts (eq, -1.0f, 1.0f);
        eq.setBypassed (true);
        eq.setSampleRate (32000.0f);
    } }),
    [] (const testing::TestParamInfo<EQNeutralCase>& neutralCase) { return neutralCase.param.name; });

namespace
{
    struct EQBandGainCase
    {
        std::string name;
        float sampleRate, bass, treble;
        Settings settings;
        double atHz, expectedDb;
    };

    std::ostream& operator<< (std::ostream& out, const EQBandGainCase& c)
    {
        return out << "bass " << c.bass << ", treble " << c.treble << ", " << (c.expectedDb > 0 ? "+" : "") << c.expectedDb
                   << " dB at " << c.atHz << " Hz, rate " << c.sampleRate << " Hz";
    }
}

class FourBandEQGainTest : public testing::TestWithParam<EQBandGainCase> {};

// Each case moves one band; the others stay at 0 dB and the high shelf's all-pass has unit
// magnitude, so the stage's gain at the frequency is that band's.
TEST_P (FourBandEQGainTest, BandGainIsTheAmountTimesItsGainParameter)
{
    const auto& c = GetParam();
    FourBandEQ eq;
    eq.setSampleRate (c.sampleRate);
    apply (eq, c.settings);
    setAmounts (eq, c.bass, c.treble);
    // The expected gain is a product in dB: a bass of 0.5 with a low gain of 12 dB gives 6 dB, and
    // a bass of -1 with 6 dB gives -6 dB. At 0 Hz the phasors don't turn, so the measurement is
    // the plain sum of the impulse response.
    EXPECT_NEAR (magnitudesDb (eq, c.sampleRate, { c.atHz })[0], c.expectedDb, 0.01);
}

// Shelves are measured far out in their range: the low one at 0 Hz, the high one at 20000 Hz, ten
// times its frequency of 2000 Hz. A peaking band reaches its full gain only at its centre, so
// Band2MovedAndNarrow sends 3000 Hz through the normalised form and back, as the parameter itself
// goes, and measures there. HighShelfLeavesLowsAlone checks the other side: 0 dB at 20 Hz in spite
// of a 24 dB shelf.
INSTANTIATE_TEST_SUITE_P (Bands, FourBandEQGainTest, testing::Values (
    EQBandGainCase { "LowShelfBoost", 44100.0f, 1.0f, 0.0f, { { FourBandEQ::lowGainIndex, 6.0f } }, 0.0, 6.0 },
    EQBandGainCase { "LowShelfBoostAt192k", 192000.0f, 1.0f, 0.0f, { { FourBandEQ::lowGainIndex, 6.0f } }, 0.0, 6.0 },
    EQBandGainCase { "LowShelfNegativeBass", 48000.0f, -1.0f, 0.0f, { { FourBandEQ::lowGainIndex, 6.0f } }, 0.0, -6.0 },
    EQBandGainCase { "LowShelfHalfBass", 44100.0f, 0.5f, 0.0f, { { FourBandEQ::lowGainIndex, 12.0f } }, 0.0, 6.0 },
    EQBandGainCase { "Band1Boost", 44100.0f, 1.0f, 0.0f, { { FourBandEQ::band1GainIndex, 9.0f } }, 120.0, 9.0 },
    EQBandGainCase { "Band1CutAtFullBass", 44100.0f, 1.0f, 0.0f, { { FourBandEQ::band1GainIndex, -3.0f } }, 120.0, -3.0 },
    EQBandGainCase { "Band2Boost", 96000.0f, 0.0f, 1.0f, { { FourBandEQ::band2GainIndex, 6.0f } }, 8000.0, 6.0 },
    EQBandGainCase { "Band2MovedAndNarrow", 44100.0f, 0.0f, 1.0f,
                   { { FourBandEQ::band2FreqIndex, 3000.0f }, { FourBandEQ::band2QIndex, 12.0f }, { FourBandEQ::band2GainIndex, -12.0f } },
                   FourBandEQ::parameterSpecs[FourBandEQ::band2FreqIndex].toReal (FourBandEQ::parameterSpecs[FourBandEQ::band2FreqIndex].toNormalised (3000.0f)),
                   -12.0 },
    EQBandGainCase { "HighShelfBoost", 44100.0f, 0.0f, 1.0f,
                   { { FourBandEQ::highFreqIndex, 2000.0f }, { FourBandEQ::highGainIndex, 6.0f } }, 20000.0, 6.0 },
    EQBandGainCase { "HighShelfNegativeTreble", 48000.0f, 0.0f, -1.0f,
                   { { FourBandEQ::highFreqIndex, 2000.0f }, { FourBandEQ::highGainIndex, 6.0f } }, 20000.0, -6.0 },
    EQBandGainCase { "HighShelfLeavesLowsAlone", 44100.0f, 0.0f, 1.0f, { { FourBandEQ::highGainIndex, 24.0f } }, 20.0, 0.0 }),
    [] (const testing::TestParamInfo<EQBandGainCase>& gainCase) { return gainCase.param.name; });

TEST (FourBandEQ, NegativeAmountsLeaveThePeakingBandsFlat)
{
    FourBandEQ eq;
    // Gains of both signs: the clamp is on the amount, so neither turns into a boost or a cut.
    apply (eq, { { FourBandEQ::band1GainIndex, 12.0f }, { FourBandEQ::band2GainIndex, -12.0f } });
    setAmounts (eq, -1.0f, -1.0f);
    const auto frequencies = filter_measurement::logFrequencies (44100.0);
    const auto decibels = magnitudesDb (eq, 44100.0, frequencies);
    for (size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR (decibels[i], 0.0, 0.01) << frequencies[i] << " Hz";
}

TEST (FourBandEQ, BandsAtTheTopOfTheirRangesStayBoundedAtLowRates)
{
    for (const float sampleRate : { 8000.0f, 32000.0f })
    {
        FourBandEQ eq;
        eq.setSampleRate (sampleRate);
        // 20000 Hz is above half of either rate (4000 and 16000 Hz), so the filters have to stay
        // stable for frequencies the rate can't carry.
        apply (eq, { { FourBandEQ::lowFreqIndex, 500.0f }, { FourBandEQ::lowGainIndex, 12.0f },
                     { FourBandEQ::band1FreqIndex, 20000.0f }, { FourBandEQ::band1QIndex, 24.0f }, { FourBandEQ::band1GainIndex, 12.0f },
                     { FourBandEQ::band2FreqIndex, 20000.0f }, { FourBandEQ::band2GainIndex, 12.0f },
                     { FourBandEQ::highFreqIndex, 20000.0f }, { FourBandEQ::highGainIndex, 12.0f } });
        setAmounts (eq, 1.0f, 1.0f);

        const auto input = noise (static_cast<size_t> (sampleRate), 1.0f, 7);
        float peak = 0.0f;
        for (size_t n = 0; n < input.size(); ++n)
        {
            float frame[2] = { input.left[n], input.right[n] };
            float compensation[2] = { input.left[n], input.right[n] };
            eq.process (frame, 2);
            eq.processCompensation (compensation, 2);
            peak = std::max ({ peak, std::abs (frame[0]), std::abs (frame[1]), std::abs (compensation[0]) });
        }
        EXPECT_TRUE (std::isfinite (peak)) << sampleRate << " Hz";
        // 100 is 40 dB above an amplitude of 1. The limit leaves room for the stacked 12 dB boosts
        // and catches output that keeps growing.
        EXPECT_LT (peak, 100.0f) << sampleRate << " Hz";
    }
}

TEST (FourBandEQ, MoreThanTwoChannelsAreRefusedWithTheFrameUntouched)
{
    FourBandEQ eq;
    setAmounts (eq, 1.0f, 1.0f);
    apply (eq, { { FourBandEQ::lowGainIndex, 6.0f } });
    for (const int numChannels : { 3, 8 })
    {
        float frame[8] = { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f };
        EXPECT_FALSE (eq.process (frame, numChannels));
        EXPECT_FALSE (eq.processCompensation (frame, numChannels));
        // The frame has been through both refused calls by now. All eight values are compared even
        // for 3 channels, so a write past the given count would show too.
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ (frame[c], 0.1f * static_cast<float> (c + 1));
    }
}

TEST (FourBandEQ, MonoFrameWritesChannelZeroOnly)
{
    FourBandEQ eq;
    setAmounts (eq, 1.0f, 1.0f);
    apply (eq, { { FourBandEQ::lowGainIndex, 6.0f } });
    float frame[2] = { 0.5f, 0.25f };
    EXPECT_TRUE (eq.process (frame, 1));
    EXPECT_NE (frame[0], 0.5f);
    EXPECT_EQ (frame[1], 0.25f);
    EXPECT_TRUE (eq.processCompensation (frame, 1));
    EXPECT_EQ (frame[1], 0.25f);
}

namespace
{
    struct EQRedesignCase
    {
        std::string name;
        std::function<void (FourBandEQ&)> change;
        bool band0, band1, band2, shelfCrossover; // which are designed again
    };

    std::ostream& operator<< (std::ostream& out, const EQRedesignCase& c)
    {
        out << "redesigns";
        if (! (c.band0 || c.band1 || c.band2 || c.shelfCrossover))
            return out << " nothing";
        // The first part follows a space and later ones a comma, so the Bass case prints as
        // "redesigns band 0, band 1".
        const char* separator = " ";
        for (const auto& [redesigned, part] : { std::pair { c.band0, "band 0" }, std::pair { c.band1, "band 1" },
                                                std::pair { c.band2, "band 2" }, std::pair { c.shelfCrossover, "shelf" } })
        {
            if (redesigned)
            {
                out << separator << part;
                separator = ", ";
            }
        }
        return out;
    }
}

class FourBandEQRedesignTest : public testing::TestWithParam<EQRedesignCase> {};

TEST_P (FourBandEQRedesignTest, OnlyTheBandsAChangeReachesAreDesignedAgain)
{
    const auto& c = GetParam();
    InspectedEQ eq;
    setAmounts (eq, 0.5f, -0.5f);
    apply (eq, { { FourBandEQ::lowGainIndex, 6.0f }, { FourBandEQ::band1GainIndex, 3.0f }, { FourBandEQ::highGainIndex, -6.0f } });
    // The setup calls above design bands themselves, so marks set any earlier would be lost.
    markEverything (eq);

    c.change (eq);
    EXPECT_EQ (! bandKeptItsMarks (eq, 0), c.band0);
    EXPECT_EQ (! bandKeptItsMarks (eq, 1), c.band1);
    EXPECT_EQ (! bandKeptItsMarks (eq, 2), c.band2);
    EXPECT_EQ (! shelfKeptItsMarks (eq), c.shelfCrossover);
}

// HiGain and Treble leave the shelf's crossovers alone because the shelf's gain is kept apart from
// its filters; of these changes only HiFreq moves them. Bypass designs band 2 again although the
// negative treble already holds it flat, so a redesign doesn't depend on the resulting gain being
// different. The crossovers survive the bypass, since the bypassed stage is still the all-pass at
// HiFreq.
INSTANTIATE_TEST_SUITE_P (Changes, FourBandEQRedesignTest, testing::Values (
    EQRedesignCase { "StoredValuesSetAgain", [] (FourBandEQ& eq) {
        for (int i = 0; i < eq.getNumParameters(); ++i)
            eq.setParameter (i, eq.getParameter (i));
        for (int i = 0; i < eq.getNumAmounts(); ++i)
            eq.setAmount (i, eq.getAmount (i));
        eq.setBypassed (eq.isBypassed());
    }, false, false, false, false },
    EQRedesignCase { "OwnDataLoaded", [] (FourBandEQ& eq) {
        int numBytes = 0;
        const float* data = eq.getData (numBytes);
        // Loads from a separate copy, so loadData doesn't read through the pointer that the stage
        // itself handed out. The 44 bytes make 44 / 4 = 11 floats.
        const std::vector<float> copy (data, data + numBytes / 4);
        eq.loadData (copy.data(), numBytes);
    }, false, false, false, false },
    EQRedesignCase { "LowGain", [] (FourBandEQ& eq) { setRealParameter (eq, FourBandEQ::lowGainIndex, 3.0f); }, true, false, false, false },
    EQRedesignCase { "Band1Q", [] (FourBandEQ& eq) { setRealParameter (eq, FourBandEQ::band1QIndex, 5.0f); }, false, true, false, false },
    EQRedesignCase { "Band2Freq", [] (FourBandEQ& eq) { setRealParameter (eq, FourBandEQ::band2FreqIndex, 5000.0f); }, false, false, true, false },
    EQRedesignCase { "HiGain", [] (FourBandEQ& eq) { setRealParameter (eq, FourBandEQ::highGainIndex, 3.0f); }, false, false, false, false },
    EQRedesignCase { "HiFreq", [] (FourBandEQ& eq) { setRealParameter (eq, FourBandEQ::highFreqIndex, 9000.0f); }, false, false, false, true },
    EQRedesignCase { "Bass", [] (FourBandEQ& eq) { eq.setAmount (FourBandEQ::bassIndex, 1.0f); }, true, true, false, false },
    EQRedesignCase { "Treble", [] (FourBandEQ& eq) { eq.setAmount (FourBandEQ::trebleIndex, 1.0f); }, false, false, true, false },
    EQRedesignCase { "Bypass", [] (FourBandEQ& eq) { eq.setBypassed (true); }, true, true, true, false }),
    [] (const testing::TestParamInfo<EQRedesignCase>& redesignCase) { return redesignCase.param.name; });

TEST (FourBandEQ, HiGainAndTrebleSetTheShelfGain)
{
    InspectedEQ eq;
    setRealParameter (eq, FourBandEQ::highGainIndex, 12.0f);
    EXPECT_EQ (eq.shelf.gain, 1.0f) << "TREBLE at 0";
    setAmounts (eq, 0.0f, -0.5f);
    // 12 dB x -0.5 = -6 dB, a factor of about 0.501.
    EXPECT_NEAR (eq.shelf.gain, std::pow (10.0f, -6.0f / 20.0f), 1.0e-6f);
    eq.setBypassed (true);
    EXPECT_EQ (eq.shelf.gain, 1.0f);
}

TEST (FourBandEQ, SampleRateAlwaysRedesignsAndClearsEvenWhenUnchanged)
{
    InspectedEQ eq;
    FourBandEQ fresh;
    for (auto* stage : { static_cast<FourBandEQ*> (&eq), &fresh })
    {
        setAmounts (*stage, 1.0f, 1.0f);
        apply (*stage, { { FourBandEQ::lowGainIndex, 6.0f }, { FourBandEQ::band1GainIndex, 3.0f }, { FourBandEQ::band2GainIndex, 6.0f } });
    }
    // Only eq runs here, on both paths, so its filters hold state that fresh doesn't have.
    for (int n = 0; n < 1000; ++n)
    {
        float frame[2] = { tone (n, 44100.0f), tone (n, 44100.0f) };
        eq.process (frame, 2);
        eq.processCompensation (frame, 2);
    }
    for (auto& c : eq.coefficients)
        c.b0 = untouched;

    // fresh is never given a rate and its output must equal eq's, so a new stage has to start at
    // 44100 Hz, and this call repeats the rate eq already has. Even so it must replace the marked
    // coefficients and clear the state.
    eq.setSampleRate (44100.0f);
    fresh.reset();
    for (size_t band = 0; band < 3; ++band)
        EXPECT_NE (eq.coefficients[band].b0, untouched) << "band " << band;
    for (int n = 0; n < 1000; ++n)
    {
        float frame[2] = { tone (n, 44100.0f), -tone (n, 44100.0f) };
        float expected[2] = { frame[0], frame[1] };
        eq.process (frame, 2);
        fresh.process (expected, 2);
        ASSERT_EQ (frame[0], expected[0]) << "frame " << n;
        ASSERT_EQ (frame[1], expected[1]) << "frame " << n;
    }
}

TEST (FourBandEQ, CoefficientChangesActOnTheRunningSignalWithoutAReset)
{
    InspectedEQ eq;
    setAmounts (eq, 1.0f, 0.0f);
    for (int n = 0; n < 500; ++n)
    {
        float frame[2] = { tone (n, 44100.0f), tone (n, 44100.0f) };
        eq.process (frame, 2);
    }
    // Saved between two frames while the tones run with the bass fully up. The exact match after
    // the gain change shows that the new coefficients carry on from the old state; clearing it
    // would make the output jump.
    const double s1 = eq.sections[0].s1, s2 = eq.sections[0].s2;
    setRealParameter (eq, FourBandEQ::lowGainIndex, 9.0f);
    EXPECT_EQ (eq.sections[0].s1, s1);
    EXPECT_EQ (eq.sections[0].s2, s2);
}
