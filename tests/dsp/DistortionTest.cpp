/*
 * Checks the distortion stage against values worked out by hand and against separate
 * FourBandCrossover objects. The expected values describe a signal split into bands, scaled by
 * gains, clipped, and blended with the dry band sum by the mix. Constant input isolates the gains
 * and the clipper, since it ends up in band 1 alone, while noise with bypass or zero mix isolates
 * the crossover. The other tests cover redesigns of the biquads, mono and refused frames, and
 * reloading of the stage's own data.
 */
#include "Distortion.h"

#include "FilterMeasurement.h"
#include "CrossoverTestSupport.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

/** The stage's four networks, for the tests that look at their designs. */
struct DistortionProbe
{
    static std::array<FourBandCrossover*, 4> networks (Distortion& stage)
    {
        // The pointers lead into the stage itself, so they are valid only while it lives, and a
        // mark set through them changes the stage's own filters.
        return { &stage.crossovers[0], &stage.crossovers[1], &stage.compensationCrossovers[0], &stage.compensationCrossovers[1] };
    }
};

using namespace CrossoverTestSupport;
using StageTestSupport::appliedReal;
using StageTestSupport::setRealParameter;
using StageTestSupport::setSameRandomParameters;
using StageTestSupport::untouched;

namespace
{
    // Reference crossovers take their frequencies through this function, because a frequency kept
    // as a normalised float may come back with a rounding error, and the comparisons are exact.
    const auto applied = &appliedReal<Distortion>;

    /** Drives every gain to an extreme, so that anything of the wet path would show. */
    void setExtremeGains (Distortion& stage)
    {
        stage.setAmount (0, 1.0f);
        // Indices 4 to 9 alternate: bands 1 and 3 and the input gain get +36 dB, bands 2 and 4 and
        // the output gain -36 dB. The mix has index 3 and stays as it is.
        for (int index = Distortion::gainBand1Index; index <= Distortion::outputGainIndex; ++index)
            setRealParameter (stage, index, index % 2 == 0 ? 36.0f : -36.0f);
    }

    /** Uniform noise within +-peak, the same on every run. */
    std::vector<float> noise (std::size_t frames, float peak, unsigned seed)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-peak, peak);
        std::vector<float> samples (frames);
        for (auto& sample : samples)
            sample = distribution (generator);
        return samples;
    }
}

TEST (Distortion, NewStageHoldsTheNormalisedDefaults)
{
    struct Row
    {
        int index;
        std::string name;
        float normalised;
    };
    // Frequencies map linearly from 20 to 10000 Hz onto 0 to 1: 100 Hz gives (100 - 20) / (10000 -
    // 20) = 80 / 9980.
    const Row rows[] = {
        { 0, "Crossover 1", 80.0f / 9980.0f },
        { 1, "Crossover 2", 980.0f / 9980.0f },
        { 2, "Crossover 3", 6980.0f / 9980.0f },
        { 3, "Mix", 1.0f },
        { 4, "Gain Band 1", 0.5f },
        { 7, "Gain Band 4", 0.5f },
        { 8, "Input Gain", 0.5f },
        { 9, "Output Gain", 0.5f },
    };

    Distortion stage;
    EXPECT_EQ (stage.getNumParameters(), 10);
    for (const auto& row : rows)
    {
        EXPECT_EQ (stage.getParameterSpec (row.index).name, row.name);
        EXPECT_FLOAT_EQ (stage.getParameter (row.index), row.normalised) << row.name;
    }
    ASSERT_EQ (stage.getNumAmounts(), 1);
    EXPECT_EQ (stage.getAmountSpec (0).name, "DIST");
    EXPECT_EQ (stage.getAmountSpec (0).unit, "%");
    EXPECT_EQ (stage.getAmountSpec (0).helpText, "Distortion amount.");
    EXPECT_EQ (stage.getAmount (0), 0.0f);
    EXPECT_FALSE (stage.isBypassed());
    EXPECT_EQ (stage.getLatencySamples(), 0);
    EXPECT_EQ (stage.readMeter (0), 0.0f);
}

