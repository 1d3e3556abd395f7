// Rules that the compressor and the limiter share, checked over both classes.

#include "Compressor.h"
#include "Limiter.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace StageTestSupport;

namespace
{
    struct DynamicsStageCase
    {
        std::string name;
        /** A stage set up so that loud input is reduced. */
        std::function<std::unique_ptr<DSPModule>()> make;
        // Latencies are in samples: 441 and 480 are both 10 ms at their rates, 144 is 3 ms at 48
        // kHz, and 133 is the 132.3 samples of 3 ms at 44.1 kHz rounded up.
        int latencyAt44100, latencyAt48000;
        int dataBytes;
    };

    std::ostream& operator<< (std::ostream& out, const DynamicsStageCase& c)
    {
        return out << c.name;
    }

    // The noise in these tests peaks at 3 or 4, the latter about +12 dB, far above the threshold
    // of -20 dB, so the compressor has plenty to reduce.
    std::unique_ptr<DSPModule> makeCompressing()
    {
        auto compressor = std::make_unique<Compressor>();
        compressor->setAmount (0, 1.0f);
        setRealParameter (*compressor, Compressor::thresholdIndex, -20.0f);
        setRealParameter (*compressor, Compressor::ratioIndex, 4.0f);
        setRealParameter (*compressor, Compressor::autoreleaseIndex, 1.0f);
        return compressor;
    }

    std::unique_ptr<DSPModule> makeLimiting()
    {
        return std::make_unique<Limiter>();
    }

    /** Loud noise, then a quiet tail in which the stage is still releasing. */
    StereoSignal loudThenQuiet()
    {
        auto signal = noise (22050, 4.0f, 1);
        signal.append (constant (22050, 0.001f));
        return signal;
    }

    // Frame 23050 is 1000 frames into the quiet part, about 23 ms at 44.1 kHz, while the gain is
    // still on its way back. An action that disturbs the release shows from there on; after a full
    // release it could go unnoticed.
    constexpr std::size_t releasingFrame = 22050 + 1000;

    /** Output of a stage that receives action part-way through the release of loudThenQuiet. */
    StereoSignal processWithActionWhileReleasing (DSPModule& stage, const std::function<void (DSPModule&)>& action)
    {
        const auto input = loudThenQuiet();
        StereoSignal output = input;
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            if (i == releasingFrame)
                action (stage);
            float frame[2] = { input.left[i], input.right[i] };
            stage.process (frame, 2);
            output.left[i] = frame[0];
            output.right[i] = frame[1];
        }
        return output;
    }
}

class DynamicsStageTest : public testing::TestWithParam<DynamicsStageCase> {};

TEST_P (DynamicsStageTest, MonoFrameIsProcessedAsAnEqualPairAndWritesChannelZeroOnly)
{
    auto mono = GetParam().make();
    auto stereo = GetParam().make();
    const auto input = noise (4410, 3.0f, 2);
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // The 123 is a guard: the frame has room for a second channel, but a mono call must not
        // write there.
        float monoFrame[2] = { input.left[i], 123.0f };
        float stereoFrame[2] = { input.left[i], input.left[i] };
        ASSERT_TRUE (mono->process (monoFrame, 1));
        stereo->process (stereoFrame, 2);
        ASSERT_EQ (monoFrame[0], stereoFrame[0]) << "frame " << i;
        ASSERT_EQ (monoFrame[1], 123.0f) << "frame " << i;
    }
}

TEST_P (DynamicsStageTest, ThreeChannelsAreRefusedWithTheFrameUntouched)
{
    auto stage = GetParam().make();
    float frame[3] = { 2.0f, -3.0f, 4.0f };
    EXPECT_FALSE (stage->process (frame, 3));
    EXPECT_FALSE (stage->processCompensation (frame, 3));
    EXPECT_EQ (frame[0], 2.0f);
    EXPECT_EQ (frame[1], -3.0f);
    EXPECT_EQ (frame[2], 4.0f);
}

TEST_P (DynamicsStageTest, CompensationLeavesTheFrameAsItIs)
{
    auto stage = GetParam().make();
    float frame[2] = { 2.0f, -3.0f };
    // The samples come back at once, not delayed by the latency that the stage reports.
    EXPECT_TRUE (stage->processCompensation (frame, 2));
    EXPECT_TRUE (stage->processCompensation (frame, 1));
    EXPECT_EQ (frame[0], 2.0f);
    EXPECT_EQ (frame[1], -3.0f);
}

