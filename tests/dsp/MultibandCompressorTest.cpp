/*
 * Checks a four-band compressor stage frame by frame, largely by comparing it with reference
 * crossovers or with a second stage set up differently. Small helpers write settings in real
 * units, push stereo signals through process and build the expected output: the crossover's band
 * sum, delayed by the stage's latency. Two signal paths are covered, the delayed main path with
 * compression and the undelayed compensation path, which must split alike. Filters, envelopes,
 * delays and meters carry state from frame to frame, so the order of setting, processing and meter
 * reading within a test matters.
 */
#include "MultibandCompressor.h"

#include "CrossoverTestSupport.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

/** The stage's four networks, for the tests that look at their designs. */
struct MultibandCompressorProbe
{
    // The pointers lead into the stage itself, so they are good only while that stage lives. The
    // main path's two networks come first, then the two of the compensation path.
    static std::array<FourBandCrossover*, 4> networks (MultibandCompressor& stage)
    {
        return { &stage.crossovers[0], &stage.crossovers[1], &stage.compensationCrossovers[0], &stage.compensationCrossovers[1] };
    }
};

using namespace CrossoverTestSupport;
using namespace StageTestSupport;

namespace
{
    using Stage = MultibandCompressor;
    constexpr int numBands = Stage::numBands;

    // Takes the value in the setting's own unit, such as -30 for a threshold in dB, whereas
    // Stage::setParameter takes the normalised value.
    void setEveryBand (Stage& stage, Stage::BandSetting setting, float real)
    {
        for (int band = 0; band < numBands; ++band)
            setRealParameter (stage, Stage::parameterIndex (band, setting), real);
    }

    // Amounts are kept apart from the 35 indexed parameters and have their own setter. At 0 a band
    // does not compress; at 1 its settings apply in full.
    void setEveryAmount (Stage& stage, float amount)
    {
        for (int band = 0; band < numBands; ++band)
            stage.setAmount (band, amount);
    }

    // The three frequencies are written one after another, so the stage passes through mixed
    // states on the way. Setting 6000, 180, 1000 on a new stage briefly leaves it at 6000, 1000,
    // 6000.
    void setCrossovers (Stage& stage, float f1, float f2, float f3)
    {
        setRealParameter (stage, Stage::crossover1Index, f1);
        setRealParameter (stage, Stage::crossover2Index, f2);
        setRealParameter (stage, Stage::crossover3Index, f3);
    }

    // Supplies the frequency for a reference crossover when a test moves the stage's own one. The
    // comparisons there are exact, so the reference has to be designed for the value that the
    // stage ends up with.
    const auto applied = &appliedReal<Stage>;

    /** Runs a signal through the stage, which must accept every stereo frame. */
    StereoSignal processAccepted (Stage& stage, const StereoSignal& input)
    {
        StereoSignal output = input;
        // Frames go through one at a time and in order, because the stage keeps its state between
        // calls. A second call with the same stage continues where the first one stopped.
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            float frame[2] = { input.left[i], input.right[i] };
            // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value
            // and cannot be used in a function that returns one.
            EXPECT_TRUE (stage.process (frame, 2));
            output.left[i] = frame[0];
            output.right[i] = frame[1];
        }
        return output;
    }

    /** The input through a crossover all-pass per channel, delayed by latency frames. */
    StereoSignal delayedAllPass (const StereoSignal& input, float sampleRate, int latency)
    {
        // The frequencies are the stage's defaults, so the result only suits stages whose
        // crossovers have not been moved. Each channel needs a network of its own because the
        // filters have memory.
        auto left = referenceCrossover (sampleRate, 180.0f, 1000.0f, 6000.0f);
        auto right = referenceCrossover (sampleRate, 180.0f, 1000.0f, 6000.0f);
        // The first latency frames stay at 0, as the output of a delay that starts empty.
        auto output = constant (input.size(), 0.0f);
        // Stops where the delayed output would run past the end. With 8820 frames and a latency of
        // 441, the first 8379 inputs are filtered and the last one lands on frame 8819.
        for (std::size_t i = 0; i + latency < input.size(); ++i)
        {
            output.left[i + latency] = left.bandSum (input.left[i]);
            output.right[i + latency] = right.bandSum (input.right[i]);
        }
        return output;
    }

    // Compares for exact equality, not within a tolerance. The expected signal must be at least as
    // long as the actual one. A failing ASSERT leaves this helper but not the calling test.
    void expectEqualSignals (const StereoSignal& actual, const StereoSignal& expected, std::size_t from = 0)
    {
        for (std::size_t i = from; i < actual.size(); ++i)
        {
            ASSERT_EQ (actual.left[i], expected.left[i]) << "frame " << i;
            ASSERT_EQ (actual.right[i], expected.right[i]) << "frame " << i;
        }
    }
}

