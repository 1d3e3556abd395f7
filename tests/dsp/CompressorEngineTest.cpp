/*
 * Exercises the compressor engine at the level of single functions and single frames. A level goes
 * through a gain curve in decibels, an envelope smooths the resulting reduction, and the gain is
 * applied to audio that has passed through delays. The audio delay equals the maximum lookahead,
 * and the detector is delayed by whatever part of that maximum the lookahead does not use. Times
 * are given in seconds and turned into sample counts or coefficients for the current rate. Many
 * tests read the engine's fields directly, because the audio would show these values only
 * indirectly.
 */
#include "CompressorEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // The engine comes from compressorEngineCreate and has to go back through
    // compressorEngineFree. The deleter does that on every way out of a test, including the early
    // return of a failed ASSERT.
    struct EngineDeleter { void operator() (CompressorEngine* engine) const { compressorEngineFree (engine); } };
    using EnginePtr = std::unique_ptr<CompressorEngine, EngineDeleter>;

    // Lookahead, attack and release are in seconds; threshold, knee and makeup are in decibels.
    // With the defaults a level up to full scale is not reduced, so a test sets only what it is
    // about.
    EnginePtr makeEngine (int sampleRate, float maxLookahead, float lookahead, float ratio = 2.0f, float threshold = 0.0f,
                          float knee = 0.0f, float attack = 0.05f, float release = 0.15f, float makeup = 0.0f)
    {
        EnginePtr engine (compressorEngineCreate());
        compressorEngineInit (engine.get(), sampleRate, maxLookahead, lookahead, ratio, threshold, knee, attack, release, makeup);
        return engine;
    }

    float decibelsToLevel (float decibels) { return std::pow (10.0f, decibels / 20.0f); }
}

namespace
{
    struct CurveCase
    {
        float ratio, thresholdDb, kneeDb, levelDb, expectedGainChangeDb;
    };

    std::ostream& operator<< (std::ostream& out, const CurveCase& c)
    {
        // The largest float serves as an infinite ratio and is printed as a word instead of a
        // 39-digit magnitude.
        if (c.ratio == std::numeric_limits<float>::max())
            out << "limiter";
        else
            out << "ratio " << c.ratio;
        return out << ", threshold " << c.thresholdDb << " dB, knee " << c.kneeDb << " dB, level " << c.levelDb << " dB";
    }
}

class CompressorCurveTest : public testing::TestWithParam<CurveCase> {};

TEST_P (CompressorCurveTest, GainChangeFollowsTheSoftKneeCurve)
{
    const auto c = GetParam();
    const CompressorCurve curve { c.ratio, c.thresholdDb, c.kneeDb };
    // The level goes in as a linear amplitude and the gain change comes out in decibels, negative
    // for a reduction.
    EXPECT_NEAR (compressorEngineGain (curve, decibelsToLevel (c.levelDb)), c.expectedGainChangeDb, 1.0e-4f);
}

// Above the knee the change is (1 / ratio - 1) x overshoot. Inside a knee of width W it is (1 /
// ratio - 1) x (overshoot + W / 2)^2 / (2 W): at the threshold with W = 10 and 2:1 that is -0.5 x
// 25 / 20 = -0.625 dB. At the top it is -0.5 x 100 / 20 = -2.5 dB, the same as the line gives for
// 5 dB.
INSTANTIATE_TEST_SUITE_P (Curve, CompressorCurveTest, testing::Values (
    CurveCase { 2.0f, -20.0f, 0.0f, -10.0f, -5.0f },      // hard knee, above threshold
    CurveCase { 2.0f, -20.0f, 0.0f, -20.0f, 0.0f },       // hard knee, at threshold
    CurveCase { 2.0f, -20.0f, 0.0f, -30.0f, 0.0f },       // hard knee, below threshold
    CurveCase { 2.0f, -20.0f, 10.0f, -20.0f, -0.625f },   // centre of a 10 dB knee
    CurveCase { 2.0f, -20.0f, 10.0f, -25.5f, 0.0f },      // below the knee
    CurveCase { 2.0f, -20.0f, 10.0f, -15.0f, -2.5f },     // top of the knee joins the line
    CurveCase { 4.0f, -20.0f, 10.0f, -10.0f, -7.5f },     // above the knee
    CurveCase { std::numeric_limits<float>::max(), -2.0f, 0.0f, 4.0f, -6.0f })); // limiter: nothing above threshold