namespace
{
    struct ClipCase
    {
        float input, output;
    };

    std::ostream& operator<< (std::ostream& out, const ClipCase& c)
    {
        return out << "input " << c.input << ", output " << c.output;
    }
}

class DistortionClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P (DistortionClipTest, ClipperIsOddWithUnitSlopeAndSaturatesAtOne)
{
    // The table follows 1 - e^-|x| with the sign of x: 5 gives 1 - e^-5 = 0.99326205. The
    // tolerance is less than two float steps just below 1.
    EXPECT_NEAR (Distortion::clip (GetParam().input), GetParam().output, 1.0e-7f);
}

INSTANTIATE_TEST_SUITE_P (Values, DistortionClipTest, testing::Values (
    ClipCase { 0.0f, 0.0f },               // a zero band sample stays 0
    ClipCase { 1.0f, 0.63212056f },        // 1 - e^-1
    ClipCase { -1.0f, -0.63212056f },
    ClipCase { 0.001f, 0.0009995f },       // slope 1 near 0
    ClipCase { -0.001f, -0.0009995f },
    ClipCase { 5.0f, 0.99326205f },
    ClipCase { 100.0f, 1.0f },
    ClipCase { -100.0f, -1.0f }));

namespace
{
    // Gains are in decibels and the amount multiplies them before they act, so an amount of 0.5
    // turns 12.0412 dB into 6.0206 dB, a factor of 2.
    struct SettledDcCase
    {
        std::string name;
        float amount, inputGainDb, band1GainDb, otherBandsGainDb, outputGainDb, mix, input, expected;
    };

    std::ostream& operator<< (std::ostream& out, const SettledDcCase& c)
    {
        return out << c.name;
    }
}

class DistortionSettledDcTest : public testing::TestWithParam<SettledDcCase> {};

TEST_P (DistortionSettledDcTest, DirectCurrentComesOutAtTheClipperValueOfItsScaledGains)
{
    // Direct current falls into band 1 only, at unit gain once the crossover has settled.
    const auto c = GetParam();
    // In BandGainDrivesAndOutputGainScales, 0.5 doubled by the band gain reaches the clipper as 1,
    // comes out as 0.63212056 and is halved by the output gain to 0.31606028. In
    // MixBlendsWetAndDry, a quarter of 0.63212056 plus three quarters of the dry 1.0 give about
    // 0.908.
    Distortion stage;
    stage.setAmount (0, c.amount);
    setRealParameter (stage, Distortion::inputGainIndex, c.inputGainDb);
    setRealParameter (stage, Distortion::gainBand1Index, c.band1GainDb);
    for (const int band : { Distortion::gainBand2Index, Distortion::gainBand3Index, Distortion::gainBand4Index })
        setRealParameter (stage, band, c.otherBandsGainDb);
    setRealParameter (stage, Distortion::outputGainIndex, c.outputGainDb);
    setRealParameter (stage, Distortion::mixIndex, c.mix);

    float frame[2] = {};
    for (int i = 0; i < 44100; ++i)
    {
        // The stage writes its result into the frame, so the input has to be set again for every
        // pass. The 44100 passes are one second at the default rate, time for the filters'
        // transient to die away; only the last frame is compared.
        frame[0] = frame[1] = c.input;
        stage.process (frame, 2);
    }
    EXPECT_NEAR (frame[0], c.expected, 2.0e-5f);
    EXPECT_NEAR (frame[1], c.expected, 2.0e-5f);
}