TEST (MultibandCompressor, NewStageHoldsTheNormalisedDefaults)
{
    struct Row
    {
        int index;
        std::string name;
        float normalised;
    };
    // An index is band * 8 + setting, counted from zero, so B3 Ratio is 2 * 8 + 3 = 19 and the
    // crossovers follow at 32. Values are (default - minimum) / (maximum - minimum): for crossover
    // 1, (180 - 20) / (10000 - 20) = 160 / 9980.
    const Row rows[] = {
        { 0, "B1 Threshold", 0.72727275f },         // (0 + 48) / 66
        { 1, "B1 Attack", 0.049f / 0.199f },
        { 8, "B2 Threshold", 0.72727275f },
        { 10, "B2 Release", 0.149f / 0.499f },
        { 19, "B3 Ratio", 1.0f / 15.0f },
        { 28, "B4 Knee", 2.0f / 18.0f },
        { 30, "B4 Autorelease", 0.0f },
        { 31, "B4 Lookahead", 0.0f },
        { 32, "Crossover 1", 160.0f / 9980.0f },
        { 33, "Crossover 2", 980.0f / 9980.0f },
        { 34, "Crossover 3", 5980.0f / 9980.0f },
    };

    Stage stage;
    EXPECT_EQ (stage.getNumParameters(), 35);
    for (const auto& row : rows)
    {
        EXPECT_EQ (stage.getParameterSpec (row.index).name, row.name);
        // The quotients are rounded, so this allows the few units in the last place that
        // EXPECT_FLOAT_EQ accepts.
        EXPECT_FLOAT_EQ (stage.getParameter (row.index), row.normalised) << row.name;
    }

    const char* amountNames[] = { "LOW", "LOW MID", "HIGH MID", "HIGH" };
    const char* helpTexts[] = { "Low band compression amount.", "Low mid band compression amount.",
                                "High mid band compression amount.", "High band compression amount." };
    // Must stop the test on failure, as the loop below indexes the two four-entry arrays and the
    // stage's amounts by band.
    ASSERT_EQ (stage.getNumAmounts(), numBands);
    for (int band = 0; band < numBands; ++band)
    {
        EXPECT_EQ (stage.getAmountSpec (band).name, amountNames[band]);
        EXPECT_EQ (stage.getAmountSpec (band).helpText, helpTexts[band]);
        EXPECT_EQ (stage.getAmountSpec (band).unit, "%");
        EXPECT_EQ (stage.getAmount (band), 0.0f);
        EXPECT_TRUE (stage.bandEnabled[band]);
    }
    EXPECT_FALSE (stage.isBypassed());
}

TEST (MultibandCompressor, EveryBandHasTheSameEightSettingsUnderItsOwnPrefix)
{
    // Band 0 is the pattern the other three are held against, so the loop starts at 1.
    for (int band = 1; band < numBands; ++band)
    {
        for (int setting = 0; setting < Stage::numBandSettings; ++setting)
        {
            const auto& first = Stage::parameterSpecs[setting];
            const auto& spec = Stage::parameterSpecs[Stage::parameterIndex (band, Stage::BandSetting (setting))];
            std::string expectedName (first.name); // "B1 ..." with this band's number
            // Replaces the digit after the B: band 2, counted from zero, turns "B1 Ratio" into "B3
            // Ratio".
            expectedName[1] = static_cast<char> ('1' + band);
            EXPECT_EQ (spec.name, expectedName);
            EXPECT_EQ (spec.unit, first.unit) << spec.name;
            // Limits and defaults are compared after conversion to real values, so two bands with
            // equal ranges in different units of measure would not pass unnoticed together with
            // the unit check above.
            EXPECT_EQ (spec.toFloat (spec.minValue), first.toFloat (first.minValue)) << spec.name;
            EXPECT_EQ (spec.toFloat (spec.maxValue), first.toFloat (first.maxValue)) << spec.name;
            EXPECT_EQ (spec.toFloat (spec.defaultValue), first.toFloat (first.defaultValue)) << spec.name;
        }
    }
}