TEST (CompressorEngine, QuietLevelShortcutNeverChangesTheCurve)
{
    auto engine = makeEngine (44100, 0.0f, 0.0f, 3.0f, -20.0f, 6.0f);
    for (const float knee : { 0.0f, 6.0f, 18.0f })
    {
        // The shortcut must follow the knee. A 6 dB knee starts at -23 dB and an 18 dB knee at -29
        // dB, so a stale limit would return no change for levels between them.
        compressorEngineSetKnee (engine.get(), knee);
        const CompressorCurve exact { 3.0f, -20.0f, knee }; // no shortcut
        for (float levelDb = -60.0f; levelDb < 0.0f; levelDb += 0.001f)
        {
            const float level = decibelsToLevel (levelDb);
            // ASSERT stops at the first mismatch; each knee is swept over about 60,000 levels, and
            // EXPECT could report thousands of failures.
            ASSERT_EQ (compressorEngineGain (engine->detector.curve, level), compressorEngineGain (exact, level))
                << "knee " << knee << ", level " << levelDb << " dB";
        }
    }
}

TEST (CompressorEngine, LevelZeroGivesNoGainChange)
{
    // The logarithm of zero is minus infinity, which must end as no change and not as NaN.
    EXPECT_EQ (compressorEngineGain ({ 4.0f, -60.0f, 0.0f }, 0.0f), 0.0f);

    auto engine = makeEngine (44100, 0.0f, 0.0f);
    const auto detection = compressorEngineDetect (engine->detector, 0.0f);
    EXPECT_EQ (detection.gain, 1.0f);
    EXPECT_EQ (detection.reductionDb, 0.0f);
}

TEST (CompressorEngine, SamplesOfATimeAreComputedInSinglePrecision)
{
    EXPECT_EQ (samplesOfTime (44100, 0.01f), 441);
    // 132.3 samples become 133, so a part of a sample counts as a whole one.
    EXPECT_EQ (samplesOfTime (44100, 0.003f), 133);
    EXPECT_EQ (samplesOfTime (48000, 0.01f), 480);
    // 0.003f is slightly above 0.003, so a double product would be just over 144 and round up to
    // 145. In single precision the product is exactly 144.
    EXPECT_EQ (samplesOfTime (48000, 0.003f), 144);
    EXPECT_EQ (samplesOfTime (44100, -0.5f), 0);
}

TEST (CompressorEngine, LookaheadIsClampedToTheMaximum)
{
    auto engine = makeEngine (44100, 0.01f, 0.02f);
    // The requested 0.02 s would be 882 samples and is held at the 441 of the maximum. The
    // detector then needs no delay: 441 - 441 = 0.
    EXPECT_EQ (engine->maxLookaheadSamples, 441);
    EXPECT_EQ (engine->lookaheadSamples, 441);
    EXPECT_EQ (engine->detectorDelay->delay, 0);

    compressorEngineSetLookahead (engine.get(), 0.0f);
    EXPECT_EQ (engine->lookaheadSamples, 0);
    EXPECT_EQ (engine->detectorDelay->delay, 441);
    EXPECT_EQ (engine->leftDelay->delay, 441) << "the latency never depends on the lookahead";
}

TEST (CompressorEngine, MaximumLookaheadIsHeldBelowTheDelayCapacity)
{
    auto engine = makeEngine (192000, 0.5f, 0.5f);
    // 0.5 s at 192 kHz would be 96000 samples, far more than the delays can hold.
    EXPECT_EQ (engine->maxLookaheadSamples, 9999);
    EXPECT_EQ (engine->leftDelay->delay, 9999);

    compressorEngineSetSampleRate (engine.get(), 8000);
    // The count is worked out again from the 0.5 s asked for. Scaling the limited 9999 samples to
    // the new rate would give far fewer than 4000.
    EXPECT_EQ (engine->maxLookaheadSamples, 4000);
    EXPECT_EQ (engine->lookaheadSamples, 4000);
}

TEST (CompressorEngine, ImpulseComesOutAfterTheMaximumLookahead)
{
    auto engine = makeEngine (44100, 0.003f, 0.003f, 2.0f, 0.0f);
    float meter = 0.0f;
    // -1 means that nothing has come out yet, so the loop notices a second output and the last
    // check notices a missing one.
    int outputFrame = -1;
    for (int frame = 0; frame < 300; ++frame)
    {
        // The frame is processed in place: left and right go in as input and hold the output
        // afterwards.
        float left = frame == 0 ? 0.5f : 0.0f;
        float right = left;
        compressorEngineProcessFrame (engine.get(), left, right, false, meter);
        if (left != 0.0f)
        {
            EXPECT_EQ (outputFrame, -1) << "only one sample may come out";
            outputFrame = frame;
            EXPECT_FLOAT_EQ (left, 0.5f);
            EXPECT_FLOAT_EQ (right, 0.5f);
        }
    }
    EXPECT_EQ (outputFrame, 133);
}