// 6.0206 dB doubles a level.
INSTANTIATE_TEST_SUITE_P (Gains, DistortionSettledDcTest, testing::Values (
    SettledDcCase { "DistZeroIgnoresTheGainsButStillClips", 0.0f, 12.0f, 12.0f, 12.0f, 12.0f, 1.0f, 1.0f, 0.63212056f },
    SettledDcCase { "DistZeroNegativeFullScale", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, -0.63212056f },
    SettledDcCase { "DistZeroSmallLevelNearlyUntouched", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.1f, 0.09516258f },
    SettledDcCase { "InputGainDrives", 1.0f, 6.0206f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.63212056f },
    SettledDcCase { "BandGainDrivesAndOutputGainScales", 1.0f, 0.0f, 6.0206f, 0.0f, -6.0206f, 1.0f, 0.5f, 0.31606028f },
    SettledDcCase { "HalfDistHalvesTheDecibels", 0.5f, 12.0412f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.63212056f },
    SettledDcCase { "OtherBandsGainsLeaveBandOneAlone", 1.0f, 0.0f, 0.0f, 12.0f, 0.0f, 1.0f, 1.0f, 0.63212056f },
    SettledDcCase { "MixBlendsWetAndDry", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f, 1.0f, 0.25f * 0.63212056f + 0.75f }));

namespace
{
    // There are two routes to a neutral stage: bypassed at full mix, or active at mix 0. Either
    // way the extreme gains must leave no trace in the output.
    struct NeutralCase
    {
        std::string name;
        bool bypassed;
        float mix;
        float sampleRate;
    };

    std::ostream& operator<< (std::ostream& out, const NeutralCase& c)
    {
        return out << c.name;
    }

    std::string neutralCaseName (const testing::TestParamInfo<NeutralCase>& info)
    {
        return info.param.name;
    }
}

class DistortionNeutralTest : public testing::TestWithParam<NeutralCase> {};