namespace
{
    // The latency is a hundredth of the sample rate, the number of frames in ten milliseconds.
    struct LatencyCase
    {
        float sampleRate;
        int latency;
    };

    // Lets GoogleTest name the case in readable form when it fails. The operator has to share the
    // namespace of its type to be found by argument-dependent lookup.
    std::ostream& operator<< (std::ostream& out, const LatencyCase& c)
    {
        return out << c.latency << " frames at " << c.sampleRate << " Hz";
    }
}

class MultibandLatencyTest : public testing::TestWithParam<LatencyCase> {};

TEST_P (MultibandLatencyTest, LatencyIsTenMillisecondsWhateverTheSettings)
{
    Stage stage;
    stage.setSampleRate (GetParam().sampleRate);
    EXPECT_EQ (stage.getLatencySamples(), GetParam().latency);

    // Bypass, full amounts and a changed lookahead must all leave the reported latency alone; a
    // host can then keep its delay compensation while the user turns the controls.
    stage.setBypassed (true);
    setEveryAmount (stage, 1.0f);
    setEveryBand (stage, Stage::lookaheadSetting, 0.02f);
    EXPECT_EQ (stage.getLatencySamples(), GetParam().latency);
}

INSTANTIATE_TEST_SUITE_P (Rates, MultibandLatencyTest, testing::Values (
    LatencyCase { 44100.0f, 441 }, LatencyCase { 48000.0f, 480 }, LatencyCase { 8000.0f, 80 },
    LatencyCase { 96000.0f, 960 }, LatencyCase { 192000.0f, 1920 }));

class MultibandAllPassTest : public testing::TestWithParam<float> {};

// The comparison is exact, so with an amount of 0 the gain has to be exactly 1 and the bands have
// to add up just as bandSum adds them. A gain that is off by one rounding step can already fail
// here.
TEST_P (MultibandAllPassTest, EveryAmountAtZeroGivesTheCrossoverAllPassDelayedByTheLatency)
{
    const float sampleRate = GetParam();
    Stage stage;
    stage.setSampleRate (sampleRate);
    // Amounts at 0 scale threshold, knee and makeup to 0 dB whatever they are set to.
    setEveryBand (stage, Stage::thresholdSetting, -48.0f);
    setEveryBand (stage, Stage::kneeSetting, 18.0f);
    setEveryBand (stage, Stage::makeupSetting, 24.0f);
    setEveryBand (stage, Stage::lookaheadSetting, 0.005f);

    // A quarter of a second at the rate under test: 11025 frames at 44100 Hz, far more than the
    // 441 frames of delay, so most of the comparison covers real signal.
    const auto input = noise (static_cast<std::size_t> (sampleRate / 4), 0.5f, 1);
    const auto output = processAccepted (stage, input);
    expectEqualSignals (output, delayedAllPass (input, sampleRate, stage.getLatencySamples()));
}

INSTANTIATE_TEST_SUITE_P (Rates, MultibandAllPassTest, testing::Values (44100.0f, 48000.0f, 8000.0f, 192000.0f));

// Silence alone would also pass if switched-off bands stopped running. The second half rules that
// out: the output must match from the first bypassed frame, which needs filters and delay lines
// that were fed all along.
TEST (MultibandCompressor, EveryBandSwitchedOffIsSilentAndBypassBringsAllFourBack)
{
    Stage stage;
    stage.bandEnabled = { false, false, false, false };
    const auto input = noise (8820, 0.5f, 2);
    const auto expected = delayedAllPass (input, 44100.0f, stage.getLatencySamples());

    StereoSignal output = input;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // Frame 4410 lies well beyond the latency of 441 frames, so the output expected here
        // already carries signal that entered while the bands were off.
        if (i == input.size() / 2)
            stage.setBypassed (true);
        float frame[2] = { input.left[i], input.right[i] };
        stage.process (frame, 2);
        output.left[i] = frame[0];
        output.right[i] = frame[1];
        if (i < input.size() / 2)
        {
            ASSERT_EQ (frame[0], 0.0f) << "frame " << i;
            ASSERT_EQ (frame[1], 0.0f) << "frame " << i;
        }
    }
    expectEqualSignals (output, expected, input.size() / 2);
}

