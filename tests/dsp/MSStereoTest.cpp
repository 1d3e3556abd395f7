/*
 * Checks a stereo stage that splits the signal into four bands and applies separate gains to the
 * side and the mid, scaled by an amount from setAmount. Its response is compared with one computed
 * from crossover magnitudes, and its neutral state with the plain sum of the bands. A second set
 * of crossovers serves processCompensation, which must give that same all-pass. Other tests look
 * into the crossovers to see which sections a change designs again, and check which rate changes
 * clear the filters.
 */
#include "MSStereo.h"

#include "CrossoverTestSupport.h"
#include "FilterMeasurement.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace StageTestSupport;

namespace
{
    /** The stereo stage with its crossovers in view. */
    struct InspectedStereo : MSStereo
    {
        using MSStereo::compensationCrossovers;
        using MSStereo::crossovers;
    };

    // Returns the value the stage really holds. It can differ in the last bits from the one that
    // was set, because parameters are stored normalised.
    float realParameter (const MSStereo& stage, int index)
    {
        return MSStereo::parameterSpecs[static_cast<size_t> (index)].toReal (stage.getParameter (index));
    }

    /** Visits every designed biquad of the four crossovers, with the index of its section. */
    template <typename Visit>
    void forEachDesignedBiquad (InspectedStereo& stage, Visit visit)
    {
        // Both groups are visited, so a change that updates the main path but forgets the
        // compensation path is caught.
        for (auto* group : { &stage.crossovers, &stage.compensationCrossovers })
            for (auto& crossover : *group)
                CrossoverTestSupport::forEachDesignedBiquad (crossover, visit);
    }

    /** Magnitude in dB of the left output for an impulse on both channels, of equal (mid) or
        opposite (side) sign. */
    std::vector<double> magnitudesDb (MSStereo& stage, bool side, double sampleRate, const std::vector<double>& frequencies)
    {
        return filter_measurement::magnitudesDb (
            [&] {
                // The returned lambda refers to the shared stage and does not copy it, so the tail
                // of an earlier measurement must be cleared first.
                stage.reset();
                return [&stage, side] (float x) {
                    // With x and -x the mid is zero, with x and x the side is zero. The left
                    // output alone thus shows the gain of one of them.
                    float frame[2] = { x, side ? -x : x };
                    stage.process (frame, 2);
                    return frame[0];
                };
            },
            sampleRate, frequencies, 0.3);
    }

    float tone (int n)
    {
        // The two sines lie near 91 Hz and 6.3 kHz at 44100 Hz, so both low and high bands carry
        // signal. Their sum stays within 0.8.
        return static_cast<float> (0.5 * std::sin (0.013 * n) + 0.3 * std::sin (0.9 * n));
    }
}

TEST (MSStereo, NewStageHoldsTheNormalisedDefaults)
{
    MSStereo stage;
    for (int i = 0; i < stage.getNumParameters(); ++i)
        EXPECT_EQ (stage.getParameter (i), MSStereo::parameterSpecs[static_cast<size_t> (i)].normalisedDefault()) << "parameter " << i;
    EXPECT_EQ (stage.getAmount (0), 0.0f);

    int numBytes = 0;
    const float* data = stage.getData (numBytes);
    // Five floats of four bytes, stored in the order of the parameter indices.
    EXPECT_EQ (numBytes, 20);
    for (int i = 0; i < stage.getNumParameters(); ++i)
        EXPECT_EQ (data[i], stage.getParameter (i));
}

namespace
{
    struct StereoGainCase
    {
        // Becomes part of the test's name, so it must be unique within the suite and hold only
        // letters and digits.
        std::string name;
        // The gains run sides, high, low, but the frequencies run low, high. Keep to this order in
        // the braces below, since the compiler cannot notice two swapped floats.
        float sampleRate, amount, sidesGain, highGain, lowGain, lowFreq, highFreq;
    };

    std::ostream& operator<< (std::ostream& out, const StereoGainCase& c)
    {
        return out << "amount " << c.amount << ", sides " << c.sidesGain << ", high " << c.highGain << ", low " << c.lowGain
                   << " dB at " << c.sampleRate << " Hz";
    }
}

class MSStereoGainTest : public testing::TestWithParam<StereoGainCase> {};

