/*
 * Checks the limiter by its output and its readings: the ceiling under loud bursts, the overshoot
 * meter, the release coefficient, and the exact delay of a quiet signal. The ceiling tests set the
 * threshold and release in real units and let the stage normalise them, then read the threshold
 * back to work out the ceiling. The meter holds its highest overshoot until it is read, so the
 * order of process and readMeter calls matters.
 */
#include "Limiter.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace StageTestSupport;

TEST (Limiter, NewStageHoldsTheNormalisedDefaults)
{
    Limiter limiter;
    for (int i = 0; i < limiter.getNumParameters(); ++i)
        EXPECT_EQ (limiter.getParameter (i), Limiter::parameterSpecs[i].normalisedDefault()) << "parameter " << i;
    // 0.2 s in a range of 0.01 to 0.5 s gives 0.19 / 0.49. The threshold below is -0.05 dB in a
    // range of -48 to 0 dB, which gives 47.95 / 48.
    EXPECT_FLOAT_EQ (limiter.getParameter (Limiter::releaseIndex), 0.19f / 0.49f);
    EXPECT_FLOAT_EQ (limiter.getParameter (Limiter::thresholdIndex), 47.95f / 48.0f);
    EXPECT_FALSE (limiter.isBypassed());
    EXPECT_EQ (limiter.getNumAmounts(), 0);
    EXPECT_EQ (limiter.getParameterSpec (Limiter::thresholdIndex).helpText,
               "Threshold and a real lot of text to test multi line capabilities. Hej hopp skoj ploj.");
}

namespace
{
    struct CeilingCase
    {
        float sampleRate, thresholdDb, releaseSeconds;
    };

    std::ostream& operator<< (std::ostream& out, const CeilingCase& c)
    {
        return out << c.sampleRate << " Hz, threshold " << c.thresholdDb << " dB, release " << c.releaseSeconds << " s";
    }
}

class LimiterCeilingTest : public testing::TestWithParam<CeilingCase> {};

TEST_P (LimiterCeilingTest, NoOutputSampleExceedsTheCeiling)
{
    const auto c = GetParam();
    Limiter limiter;
    limiter.setSampleRate (c.sampleRate);
    setRealParameter (limiter, Limiter::thresholdIndex, c.thresholdDb);
    setRealParameter (limiter, Limiter::releaseIndex, c.releaseSeconds);

    // +20 dB noise in bursts, so the ceiling step both catches and releases.
    const auto frames = static_cast<std::size_t> (c.sampleRate / 10.0f);
    StereoSignal input;
    // Each pass appends a tenth of a second of loud noise and a tenth of quieter noise, two
    // seconds in all at any rate. The 100 added to the seed keeps the quiet noise from repeating a
    // loud burst.
    for (unsigned burst = 0; burst < 10; ++burst)
    {
        input.append (noise (frames, 10.0f, burst));
        input.append (noise (frames, 0.5f, 100 + burst));
    }
    const auto output = processStereo (limiter, input);

    // The ceiling as the stage computes it; its decibel arithmetic in float may overshoot by a few
    // units in the last place of the level in dB, far below a thousandth of a decibel.
    const float ceilingDb = limiter.getParameterSpec (Limiter::thresholdIndex).toReal (
        limiter.getParameter (Limiter::thresholdIndex));
    const float ceiling = decibelsToLevel (ceilingDb);
    const float allowed = decibelsToLevel (ceilingDb + 0.0001f);
    float peak = 0.0f;
    for (std::size_t i = 0; i < output.size(); ++i)
        peak = std::max ({ peak, std::fabs (output.left[i]), std::fabs (output.right[i]) });
    EXPECT_LE (peak, allowed);
    // Without this lower bound a stage that put out silence would pass.
    EXPECT_GT (peak, 0.9f * ceiling) << "the loud bursts reach the ceiling";
}

INSTANTIATE_TEST_SUITE_P (Rates, LimiterCeilingTest, testing::Values (
    CeilingCase { 8000.0f, -0.05f, 0.2f },
    CeilingCase { 44100.0f, -0.05f, 0.2f },
    CeilingCase { 48000.0f, -0.05f, 0.2f },
    CeilingCase { 96000.0f, -0.05f, 0.2f },
    CeilingCase { 192000.0f, -0.05f, 0.2f },
    CeilingCase { 44100.0f, 0.0f, 0.01f },
    CeilingCase { 44100.0f, -12.0f, 0.5f },
    CeilingCase { 8000.0f, -48.0f, 0.01f }));

namespace
{
    struct OvershootCase
    {
        float sample;
        bool bypassed;
        float lowestMeter, highestMeter;
    };

    std::ostream& operator<< (std::ostream& out, const OvershootCase& c)
    {
        return out << "sample " << c.sample << (c.bypassed ? ", bypassed" : "");
    }
}