TEST (MultibandCompressor, SwitchedOffBandsLeaveTheOthersAsTheyWere)
{
    // A band switch only takes the band out of the sum: the other bands come out as without it.
    Stage all;
    Stage some;
    // This stage sums bands 1 and 3; the two single-band stages below supply 2 and 4. Together
    // they hold each band once, so their outputs must add up to the stage with all four on.
    some.bandEnabled = { true, false, true, false };
    setEveryAmount (all, 1.0f);
    setEveryAmount (some, 1.0f);
    setEveryBand (all, Stage::thresholdSetting, -30.0f);
    setEveryBand (some, Stage::thresholdSetting, -30.0f);

    Stage onlyLowMid;
    Stage onlyHigh;
    onlyLowMid.bandEnabled = { false, true, false, false };
    onlyHigh.bandEnabled = { false, false, false, true };
    for (Stage* stage : { &onlyLowMid, &onlyHigh })
    {
        setEveryAmount (*stage, 1.0f);
        setEveryBand (*stage, Stage::thresholdSetting, -30.0f);
    }

    const auto input = noise (4410, 0.9f, 3);
    const auto sumAll = processAccepted (all, input);
    const auto sumSome = processAccepted (some, input);
    const auto lowMid = processAccepted (onlyLowMid, input);
    const auto high = processAccepted (onlyHigh, input);
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // A tolerance is needed because the four bands are added in a different order here than
        // inside the stage, which rounds differently.
        ASSERT_NEAR (sumSome.left[i] + lowMid.left[i] + high.left[i], sumAll.left[i], 1.0e-5f) << "frame " << i;
        ASSERT_NEAR (sumSome.right[i] + lowMid.right[i] + high.right[i], sumAll.right[i], 1.0e-5f) << "frame " << i;
    }
}

namespace
{
    // The band counts from zero, while the printed text shows it from one. The expected gain is
    // the overall change from input to output, makeup included.
    struct BandAmountCase
    {
        int band;
        float amount, makeupDb, expectedGainDb;
    };

    std::ostream& operator<< (std::ostream& out, const BandAmountCase& c)
    {
        return out << "amount " << c.amount << " on band " << c.band + 1 << ", makeup " << c.makeupDb << " dB";
    }
}

class MultibandBandAmountTest : public testing::TestWithParam<BandAmountCase> {};

TEST_P (MultibandBandAmountTest, AnAmountCompressesItsOwnBandOnly)
{
    // Direct current falls into band 1 only. Every band: threshold -20 dB, ratio 4, hard knee, and a
    // quick release, so that the onset, which reaches every band, has released within a second.
    const auto c = GetParam();
    Stage stage;
    setEveryBand (stage, Stage::releaseSetting, 0.001f);
    setEveryBand (stage, Stage::thresholdSetting, -20.0f);
    setEveryBand (stage, Stage::ratioSetting, 4.0f);
    setEveryBand (stage, Stage::kneeSetting, 0.0f);
    setEveryBand (stage, Stage::makeupSetting, c.makeupDb);
    stage.setAmount (c.band, c.amount);

    // A constant level of -8 dB, about 0.398, which is 12 dB above the full -20 dB threshold.
    const float input = std::pow (10.0f, -8.0f / 20.0f);
    float frame[2] = {};
    for (int i = 0; i < 88200; ++i)
    {
        // Reading a meter clears it, so this drops the reduction that the onset caused in the
        // first second. Without it the bands that should read 0 at the end could still show that
        // peak.
        if (i == 44100) // only the settled signal counts
            for (int band = 0; band < numBands; ++band)
                stage.readMeter (band);
        frame[0] = frame[1] = input;
        stage.process (frame, 2);
    }
    // Uses the last frame, two seconds in at 44100 Hz, when filters and envelopes have settled and
    // the ratio of output to input is the static gain.
    EXPECT_NEAR (20.0f * std::log10 (frame[0] / input), c.expectedGainDb, 1.0e-3f);
    EXPECT_EQ (frame[1], frame[0]);

    for (int band = 0; band < numBands; ++band)
    {
        // Band 1 is the only one with signal, and it reduces only if its own amount is up.
        // Elsewhere either the amount is 0 or the band has nothing above its threshold, so the
        // meter must be exactly 0.
        if (band == 0 && c.band == 0)
            EXPECT_GT (stage.readMeter (band), 0.0f);
        else
            EXPECT_EQ (stage.readMeter (band), 0.0f) << "band " << band + 1;
    }
}