// The four bands share one phase, so a gain per band gives the band magnitudes, each scaled by
// its gain, added up: the side by the gains, the mid by the smaller opposite ones.
TEST_P (MSStereoGainTest, SideAndMidBandsAreScaledByTheirGains)
{
    const auto& c = GetParam();
    MSStereo stage;
    stage.setSampleRate (c.sampleRate);
    setRealParameter (stage, MSStereo::sidesGainIndex, c.sidesGain);
    setRealParameter (stage, MSStereo::highGainIndex, c.highGain);
    setRealParameter (stage, MSStereo::lowGainIndex, c.lowGain);
    setRealParameter (stage, MSStereo::lowFreqIndex, c.lowFreq);
    setRealParameter (stage, MSStereo::highFreqIndex, c.highFreq);
    stage.setAmount (0, c.amount);

    const double f1 = realParameter (stage, MSStereo::lowFreqIndex);
    const double f3 = realParameter (stage, MSStereo::highFreqIndex);
    // The amount scales the decibels and not the factor: -12 dB at amount 0.5 becomes -6 dB, a
    // factor of about 0.5.
    const auto gain = [&] (double decibels) { return std::pow (10.0, decibels * c.amount / 20.0); };
    const auto frequencies = filter_measurement::logFrequencies (c.sampleRate);
    const auto sideDb = magnitudesDb (stage, true, c.sampleRate, frequencies);
    const auto midDb = magnitudesDb (stage, false, c.sampleRate, frequencies);
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        const double l1 = filter_measurement::lr4LowPassMagnitude (frequencies[i], f1, c.sampleRate);
        // The middle crossover is fixed at 1500 Hz; only the outer two are parameters.
        const double l2 = filter_measurement::lr4LowPassMagnitude (frequencies[i], 1500.0, c.sampleRate);
        const double l3 = filter_measurement::lr4LowPassMagnitude (frequencies[i], f3, c.sampleRate);
        // With both halves in phase, a high-pass magnitude is 1 minus the low-pass one. The four
        // products therefore add up to 1 at every frequency, and with all gains at 0 dB both side
        // and mid would be flat.
        const double bands[4] = { l1, (1.0 - l1) * l2, (1.0 - l1) * (1.0 - l2) * l3, (1.0 - l1) * (1.0 - l2) * (1.0 - l3) };
        // The sides gain applies to all four bands, the other two only to the lowest and the
        // highest. 6 dB of sides gain at full amount is a factor of about 2.
        const double side = (gain (c.lowGain) * bands[0] + bands[1] + bands[2] + gain (c.highGain) * bands[3]) * gain (c.sidesGain);
        // The mid moves the other way by a fraction: -36 dB of low gain lifts its lows by 3.6 dB,
        // and 6 dB of sides gain lowers the whole mid by 2.22 dB.
        const double mid = (gain (-0.1 * c.lowGain) * bands[0] + bands[1] + bands[2] + gain (-0.37 * c.highGain) * bands[3])
                           * gain (-0.37 * c.sidesGain);
        EXPECT_NEAR (sideDb[i], 20.0 * std::log10 (side), 0.02) << "side at " << frequencies[i] << " Hz";
        EXPECT_NEAR (midDb[i], 20.0 * std::log10 (mid), 0.02) << "mid at " << frequencies[i] << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, MSStereoGainTest, testing::Values (
    StereoGainCase { "SidesGainDoublesTheSideAndLowersTheMid", 44100.0f, 1.0f, 6.0f, 0.0f, 0.0f, 100.0f, 9000.0f },
    StereoGainCase { "LowGainCutsTheSideLowsAndRaisesTheMidLows", 44100.0f, 1.0f, 0.0f, 0.0f, -36.0f, 100.0f, 9000.0f },
    StereoGainCase { "HighGainBoostsTheSideHighs", 48000.0f, 1.0f, 0.0f, 12.0f, 0.0f, 100.0f, 6000.0f },
    StereoGainCase { "AllGainsAtHalfTheAmount", 96000.0f, 0.5f, -12.0f, 6.0f, 24.0f, 300.0f, 12000.0f },
    StereoGainCase { "LowestAndHighestCrossovers", 192000.0f, 1.0f, 3.0f, -12.0f, 36.0f, 20.0f, 20000.0f }),
    [] (const testing::TestParamInfo<StereoGainCase>& gainCase) { return gainCase.param.name; });

namespace
{
    struct StereoNeutralCase
    {
        std::string name;
        // Runs after the gains have been set and has to cancel their effect without resetting
        // them.
        std::function<void (MSStereo&)> neutralise;
    };

    std::ostream& operator<< (std::ostream& out, const StereoNeutralCase& c)
    {
        return out << c.name;
    }
}

class MSStereoNeutralTest : public testing::TestWithParam<StereoNeutralCase> {};