class LimiterMeterTest : public testing::TestWithParam<OvershootCase> {};

TEST_P (LimiterMeterTest, MeterReportsTheOvershootAboveFullScale)
{
    const auto c = GetParam();
    Limiter limiter;
    limiter.setBypassed (c.bypassed);
    // Runs one silent frame and reads the meter, so what follows is measured from zero.
    processStereo (limiter, constant (1, 0.0f));
    EXPECT_EQ (limiter.readMeter (0), 0.0f);

    float stereo[2] = { c.sample, 0.0f };
    limiter.process (stereo, 2);
    // The same size with the other sign, through the mono path. A meter that added the frames up
    // would read 1.25 and not 0.625, and one that ignored the sign wrongly would differ between
    // the paths.
    float mono[1] = { -c.sample };
    limiter.process (mono, 1);

    // Reading with index 7 also clears what index 0 returns, so both reach the same meter.
    const float meter = limiter.readMeter (7);
    EXPECT_GE (meter, c.lowestMeter);
    EXPECT_LE (meter, c.highestMeter);
    EXPECT_EQ (limiter.readMeter (0), 0.0f) << "the read cleared it";
}

INSTANTIATE_TEST_SUITE_P (Overshoot, LimiterMeterTest, testing::Values (
    OvershootCase { 1.5f, false, 0.625f, 0.625f },   // (1.5^2 - 1) / 2
    OvershootCase { 1.0f, false, 0.0f, 0.0f },       // full scale is no overshoot
    OvershootCase { 0.99f, false, 0.0f, 0.0f },
    OvershootCase { 1.5f, true, 0.0f, 0.0f }));      // bypassed: nothing raises it

namespace
{
    struct ReleaseCoefCase
    {
        float sampleRate, releaseSeconds;
    };

    std::ostream& operator<< (std::ostream& out, const ReleaseCoefCase& c)
    {
        return out << c.sampleRate << " Hz, release " << c.releaseSeconds << " s";
    }
}

class LimiterReleaseTest : public testing::TestWithParam<ReleaseCoefCase> {};

TEST_P (LimiterReleaseTest, CeilingReductionRelaxesToANinthInTheReleaseTime)
{
    const auto c = GetParam();
    Limiter limiter;
    limiter.setSampleRate (c.sampleRate);
    limiter.setRelease (c.releaseSeconds);
    // The reduction is multiplied by the coefficient once per sample and must be down to 1/9 after
    // rate * release samples. At 8000 Hz and 0.01 s that is 80 samples, so exp (-ln 9 / 80), about
    // 0.9729.
    const double expected = std::exp (-std::log (9.0) / (c.sampleRate * c.releaseSeconds));
    // The slowest case, 192000 Hz and 0.5 s, lies only about 2.3e-5 below 1, and 1e-6 is still
    // fine enough to tell it from 1.
    EXPECT_NEAR (limiter.getCeilingReleaseCoef(), expected, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Rates, LimiterReleaseTest, testing::Values (
    ReleaseCoefCase { 44100.0f, 0.2f },   // exp(-ln 9 / 8820), about 0.99975
    ReleaseCoefCase { 48000.0f, 0.2f },
    ReleaseCoefCase { 8000.0f, 0.01f },
    ReleaseCoefCase { 192000.0f, 0.5f }));

TEST (Limiter, NewStageAt44100HasTheDefaultReleaseCoefficient)
{
    Limiter limiter;
    EXPECT_NEAR (limiter.getCeilingReleaseCoef(), std::exp (-std::log (9.0) / 8820.0), 1.0e-6);

    // No release is set here, so the stage has to keep its 0.2 s and apply it to the new rate:
    // 9600 samples in place of 8820.
    limiter.setSampleRate (48000.0f);
    EXPECT_NEAR (limiter.getCeilingReleaseCoef(), std::exp (-std::log (9.0) / 9600.0), 1.0e-6) << "rate changes recompute it";
}

TEST (Limiter, QuietSignalPassesDelayedAndUnchanged)
{
    Limiter limiter;
    // -40 dB is a level of 0.01, far below the default threshold of -0.05 dB, so there is nothing
    // to limit.
    const auto input = noise (4410, decibelsToLevel (-40.0f), 7);
    const auto output = processStereo (limiter, input);
    // The stage delays by 133 frames, about 3 ms at 44100 Hz, so output 133 is input 0 and earlier
    // outputs have no input to compare with. The exact match also means the gain is exactly 1.
    for (std::size_t i = 133; i < input.size(); ++i)
    {
        ASSERT_EQ (output.left[i], input.left[i - 133]) << "frame " << i;
        ASSERT_EQ (output.right[i], input.right[i - 133]) << "frame " << i;
    }
}