// Reduction is the excess over the threshold times (1 - 1 / ratio): 12 * 0.75 = 9 dB. Makeup is
// added afterwards, so the third case ends at -9 + 6 = -3 dB.
INSTANTIATE_TEST_SUITE_P (DirectCurrent, MultibandBandAmountTest, testing::Values (
    // 12 dB above -20 dB at 4:1: 9 dB of reduction.
    BandAmountCase { 0, 1.0f, 0.0f, -9.0f },
    // Half the amount: threshold -10 dB, 2 dB above it, 1.5 dB of reduction, 3 dB of the 6 dB makeup.
    BandAmountCase { 0, 0.5f, 6.0f, -1.5f + 3.0f },
    BandAmountCase { 0, 1.0f, 6.0f, -3.0f },
    // The other bands carry no direct current: neither reduction nor their makeup reaches band 1.
    BandAmountCase { 1, 1.0f, 0.0f, 0.0f },
    BandAmountCase { 2, 1.0f, 0.0f, 0.0f },
    BandAmountCase { 3, 1.0f, 0.0f, 0.0f }));

TEST (MultibandCompressor, BypassReleasesEveryBandToUnityAndKeepsTheLatency)
{
    Stage stage;
    setEveryAmount (stage, 1.0f);
    setEveryBand (stage, Stage::thresholdSetting, -40.0f);
    // Makeup has to vanish under bypass as well; if it stayed, the output would end up 12 dB above
    // the expected signal.
    setEveryBand (stage, Stage::makeupSetting, 12.0f);
    setEveryBand (stage, Stage::releaseSetting, 0.01f);
    const int latency = stage.getLatencySamples();

    const auto input = noise (44100, 0.9f, 4);
    const auto expected = delayedAllPass (input, 44100.0f, latency);
    StereoSignal output = input;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        if (i == 4410)
            stage.setBypassed (true);
        float frame[2] = { input.left[i], input.right[i] };
        stage.process (frame, 2);
        output.left[i] = frame[0];
        output.right[i] = frame[1];
    }
    EXPECT_EQ (stage.getLatencySamples(), latency);
    // Bypass lets the gain glide back instead of jumping, so the comparison waits 17640 frames,
    // 0.4 s, after the switch at frame 4410. The small tolerance covers what is left of the glide.
    for (std::size_t i = 22050; i < input.size(); ++i)
    {
        ASSERT_NEAR (output.left[i], expected.left[i], 1.0e-5f) << "frame " << i;
        ASSERT_NEAR (output.right[i], expected.right[i], 1.0e-5f) << "frame " << i;
    }
}

TEST (MultibandCompressor, ReadingOneBandsMeterClearsOnlyThatBand)
{
    Stage stage;
    setEveryAmount (stage, 1.0f);
    setEveryBand (stage, Stage::thresholdSetting, -40.0f);
    processAccepted (stage, noise (4410, 0.9f, 5));

    // The first read returns the reduction held since the last one and the second finds it
    // cleared. The other bands are read only afterwards, so they would show 0 if this read had
    // cleared them too.
    EXPECT_GT (stage.readMeter (2), 0.0f);
    EXPECT_EQ (stage.readMeter (2), 0.0f);
    for (const int band : { 0, 1, 3 })
    {
        EXPECT_GT (stage.readMeter (band), 0.0f) << "band " << band + 1;
        EXPECT_EQ (stage.readMeter (band), 0.0f) << "band " << band + 1;
    }
}