TEST_P (DistortionNeutralTest, NeutralOutputIsTheDryBandSumAndEqualsTheCompensation)
{
    const auto c = GetParam();
    Distortion stage;
    stage.setSampleRate (c.sampleRate);
    setExtremeGains (stage);
    setRealParameter (stage, Distortion::mixIndex, c.mix);
    stage.setBypassed (c.bypassed);
    // A crossover carries filter state, so each channel needs its own reference, fed with that
    // channel alone.
    auto left = referenceCrossover (c.sampleRate, applied (0, 100.0f), applied (1, 1000.0f), applied (2, 7000.0f));
    auto right = referenceCrossover (c.sampleRate, applied (0, 100.0f), applied (1, 1000.0f), applied (2, 7000.0f));

    const auto inputLeft = noise (4410, 0.9f, 1);
    const auto inputRight = noise (4410, 0.9f, 2);
    for (std::size_t i = 0; i < inputLeft.size(); ++i)
    {
        float frame[2] = { inputLeft[i], inputRight[i] };
        float other[2] = { inputLeft[i], inputRight[i] };
        ASSERT_TRUE (stage.process (frame, 2));
        ASSERT_TRUE (stage.processCompensation (other, 2));
        // Exact equality relies on the stage adding its dry bands with the same operations in the
        // same order as bandSum. Reordering the sum in only one of them can fail here through
        // rounding alone.
        ASSERT_EQ (frame[0], left.bandSum (inputLeft[i])) << "frame " << i;
        ASSERT_EQ (frame[1], right.bandSum (inputRight[i])) << "frame " << i;
        ASSERT_EQ (frame[0], other[0]) << "frame " << i;
        ASSERT_EQ (frame[1], other[1]) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, DistortionNeutralTest, testing::Values (
    NeutralCase { "Bypassed", true, 1.0f, 44100.0f },
    NeutralCase { "MixZero", false, 0.0f, 44100.0f },
    NeutralCase { "BypassedAt8kHz", true, 1.0f, 8000.0f },
    NeutralCase { "MixZeroAt192kHz", false, 0.0f, 192000.0f }),
    neutralCaseName);

// An amount of 0 takes away the gains but leaves the clipper: a band sample of 0.5 becomes 1 -
// e^-0.5 = 0.393, a difference of 0.107. A new stage already has amount 0 and full mix, so nothing
// is set.
TEST (Distortion, DistZeroIsNotNeutral)
{
    Distortion stage;
    auto reference = referenceCrossover (44100.0f, applied (0, 100.0f), applied (1, 1000.0f), applied (2, 7000.0f));
    float largestDifference = 0.0f;
    for (const float sample : noise (4410, 0.9f, 3))
    {
        float frame[2] = { sample, sample };
        stage.process (frame, 2);
        largestDifference = std::max (largestDifference, std::abs (frame[0] - reference.bandSum (sample)));
    }
    EXPECT_GT (largestDifference, 0.05f);
}

namespace
{
    struct UnorderedCase
    {
        float sampleRate, f1, f2, f3;
    };

    std::ostream& operator<< (std::ostream& out, const UnorderedCase& c)
    {
        return out << c.f1 << ", " << c.f2 << ", " << c.f3 << " Hz at " << c.sampleRate << " Hz";
    }
}

// The frequencies need not rise from f1 to f3 and may even lie above half the sample rate: the
// last case puts 10000 Hz into a stage that runs at 8000 Hz.
class DistortionUnorderedTest : public testing::TestWithParam<UnorderedCase> {};

TEST_P (DistortionUnorderedTest, CrossoversInAnyOrderKeepTheDryBandSumFlat)
{
    const auto c = GetParam();
    const auto frequencies = filter_measurement::logFrequencies (c.sampleRate);
    // The outer lambda sets up a stage and the inner one runs it sample by sample. The shared_ptr
    // keeps the stage alive after the set-up returns and lets the inner lambda be copied, with the
    // copies sharing one stage.
    const auto decibels = filter_measurement::magnitudesDb (
        [&] {
            auto stage = std::make_shared<Distortion>();
            stage->setSampleRate (c.sampleRate);
            setRealParameter (*stage, Distortion::crossover1Index, c.f1);
            setRealParameter (*stage, Distortion::crossover2Index, c.f2);
            setRealParameter (*stage, Distortion::crossover3Index, c.f3);
            setRealParameter (*stage, Distortion::mixIndex, 0.0f);
            return [stage] (float x) {
                stage->process (&x, 1);
                return x;
            };
        },
        c.sampleRate, frequencies, 0.3);

    for (std::size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR (decibels[i], 0.0, 0.01) << frequencies[i] << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Orders, DistortionUnorderedTest, testing::Values (
    UnorderedCase { 44100.0f, 7000.0f, 100.0f, 1000.0f },
    UnorderedCase { 48000.0f, 1000.0f, 7000.0f, 100.0f },
    UnorderedCase { 8000.0f, 10000.0f, 20.0f, 3000.0f }));

TEST (Distortion, OnlyAMovedCrossoverRedesignsAndOnlyItsBiquads)
{
    Distortion stage;
    const auto networks = DistortionProbe::networks (stage);
    // A design writes b0, so the mark lasts as long as a biquad is not designed again. It is set
    // once, and both checks below rely on it.
    for (FourBandCrossover* network : networks)
        forEachDesignedBiquad (*network, [] (std::size_t, ButterworthBiquad& biquad) { biquad.b0 = untouched; });

    // Everything but a moved frequency leaves the designs alone.
    setRealParameter (stage, Distortion::crossover3Index, 7000.0f);
    // This runs from the mix through the output gain and leaves out the crossover frequencies
    // before it. The 7000 Hz above and the 44100 Hz below are the values already in force.
    for (int index = Distortion::mixIndex; index < Distortion::numParameters; ++index)
        stage.setParameter (index, 0.25f);
    stage.setAmount (0, 1.0f);
    stage.setBypassed (true);
    stage.setSampleRate (44100.0f);
    for (FourBandCrossover* network : networks)
        forEachDesignedBiquad (*network, [] (std::size_t s, ButterworthBiquad& biquad) {
            EXPECT_EQ (biquad.b0, untouched) << "section " << s;
        });

    setRealParameter (stage, Distortion::crossover3Index, 5000.0f);
    for (FourBandCrossover* network : networks)
        forEachDesignedBiquad (*network, [] (std::size_t s, ButterworthBiquad& biquad) {
            // Sections 2, 5, 7 and 8 hold the biquads tuned to the third frequency. In the others
            // the mark must survive the move to 5000 Hz.
            const bool atF3 = s == 2 || s == 5 || s == 7 || s == 8;
            EXPECT_EQ (biquad.b0 == untouched, ! atF3) << "section " << s;
            if (atF3)
            {
                // One of the two frequencies is set and the other is 0, so the sum is the one in
                // use, whether low-pass or high-pass.
                EXPECT_EQ (biquad.lowPassFrequency + biquad.highPassFrequency, applied (Distortion::crossover3Index, 5000.0f));
            }
        });
}

TEST (Distortion, MonoFrameIsProcessedAsAnEqualPairAndWritesChannelZeroOnly)
{
    Distortion mono;
    Distortion stereo;
    setExtremeGains (mono);
    setExtremeGains (stereo);
    setRealParameter (mono, Distortion::mixIndex, 0.7f);
    setRealParameter (stereo, Distortion::mixIndex, 0.7f);
    for (const float sample : noise (4410, 0.9f, 4))
    {
        float monoFrame[2] = { sample, 123.0f };
        float stereoFrame[2] = { sample, sample };
        ASSERT_TRUE (mono.process (monoFrame, 1));
        stereo.process (stereoFrame, 2);
        ASSERT_EQ (monoFrame[0], stereoFrame[0]);
        ASSERT_EQ (monoFrame[1], 123.0f);
    }
}

TEST (Distortion, ThreeChannelsAreRefusedWithTheFrameUntouched)
{
    Distortion stage;
    for (const bool bypassed : { false, true })
    {
        stage.setBypassed (bypassed);
        float frame[3] = { 0.5f, -0.25f, 0.125f };
        EXPECT_FALSE (stage.process (frame, 3));
        EXPECT_FALSE (stage.processCompensation (frame, 3));
        EXPECT_EQ (frame[0], 0.5f);
        EXPECT_EQ (frame[1], -0.25f);
        EXPECT_EQ (frame[2], 0.125f);
    }
}

TEST (Distortion, LoadingItsOwnDataBackChangesNothing)
{
    Distortion loaded;
    Distortion untouchedTwin;
    setSameRandomParameters (loaded, untouchedTwin, 5);
    loaded.setAmount (0, 0.6f);
    untouchedTwin.setAmount (0, 0.6f);
    const auto input = noise (4410, 0.9f, 6);
    // The stage keeps its filter states from run to run, so a second run continues where the first
    // ended. Opposite signs make the two channels differ.
    auto run = [&input] (Distortion& stage) {
        std::vector<float> output;
        for (const float sample : input)
        {
            float frame[2] = { sample, -sample };
            stage.process (frame, 2);
            output.push_back (frame[0]);
            output.push_back (frame[1]);
        }
        return output;
    };
    // The first run fills the filters, so a load that cleared them would change the second run.
    // The twin gets the same runs without the load.
    run (loaded);
    run (untouchedTwin);

    int numBytes = 0;
    const float* data = loaded.getData (numBytes);
    // These are ten parameters of four bytes each. The amount is not part of the data and must
    // keep its 0.6.
    EXPECT_EQ (numBytes, 40);
    loaded.loadData (data, numBytes);

    for (int i = 0; i < Distortion::numParameters; ++i)
        EXPECT_EQ (loaded.getParameter (i), untouchedTwin.getParameter (i)) << "parameter " << i;
    EXPECT_EQ (loaded.getAmount (0), 0.6f);
    EXPECT_EQ (run (loaded), run (untouchedTwin));
}