TEST (CompressorEngine, ZeroTimesSmoothInstantly)
{
    auto engine = makeEngine (44100, 0.0f, 0.0f, 2.0f, -20.0f, 0.0f, 0.0f, 0.0f);
    // A coefficient of 1 moves the envelope all the way to its target in one step.
    EXPECT_EQ (engine->detector.envelope.attackCoef, 1.0f);
    EXPECT_EQ (engine->detector.envelope.releaseCoef, 1.0f);

    // 10 dB above the threshold at 2:1 gives 5 dB, reached on the first call; the quiet level
    // after it releases just as fast.
    auto detection = compressorEngineDetect (engine->detector, decibelsToLevel (-10.0f));
    EXPECT_NEAR (detection.reductionDb, 5.0f, 1.0e-4f);
    detection = compressorEngineDetect (engine->detector, decibelsToLevel (-40.0f));
    EXPECT_EQ (detection.reductionDb, 0.0f);
}

TEST (CompressorEngine, MakeupRaisesTheGain)
{
    auto engine = makeEngine (44100, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 6.0f);
    // A level of 0.1 is -20 dB, far below the 0 dB threshold, so the gain is the makeup alone.
    EXPECT_NEAR (compressorEngineDetect (engine->detector, 0.1f).gain, decibelsToLevel (6.0f), 1.0e-6f);
}

TEST (CompressorEngine, ResetKeepsAReductionInProgress)
{
    auto engine = makeEngine (44100, 0.01f, 0.01f, 4.0f, -20.0f, 0.0f, 0.001f, 0.5f);
    float meter = 0.0f;
    // 0.1 s is a hundred attack times. The input is about 14 dB above the threshold, so the
    // reduction settles near 10.5 dB.
    for (int frame = 0; frame < 4410; ++frame)
    {
        float left = 0.5f, right = 0.5f;
        compressorEngineProcessFrame (engine.get(), left, right, false, meter);
    }
    const float stateBefore = engine->detector.envelope.state;
    ASSERT_GT (stateBefore, 1.0f);

    compressorEngineReset (engine.get());
    EXPECT_EQ (engine->detector.envelope.state, stateBefore);

    // With silence going in, sound could come out only from samples left in the delays.
    float left = 0.0f, right = 0.0f;
    compressorEngineProcessFrame (engine.get(), left, right, false, meter);
    EXPECT_EQ (left, 0.0f) << "the audio delays were cleared";
    EXPECT_GT (meter, 0.5f) << "the reduction is still there";
}

TEST (CompressorEngine, MeterIsTheFractionOfTheLevelRemoved)
{
    auto engine = makeEngine (44100, 0.0f, 0.0f, 4.0f, -20.0f, 0.0f, 0.0f, 0.0f);
    float left = decibelsToLevel (-8.0f), right = left, meter = 0.0f;
    // The input is 12 dB above the threshold and 4:1 leaves 3 dB of that, so 9 dB go: -8 dB
    // becomes -17 dB and the meter shows about 0.645. Without lookahead or smoothing one frame is
    // enough.
    compressorEngineProcessFrame (engine.get(), left, right, false, meter);
    EXPECT_NEAR (meter, 1.0f - decibelsToLevel (-9.0f), 1.0e-5f);
    EXPECT_NEAR (left, decibelsToLevel (-17.0f), 1.0e-5f);
}

TEST (CompressorEngine, AutoreleaseReplacesTheReleaseFromTheNextFrame)
{
    auto engine = makeEngine (44100, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.05f, 0.15f);
    const float storedCoef = engine->detector.envelope.releaseCoef;
    float left = 0.1f, right = 0.1f, meter = 0.0f;
    compressorEngineProcessFrame (engine.get(), left, right, true, meter);
    // The frame writes to the stored release itself, rather than choosing another coefficient for
    // that frame alone.
    EXPECT_EQ (engine->detector.envelope.releaseSeconds, CompressorEngine::autoReleaseSeconds);
    EXPECT_NE (engine->detector.envelope.releaseCoef, storedCoef);
    EXPECT_EQ (engine->detector.envelope.releaseCoef, timeCoefficient (44100, CompressorEngine::autoReleaseSeconds));
}

TEST (CompressorEngine, RateChangeKeepsTheEnvelopeAndRecomputesTheCoefficients)
{
    auto engine = makeEngine (44100, 0.01f, 0.005f, 2.0f, 0.0f, 0.0f, 0.05f, 0.15f);
    // Planted by hand, so the value cannot be mistaken for one the engine worked out.
    engine->detector.envelope.state = 9.0f;
    compressorEngineSetSampleRate (engine.get(), 96000);
    EXPECT_EQ (engine->maxLookaheadSamples, 960);
    EXPECT_EQ (engine->lookaheadSamples, 480);
    // 960 samples of maximum less 480 of lookahead.
    EXPECT_EQ (engine->detectorDelay->delay, 480);
    EXPECT_EQ (engine->detector.envelope.state, 9.0f);
    EXPECT_EQ (engine->detector.envelope.attackCoef, timeCoefficient (96000, 0.05f));
}