TEST (MultibandCompressor, OnlyANewRateResetsTheMeters)
{
    Stage stage;
    setEveryAmount (stage, 1.0f);
    setEveryBand (stage, Stage::thresholdSetting, -40.0f);
    processAccepted (stage, noise (4410, 0.9f, 6));

    // This is the rate the stage already runs at, so the call must not touch the meters.
    stage.setSampleRate (44100.0f);
    EXPECT_GT (stage.readMeter (0), 0.0f);
    // The read above emptied the meter. It has to be filled again, or the 0 after the change to
    // 48000 Hz would prove nothing.
    processAccepted (stage, noise (4410, 0.9f, 6));
    stage.setSampleRate (48000.0f);
    EXPECT_EQ (stage.readMeter (0), 0.0f);
}

namespace
{
    struct FrequenciesCase
    {
        float f1, f2, f3;
    };

    std::ostream& operator<< (std::ostream& out, const FrequenciesCase& c)
    {
        return out << c.f1 << ", " << c.f2 << ", " << c.f3 << " Hz";
    }
}

class MultibandCompensationTest : public testing::TestWithParam<FrequenciesCase> {};

// Input and reference are compared at the same frame, so this path must add no delay, unlike
// process. Full amounts must not alter it either.
TEST_P (MultibandCompensationTest, CompensationIsTheBandSumOfTheCrossover)
{
    const auto c = GetParam();
    Stage stage;
    setCrossovers (stage, c.f1, c.f2, c.f3);
    stage.setBypassed (true); // changes nothing on this path
    setEveryAmount (stage, 1.0f);
    const float f1 = applied (Stage::crossover1Index, c.f1);
    const float f2 = applied (Stage::crossover2Index, c.f2);
    const float f3 = applied (Stage::crossover3Index, c.f3);
    auto left = referenceCrossover (44100.0f, f1, f2, f3);
    auto right = referenceCrossover (44100.0f, f1, f2, f3);

    const auto input = noise (4410, 0.9f, 7);
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        float frame[2] = { input.left[i], input.right[i] };
        ASSERT_TRUE (stage.processCompensation (frame, 2));
        ASSERT_EQ (frame[0], left.bandSum (input.left[i])) << "frame " << i;
        ASSERT_EQ (frame[1], right.bandSum (input.right[i])) << "frame " << i;
    }
}

// The stage has to accept frequencies that are out of order or equal, and both sides receive them
// in the order given. The second case uses both ends of the range, 20 and 10000 Hz.
INSTANTIATE_TEST_SUITE_P (OrderedAndUnordered, MultibandCompensationTest, testing::Values (
    FrequenciesCase { 180.0f, 1000.0f, 6000.0f },
    FrequenciesCase { 20.0f, 500.0f, 10000.0f },
    FrequenciesCase { 6000.0f, 180.0f, 1000.0f },
    FrequenciesCase { 2000.0f, 2000.0f, 2000.0f }));

TEST (MultibandCompressor, MonoCompensationUsesTheFirstNetworkOnly)
{
    Stage stage;
    auto first = referenceCrossover (44100.0f, 180.0f, 1000.0f, 6000.0f);
    auto second = referenceCrossover (44100.0f, 180.0f, 1000.0f, 6000.0f);
    const auto input = noise (2205, 0.9f, 8);

    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // The 123 is a marker in the second slot: a one-channel call must neither read it into the
        // result nor overwrite it.
        float frame[2] = { input.left[i], 123.0f };
        ASSERT_TRUE (stage.processCompensation (frame, 1));
        ASSERT_EQ (frame[0], first.bandSum (input.left[i])) << "frame " << i;
        ASSERT_EQ (frame[1], 123.0f) << "frame " << i;
    }
    // The second network has not moved: it starts from rest with the first stereo frame.
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // Only the second channel is checked. The first network has already run through the mono
        // loop, so its output no longer starts from rest.
        float frame[2] = { input.left[i], input.right[i] };
        stage.processCompensation (frame, 2);
        ASSERT_EQ (frame[1], second.bandSum (input.right[i])) << "frame " << i;
    }
}