TEST_P (DynamicsStageTest, LatencyDependsOnTheSampleRateOnly)
{
    auto stage = GetParam().make();
    EXPECT_EQ (stage->getLatencySamples(), GetParam().latencyAt44100);

    stage->setBypassed (true);
    // Moving every parameter to 1 here and to 0 further down includes the lookahead, so a latency
    // that followed it would change in one of the two passes.
    for (int i = 0; i < stage->getNumParameters(); ++i)
        stage->setParameter (i, 1.0f);
    for (int i = 0; i < stage->getNumAmounts(); ++i)
        stage->setAmount (i, 0.5f);
    EXPECT_EQ (stage->getLatencySamples(), GetParam().latencyAt44100) << "bypass, lookahead and amounts change nothing";

    stage->setSampleRate (48000.0f);
    EXPECT_EQ (stage->getLatencySamples(), GetParam().latencyAt48000);
    stage->setBypassed (false);
    for (int i = 0; i < stage->getNumParameters(); ++i)
        stage->setParameter (i, 0.0f);
    EXPECT_EQ (stage->getLatencySamples(), GetParam().latencyAt48000);
}

TEST_P (DynamicsStageTest, OnlyANewSampleRateClearsTheMeter)
{
    auto stage = GetParam().make();
    processStereo (*stage, noise (4410, 4.0f, 6));
    stage->setSampleRate (44100.0f);
    EXPECT_GT (stage->readMeter (0), 0.0f) << "the rate in force resets nothing";

    // The meter is filled again before the new rate, because the read above may already have
    // emptied it. Otherwise the 0 at the end would prove nothing about the rate change.
    processStereo (*stage, noise (4410, 4.0f, 7));
    stage->setSampleRate (96000.0f);
    EXPECT_EQ (stage->readMeter (0), 0.0f);
}

TEST_P (DynamicsStageTest, BypassedStagePassesInputDelayedByItsLatency)
{
    auto stage = GetParam().make();
    processStereo (*stage, noise (22050, 4.0f, 3));
    EXPECT_GT (stage->readMeter (0), 0.0f) << "the stage was working before the bypass";

    stage->setBypassed (true);
    // Six seconds under bypass let the gain reduction left from the loud noise fade out, so that
    // the tail passes at exactly unit gain.
    auto input = noise (6 * 44100, 4.0f, 4);
    const auto released = input.size();
    processStereo (*stage, input);
    // The result is dropped on purpose: this read takes what the meter gathered during the
    // release, so the last check sees the tail alone.
    stage->readMeter (0);

    const auto tail = noise (2000, 4.0f, 5);
    const auto output = processStereo (*stage, tail);
    input.append (tail);
    const auto latency = static_cast<std::size_t> (stage->getLatencySamples());
    for (std::size_t i = 0; i < tail.size(); ++i)
    {
        // The input now holds the long noise and then the tail, so the index can point back before
        // the tail: the compressor's first tail frame must equal input frame 264600 - 441 =
        // 264159.
        ASSERT_EQ (output.left[i], input.left[released + i - latency]) << "frame " << i;
        ASSERT_EQ (output.right[i], input.right[released + i - latency]) << "frame " << i;
    }
    EXPECT_EQ (stage->readMeter (0), 0.0f) << "a bypassed stage reports nothing";
}

TEST_P (DynamicsStageTest, SettingStoredValuesAgainAppliesNothing)
{
    auto reference = GetParam().make();
    auto stage = GetParam().make();
    // The reference goes through the same helper with an empty action, so the outputs can differ
    // only through the setters called in mid-release.
    const auto unchanged = processWithActionWhileReleasing (*reference, [] (DSPModule&) {});
    const auto output = processWithActionWhileReleasing (*stage, [] (DSPModule& s) {
        for (int i = 0; i < s.getNumParameters(); ++i)
            s.setParameter (i, s.getParameter (i));
        for (int i = 0; i < s.getNumAmounts(); ++i)
            s.setAmount (i, s.getAmount (i));
        s.setBypassed (s.isBypassed());
    });
    EXPECT_EQ (output.left, unchanged.left);
    EXPECT_EQ (output.right, unchanged.right);
}

TEST_P (DynamicsStageTest, LoadingItsOwnDataChangesNothing)
{
    auto reference = GetParam().make();
    auto stage = GetParam().make();
    int numBytes = 0;
    stage->getData (numBytes);
    EXPECT_EQ (numBytes, GetParam().dataBytes);

    const auto unchanged = processWithActionWhileReleasing (*reference, [] (DSPModule&) {});
    const auto output = processWithActionWhileReleasing (*stage, [] (DSPModule& s) {
        int size = 0;
        const float* data = s.getData (size);
        // The stage gets its own parameters back in mid-release, and the load must leave the
        // running gain and the delayed samples as they are.
        s.loadData (data, size);
    });
    EXPECT_EQ (output.left, unchanged.left);
    EXPECT_EQ (output.right, unchanged.right);
}

// A stage added here needs a make function whose result reduces noise with a peak of 4, or the
// checks for a meter above 0 fail.
INSTANTIATE_TEST_SUITE_P (Stages, DynamicsStageTest, testing::Values (
    DynamicsStageCase { "Compressor", makeCompressing, 441, 480, 32 },
    DynamicsStageCase { "Limiter", makeLimiting, 133, 144, 8 }),
    [] (const testing::TestParamInfo<DynamicsStageCase>& stageCase) { return stageCase.param.name; });
