/*
 * Tests the Compressor stage as a host would use it: parameters are set, whole stereo signals are
 * processed and the output or the meter is checked. The COMP amount scales the threshold and
 * makeup between neutral and their set values, and the output comes 441 frames late whether
 * lookahead is used or not. Behaviour that cannot be read from the stage is shown by comparison:
 * two or three stages get the same input and differ in one setting. The stages keep their state
 * between calls, so compared stages must have processed the same history.
 */
#include "Compressor.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace StageTestSupport;

namespace
{
    constexpr std::size_t oneSecond = 44100;
    // 0.01 s at 44.1 kHz, the longest lookahead that takes effect.
    constexpr int latency = 441;

    /** COMP fully on with a hard knee, so the curve alone sets the reduction. */
    void setFullCompression (Compressor& compressor, float thresholdDb, float ratio)
    {
        // Below 1 the amount would move the threshold towards 0 dB, and the figures in the tests
        // would no longer hold.
        compressor.setAmount (0, 1.0f);
        setRealParameter (compressor, Compressor::thresholdIndex, thresholdDb);
        setRealParameter (compressor, Compressor::ratioIndex, ratio);
        setRealParameter (compressor, Compressor::kneeIndex, 0.0f);
    }

    /** A loud burst followed by a quiet tail, so the release shows in the tail. */
    StereoSignal burstThenTail()
    {
        auto signal = constant (oneSecond / 4, 0.9f);
        // 0.05 is -26 dB, under the -20 dB threshold the tests use, so the tail asks for no
        // reduction and its level shows only how fast the earlier one is released.
        signal.append (constant (oneSecond / 2, 0.05f));
        return signal;
    }
}

TEST (Compressor, NewStageHoldsTheNormalisedDefaults)
{
    Compressor compressor;
    for (int i = 0; i < compressor.getNumParameters(); ++i)
        EXPECT_EQ (compressor.getParameter (i), Compressor::parameterSpecs[i].normalisedDefault()) << "parameter " << i;
    // The loop reads its expected values from the same table as the stage would, so this fixed
    // number is what notices a change to the default itself.
    EXPECT_EQ (compressor.getParameter (Compressor::thresholdIndex), 0.72727275f);
    EXPECT_EQ (compressor.getAmount (0), 0.0f);
    EXPECT_FALSE (compressor.isBypassed());
    EXPECT_EQ (compressor.getNumAmounts(), 1);
    EXPECT_EQ (compressor.getAmountSpec (0).name, "COMP");
    EXPECT_EQ (compressor.getAmountSpec (0).helpText, "Compression amount.");
}

namespace
{
    struct SettledGainCase
    {
        float amount, thresholdDb, ratio, kneeDb, makeupDb, inputDb, expectedGainDb;
    };

    std::ostream& operator<< (std::ostream& out, const SettledGainCase& c)
    {
        return out << "COMP " << c.amount << ", threshold " << c.thresholdDb << " dB, ratio " << c.ratio << ", knee "
                   << c.kneeDb << " dB, makeup " << c.makeupDb << " dB, input " << c.inputDb << " dB";
    }
}

class CompressorSettledGainTest : public testing::TestWithParam<SettledGainCase> {};

TEST_P (CompressorSettledGainTest, ConstantInputSettlesAtTheGainOfTheScaledCurve)
{
    const auto c = GetParam();
    Compressor compressor;
    compressor.setAmount (0, c.amount);
    setRealParameter (compressor, Compressor::thresholdIndex, c.thresholdDb);
    setRealParameter (compressor, Compressor::ratioIndex, c.ratio);
    setRealParameter (compressor, Compressor::kneeIndex, c.kneeDb);
    setRealParameter (compressor, Compressor::makeupIndex, c.makeupDb);

    const float input = decibelsToLevel (c.inputDb);
    // Two seconds give the envelope time to settle; only the last sample is compared.
    const auto output = processStereo (compressor, constant (2 * oneSecond, input));
    EXPECT_NEAR (20.0f * std::log10 (output.left.back() / input), c.expectedGainDb, 1.0e-3f);
    EXPECT_EQ (output.right.back(), output.left.back()) << "one gain for both channels";
}

// The ratio is not scaled by the amount: at COMP 0 an input 6 dB over 0 dB still loses 4.5 dB at
// 4:1. The -0.5 dB case shows that the knee is gone, since an 18 dB knee around 0 dB would already
// take off about 1.5 dB there.
INSTANTIATE_TEST_SUITE_P (Curve, CompressorSettledGainTest, testing::Values (
    // 12 dB above a -20 dB threshold at 4:1 leaves 3 dB: 9 dB of reduction.
    SettledGainCase { 1.0f, -20.0f, 4.0f, 0.0f, 0.0f, -8.0f, -9.0f },
    // COMP 0: threshold 0 dBFS, hard knee and no makeup, whatever the settings say.
    SettledGainCase { 0.0f, -20.0f, 4.0f, 18.0f, 24.0f, 6.0f, -4.5f },
    SettledGainCase { 0.0f, -20.0f, 4.0f, 18.0f, 24.0f, -0.5f, 0.0f },
    // Half the amount: threshold -10 dB and makeup 3 dB; 6 dB above at 2:1 takes the makeup back off.
    SettledGainCase { 0.5f, -20.0f, 2.0f, 0.0f, 6.0f, -4.0f, 0.0f }));