TEST (MultibandCompressor, SettingCrossover2KeepsBothPathsSplittingAlike)
{
    Stage stage;
    setRealParameter (stage, Stage::crossover2Index, 2500.0f);

    const auto expected = referenceCrossover (44100.0f, 180.0f, applied (Stage::crossover2Index, 2500.0f), 6000.0f);
    // Covers both channels of both paths. If one network missed the new frequency, the channels or
    // the two paths would no longer split alike.
    for (FourBandCrossover* network : MultibandCompressorProbe::networks (stage))
    {
        for (std::size_t s = 0; s < network->sections.size(); ++s)
        {
            const auto& section = network->sections[s];
            const auto& reference = expected.sections[s];
            EXPECT_EQ (section.type, reference.type) << "section " << s;
            for (std::size_t i = 0; i < 2; ++i)
            {
                EXPECT_EQ (section.lowBiquads[i].lowPassFrequency, reference.lowBiquads[i].lowPassFrequency);
                EXPECT_EQ (section.lowBiquads[i].b0, reference.lowBiquads[i].b0) << "section " << s;
                EXPECT_EQ (section.lowBiquads[i].a1, reference.lowBiquads[i].a1) << "section " << s;
                EXPECT_EQ (section.highBiquads[i].highPassFrequency, reference.highBiquads[i].highPassFrequency);
                EXPECT_EQ (section.highBiquads[i].b0, reference.highBiquads[i].b0) << "section " << s;
                EXPECT_EQ (section.highBiquads[i].a1, reference.highBiquads[i].a1) << "section " << s;
            }
        }
    }

    // With nothing compressed the main path is the compensation path delayed by the latency.
    const int latency = stage.getLatencySamples();
    const auto input = noise (4410, 0.5f, 9);
    std::vector<float> processed, compensated;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // Both calls work in place, so each path gets its own copy of the input frame.
        float frame[2] = { input.left[i], input.right[i] };
        float other[2] = { input.left[i], input.right[i] };
        stage.process (frame, 2);
        stage.processCompensation (other, 2);
        processed.push_back (frame[1]);
        compensated.push_back (other[1]);
    }
    // The amounts are still 0, so the main path has unity gain and differs only by its delay:
    // input frame 0 appears in processed at frame 441.
    for (std::size_t i = 0; i + latency < input.size(); ++i)
        ASSERT_EQ (processed[i + latency], compensated[i]) << "frame " << i;
}

TEST (MultibandCompressor, OnlyAMovedCrossoverRedesignsAndOnlyItsBiquads)
{
    Stage stage;
    const auto networks = MultibandCompressorProbe::networks (stage);
    // Plants a marker value in a coefficient that a redesign overwrites. A marker still there
    // later shows that the biquad was left alone. No audio may run through these networks
    // afterwards.
    for (FourBandCrossover* network : networks)
        forEachDesignedBiquad (*network, [] (std::size_t, ButterworthBiquad& biquad) { biquad.b0 = untouched; });

    // Everything but a moved frequency leaves the designs alone.
    setRealParameter (stage, Stage::crossover2Index, 1000.0f);
    // Moves all 32 band parameters to 0.75 of their range. None of them bears on the crossover
    // frequencies.
    for (int band = 0; band < numBands; ++band)
        for (int setting = 0; setting < Stage::numBandSettings; ++setting)
            stage.setParameter (Stage::parameterIndex (band, Stage::BandSetting (setting)), 0.75f);
    setEveryAmount (stage, 1.0f);
    stage.setBypassed (true);
    stage.setSampleRate (44100.0f);
    for (FourBandCrossover* network : networks)
        forEachDesignedBiquad (*network, [] (std::size_t s, ButterworthBiquad& biquad) {
            EXPECT_EQ (biquad.b0, untouched) << "section " << s;
        });

    setRealParameter (stage, Stage::crossover2Index, 2500.0f);
    for (FourBandCrossover* network : networks)
        forEachDesignedBiquad (*network, [] (std::size_t s, ButterworthBiquad& biquad) {
            // These sections hold the biquads designed for the second frequency. The check works
            // both ways: section 1 must have lost its marker, while section 0 must still have it.
            const bool atF2 = s == 1 || s == 4 || s == 6;
            EXPECT_EQ (biquad.b0 == untouched, ! atF2) << "section " << s;
        });
}