TEST_P (MSStereoNeutralTest, NeutralStageIsTheCrossoverAllPassAsItsCompensationIs)
{
    MSStereo stage;
    // The gains are set well away from 0 dB, so the stage is neutral only if the amount or the
    // bypass really switches them off.
    setRealParameter (stage, MSStereo::sidesGainIndex, 6.0f);
    setRealParameter (stage, MSStereo::highGainIndex, -12.0f);
    setRealParameter (stage, MSStereo::lowGainIndex, 24.0f);
    setRealParameter (stage, MSStereo::lowFreqIndex, 250.0f);
    GetParam().neutralise (stage);

    // One reference per channel, because each keeps its own filter state. They stay at their
    // initial sample rate, as the stage does.
    FourBandCrossover reference[2];
    for (auto& crossover : reference)
        crossover.setFrequencies (realParameter (stage, MSStereo::lowFreqIndex), 1500.0f, realParameter (stage, MSStereo::highFreqIndex));
    const auto input = noise (4000, 0.5f, 9);
    for (size_t n = 0; n < input.size(); ++n)
    {
        float frame[2] = { input.left[n], input.right[n] };
        float compensation[2] = { input.left[n], input.right[n] };
        ASSERT_TRUE (stage.process (frame, 2));
        ASSERT_TRUE (stage.processCompensation (compensation, 2));
        for (size_t c = 0; c < 2; ++c)
        {
            // Exact, because compensation must do the same arithmetic as bandSum on each channel.
            ASSERT_EQ (compensation[c], reference[c].bandSum (c == 0 ? input.left[n] : input.right[n])) << "frame " << n;
            // The main path reaches the same result by other arithmetic, so it only has to agree
            // within rounding.
            ASSERT_NEAR (frame[c], compensation[c], 2.0e-6f) << "frame " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Neutral, MSStereoNeutralTest, testing::Values (
    StereoNeutralCase { "StereoAtZero", [] (MSStereo& stage) { stage.setAmount (0, 0.0f); } },
    StereoNeutralCase { "Bypassed", [] (MSStereo& stage) {
        // Full amount, so bypass is the only thing that holds the gains back.
        stage.setAmount (0, 1.0f);
        stage.setBypassed (true);
    } }),
    [] (const testing::TestParamInfo<StereoNeutralCase>& neutralCase) { return neutralCase.param.name; });

// Mono compensation would give the add path three all-passes the main path never gets; blended,
// the two would notch the sum.
TEST (MSStereo, AnyChannelCountButTwoIsRefusedByBothPathsWithTheFrameUntouched)
{
    MSStereo stage;
    stage.setAmount (0, 1.0f);
    // With the gains in force, a frame that was processed by mistake would not keep its values.
    setRealParameter (stage, MSStereo::sidesGainIndex, 6.0f);
    for (const int numChannels : { 1, 3 })
    {
        // Three samples are held even for the mono call, so a write beyond the given channel count
        // is seen as well.
        float frame[3] = { 0.5f, -0.25f, 0.125f };
        EXPECT_FALSE (stage.process (frame, numChannels));
        EXPECT_FALSE (stage.processCompensation (frame, numChannels));
        EXPECT_EQ (frame[0], 0.5f);
        EXPECT_EQ (frame[1], -0.25f);
        EXPECT_EQ (frame[2], 0.125f);
    }
}

namespace
{
    struct StereoRedesignCase
    {
        std::string name;
        std::function<void (MSStereo&)> change;
        // Sections listed here must be designed again and all others must not; an empty set means
        // the change may touch no coefficients.
        std::set<size_t> redesignedSections; // in every crossover
    };

    std::ostream& operator<< (std::ostream& out, const StereoRedesignCase& c)
    {
        if (c.redesignedSections.empty())
            return out << "redesigns nothing";
        out << (c.redesignedSections.size() == 1 ? "redesigns section" : "redesigns sections");
        // The separator is a space before the first number and a comma afterwards, so { 0, 3 }
        // prints as "redesigns sections 0, 3".
        const char* separator = " ";
        for (const auto section : c.redesignedSections)
        {
            out << separator << section;
            separator = ", ";
        }
        return out;
    }
}

class MSStereoRedesignTest : public testing::TestWithParam<StereoRedesignCase> {};

TEST_P (MSStereoRedesignTest, OnlyTheSectionsAtAMovedFrequencyAreDesignedAgain)
{
    const auto& c = GetParam();
    InspectedStereo stage;
    // Done before the marking below, so whatever this call does to the filters is not counted as
    // part of the change.
    stage.setAmount (0, 0.5f);
    // Marks each designed biquad by overwriting b0, which a new design replaces. The filters are
    // unusable from here on, so no audio may be processed in this test.
    forEachDesignedBiquad (stage, [] (size_t, ButterworthBiquad& biquad) { biquad.b0 = untouched; });

    c.change (stage);
    forEachDesignedBiquad (stage, [&] (size_t s, ButterworthBiquad& biquad) {
        // Compares two yes-or-no answers, so it fails for a section that was missed as well as for
        // one designed without need.
        EXPECT_EQ (biquad.b0 != untouched, c.redesignedSections.contains (s)) << "section " << s;
    });
}

// The low frequency is used by sections 0 and 3, the high one by 2, 5, 7 and 8. Sections in
// neither set must keep their mark in every case. Changing the crossover's layout means updating
// these sets.
INSTANTIATE_TEST_SUITE_P (Changes, MSStereoRedesignTest, testing::Values (
    StereoRedesignCase { "Gains", [] (MSStereo& stage) {
        setRealParameter (stage, MSStereo::sidesGainIndex, 6.0f);
        setRealParameter (stage, MSStereo::highGainIndex, 6.0f);
        setRealParameter (stage, MSStereo::lowGainIndex, 6.0f);
    }, {} },
    StereoRedesignCase { "AmountAndBypass", [] (MSStereo& stage) {
        stage.setAmount (0, 1.0f);
        stage.setBypassed (true);
    }, {} },
    StereoRedesignCase { "StoredValuesSetAgain", [] (MSStereo& stage) {
        // Writing back the stored values must be recognised as no change, so that repeated
        // settings cost no redesign.
        for (int i = 0; i < stage.getNumParameters(); ++i)
            stage.setParameter (i, stage.getParameter (i));
        stage.setAmount (0, stage.getAmount (0));
    }, {} },
    StereoRedesignCase { "OwnDataLoaded", [] (MSStereo& stage) {
        int numBytes = 0;
        const float* data = stage.getData (numBytes);
        // Copied first because the pointer comes from the stage that is about to load the data.
        const std::vector<float> copy (data, data + numBytes / 4);
        stage.loadData (copy.data(), numBytes);
    }, {} },
    StereoRedesignCase { "LowFreq", [] (MSStereo& stage) { setRealParameter (stage, MSStereo::lowFreqIndex, 200.0f); }, { 0, 3 } },
    StereoRedesignCase { "HighFreq", [] (MSStereo& stage) { setRealParameter (stage, MSStereo::highFreqIndex, 12000.0f); }, { 2, 5, 7, 8 } }),
    [] (const testing::TestParamInfo<StereoRedesignCase>& redesignCase) { return redesignCase.param.name; });

TEST (MSStereo, UnchangedSampleRateResetsNothing)
{
    MSStereo stage, untouchedStage;
    for (auto* s : { &stage, &untouchedStage })
    {
        // Full amount and a gain other than 0 dB, so the comparison covers the gains as well as
        // the filters.
        s->setAmount (0, 1.0f);
        setRealParameter (*s, MSStereo::sidesGainIndex, 6.0f);
    }
    for (int n = 0; n < 600; ++n)
    {
        // The stage already runs at 44100 Hz. By now its filters hold 300 frames of signal, so
        // clearing them would change the very next outputs.
        if (n == 300)
            stage.setSampleRate (44100.0f);
        float frame[2] = { tone (n), tone (n + 5) };
        float other[2] = { frame[0], frame[1] };
        stage.process (frame, 2);
        untouchedStage.process (other, 2);
        ASSERT_EQ (frame[0], other[0]) << "frame " << n;
        ASSERT_EQ (frame[1], other[1]) << "frame " << n;
    }
}

TEST (MSStereo, NewSampleRateClearsTheFilters)
{
    MSStereo stage, fresh;
    for (int n = 0; n < 300; ++n)
    {
        // The five-frame shift makes the channels differ, so the side is not silent and its
        // filters fill up too.
        float frame[2] = { tone (n), tone (n + 5) };
        stage.process (frame, 2);
    }
    stage.setSampleRate (48000.0f);
    // The fresh stage gets the same rate change, which leaves old filter state as the one thing
    // that could set the two apart.
    fresh.setSampleRate (48000.0f);
    for (int n = 0; n < 300; ++n)
    {
        float frame[2] = { tone (n), tone (n + 5) };
        float expected[2] = { frame[0], frame[1] };
        stage.process (frame, 2);
        fresh.process (expected, 2);
        ASSERT_EQ (frame[0], expected[0]) << "frame " << n;
    }
}