TEST (Compressor, LookaheadBeyondTheMaximumActsAsTheMaximum)
{
    // The third stage keeps the default lookahead. It proves that lookahead changes this output at
    // all; without it the equality of the other two would say little.
    Compressor longest, maximum, none;
    for (auto* compressor : { &longest, &maximum, &none })
        setFullCompression (*compressor, -20.0f, 4.0f);
    setRealParameter (longest, Compressor::lookaheadIndex, 0.02f);
    setRealParameter (maximum, Compressor::lookaheadIndex, 0.01f);

    const auto input = burstThenTail();
    const auto fromLongest = processStereo (longest, input);
    EXPECT_EQ (fromLongest.left, processStereo (maximum, input).left);
    EXPECT_NE (fromLongest.left, processStereo (none, input).left);
}

TEST (Compressor, LookaheadLetsTheGainFallBeforeTheLoudPartArrives)
{
    Compressor ahead, notAhead;
    for (auto* compressor : { &ahead, &notAhead })
    {
        setFullCompression (*compressor, -20.0f, 16.0f);
        // A short attack lets the reduction settle well within the 0.01 s of lookahead, which is
        // ten times as long.
        setRealParameter (*compressor, Compressor::attackIndex, 0.001f);
    }
    setRealParameter (ahead, Compressor::lookaheadIndex, 0.01f);

    auto input = constant (1000, 0.0f);
    input.append (constant (1000, 0.5f));
    const auto withLookahead = processStereo (ahead, input);
    const auto withoutLookahead = processStereo (notAhead, input);

    // The step enters at frame 1000 and leaves at frame 1441.
    constexpr std::size_t firstLoud = 1000 + latency;
    for (const auto* output : { &withLookahead, &withoutLookahead })
    {
        EXPECT_EQ (output->left[firstLoud - 1], 0.0f) << "the same latency either way";
        EXPECT_GT (output->left[firstLoud], 0.0f);
    }
    // 0.5 is -6 dB, 14 dB above the threshold, and 16:1 removes 15/16 of that, about 13.1 dB. The
    // step then comes out near -19 dB, below the limit of -18 dB.
    EXPECT_LT (withLookahead.left[firstLoud], decibelsToLevel (-6.0f - 12.0f)) << "already settled near 13 dB of reduction";
    // Here the detector meets the step together with the audio, so the output is still above -9
    // dB.
    EXPECT_GT (withoutLookahead.left[firstLoud], decibelsToLevel (-6.0f - 3.0f)) << "only the first attack step";
}

namespace
{
    struct AutoreleaseCase
    {
        float value;
        bool on;
    };

    std::ostream& operator<< (std::ostream& out, const AutoreleaseCase& c)
    {
        return out << "Autorelease " << c.value;
    }
}

class CompressorAutoreleaseTest : public testing::TestWithParam<AutoreleaseCase> {};

// Whether autorelease is on is told from the sound: if the tail differs from that of a stage left
// at its default, another release time was used.
TEST_P (CompressorAutoreleaseTest, AutoreleaseIsOnOnlyAboveOneHalf)
{
    Compressor reference, compressor;
    for (auto* stage : { &reference, &compressor })
        setFullCompression (*stage, -20.0f, 4.0f);
    setRealParameter (compressor, Compressor::autoreleaseIndex, GetParam().value);

    const auto input = burstThenTail();
    const bool releaseChanged = processStereo (compressor, input).left != processStereo (reference, input).left;
    EXPECT_EQ (releaseChanged, GetParam().on);
}

// One half itself is still off, so the comparison is strict; 0.50001 checks the first side above
// it.
INSTANTIATE_TEST_SUITE_P (Threshold, CompressorAutoreleaseTest, testing::Values (
    AutoreleaseCase { 0.0f, false },
    AutoreleaseCase { 0.5f, false },
    AutoreleaseCase { 0.50001f, true },
    AutoreleaseCase { 1.0f, true }));

TEST (Compressor, SwitchingAutoreleaseOffBringsBackTheSetRelease)
{
    Compressor switched, neverSwitched;
    for (auto* stage : { &switched, &neverSwitched })
        setFullCompression (*stage, -20.0f, 4.0f);

    setRealParameter (switched, Compressor::autoreleaseIndex, 1.0f);
    // Autorelease takes effect while frames are processed, so the stage has to run with it on
    // before switching it off means anything.
    processStereo (switched, constant (100, 0.0f));
    setRealParameter (switched, Compressor::autoreleaseIndex, 0.0f);
    // The other stage gets the same 100 silent frames, so that both have equal history when the
    // outputs are compared.
    processStereo (neverSwitched, constant (100, 0.0f));

    const auto input = burstThenTail();
    EXPECT_EQ (processStereo (switched, input).left, processStereo (neverSwitched, input).left);
}

TEST (Compressor, MeterHoldsTheLargestReductionUntilRead)
{
    Compressor compressor;
    setFullCompression (compressor, -20.0f, 4.0f);

    processStereo (compressor, constant (oneSecond, 0.0f));
    // This read also clears the meter, so the next check starts from zero.
    EXPECT_EQ (compressor.readMeter (0), 0.0f) << "nothing reduced";

    processStereo (compressor, constant (2 * oneSecond, decibelsToLevel (-8.0f)));
    // A further call must not replace the peak held from the one before.
    processStereo (compressor, constant (100, 0.0f));
    // -8 dB is 12 dB over the threshold and loses 9 dB at 4:1, so the meter shows 1 - 0.355, about
    // 0.645.
    EXPECT_NEAR (compressor.readMeter (3), 1.0f - decibelsToLevel (-9.0f), 1.0e-4f) << "any index reads the one meter";
    // Reading empties the meter, so two readers would take values from each other.
    EXPECT_EQ (compressor.readMeter (0), 0.0f) << "the read cleared it";
}