TEST (MultibandCompressor, SwitchingAutoreleaseOffBringsBackTheSetRelease)
{
    Stage switched;
    Stage never;
    for (Stage* stage : { &switched, &never })
    {
        setEveryAmount (*stage, 1.0f);
        setEveryBand (*stage, Stage::thresholdSetting, -30.0f);
        setEveryBand (*stage, Stage::releaseSetting, 0.3f);
    }
    // While on, the automatic release replaces the set one; silence keeps both envelopes at rest.
    setEveryBand (switched, Stage::autoreleaseSetting, 1.0f);
    // Gives the automatic release 441 frames in which to act, with no level that could pull the
    // two envelopes apart. Any later difference must then come from the release that is in force
    // after switching off.
    const auto silence = constant (441, 0.0f);
    processAccepted (switched, silence);
    processAccepted (never, silence);
    setEveryBand (switched, Stage::autoreleaseSetting, 0.0f);

    auto burstThenQuiet = noise (22050, 0.9f, 11);
    // At 0.01, or -40 dB, this lies below the -30 dB threshold, so after the loud burst the gain
    // recovers at the speed of the release. A wrong release time would show here.
    const auto quiet = noise (22050, 0.01f, 12);
    burstThenQuiet.append (quiet);
    expectEqualSignals (processAccepted (switched, burstThenQuiet), processAccepted (never, burstThenQuiet));
}

TEST (MultibandCompressor, MonoFrameIsProcessedAsAnEqualPairAndWritesChannelZeroOnly)
{
    Stage mono;
    Stage stereo;
    for (Stage* stage : { &mono, &stereo })
    {
        setEveryAmount (*stage, 1.0f);
        setEveryBand (*stage, Stage::thresholdSetting, -30.0f);
    }
    const auto input = noise (4410, 0.9f, 13);
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        float monoFrame[2] = { input.left[i], 123.0f };
        // The twin gets the same sample on both channels, which is what a mono frame has to amount
        // to, in the output and in the meters.
        float stereoFrame[2] = { input.left[i], input.left[i] };
        ASSERT_TRUE (mono.process (monoFrame, 1));
        stereo.process (stereoFrame, 2);
        ASSERT_EQ (monoFrame[0], stereoFrame[0]) << "frame " << i;
        ASSERT_EQ (monoFrame[1], 123.0f) << "frame " << i;
    }
    for (int band = 0; band < numBands; ++band)
        EXPECT_EQ (mono.readMeter (band), stereo.readMeter (band)) << "band " << band + 1;
}

TEST (MultibandCompressor, ThreeChannelsAreRefusedWithTheFrameUntouched)
{
    Stage stage;
    // Three different values, so that a swapped, cleared or partly processed frame would be
    // noticed.
    float frame[3] = { 0.5f, -0.25f, 0.125f };
    EXPECT_FALSE (stage.process (frame, 3));
    EXPECT_FALSE (stage.processCompensation (frame, 3));
    EXPECT_EQ (frame[0], 0.5f);
    EXPECT_EQ (frame[1], -0.25f);
    EXPECT_EQ (frame[2], 0.125f);
}

TEST (MultibandCompressor, LoadingItsOwnDataBackChangesNothing)
{
    Stage loaded;
    Stage untouchedTwin;
    // Both stages get equal settings, so the twin shows how the loaded stage would have gone on
    // without the load.
    setSameRandomParameters (loaded, untouchedTwin, 14);
    setEveryAmount (loaded, 0.8f);
    setEveryAmount (untouchedTwin, 0.8f);
    const auto input = noise (4410, 0.9f, 15);
    // Brings filters, envelopes and delays into motion before the load. The final comparison then
    // fails if loading resets any state that affects the sound.
    processAccepted (loaded, input);
    processAccepted (untouchedTwin, input);

    int numBytes = 0;
    const float* data = loaded.getData (numBytes);
    // 35 parameters of four bytes each. The amounts are not part of the data.
    EXPECT_EQ (numBytes, 140);
    loaded.loadData (data, numBytes);

    for (int i = 0; i < Stage::numParameters; ++i)
    {
        // The block is read again after the load, so it has to stay valid and keep its values. It
        // holds the normalised parameters in index order.
        EXPECT_EQ (data[i], untouchedTwin.getParameter (i)) << "parameter " << i;
        EXPECT_EQ (loaded.getParameter (i), untouchedTwin.getParameter (i)) << "parameter " << i;
    }
    expectEqualSignals (processAccepted (loaded, input), processAccepted (untouchedTwin, input));
}
