// The processor's audio chain: latency, path alignment, gain ramps, bypass, block sizes, layouts
// and unusable input.

#include "MasteringAudioProcessor.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace processor_test;

namespace
{
    /** Counts the latency changes the processor announces to its host. */
    struct LatencyListener : juce::AudioProcessorListener
    {
        // The interface declares this callback pure virtual, so it needs a body even though
        // parameter changes play no part in the count.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // The same callback also reports other changes, such as those to programs or parameter
            // information, so only those flagged as latency changes are counted.
            if (details.latencyChanged)
                ++latencyChanges;
        }

        int latencyChanges = 0;
    };

    /** A processor that a test can give a layout the bus rule refuses (input and output apart, or
        more than two channels), as a host might offer one. */
    struct AnyLayoutProcessor : MasteringAudioProcessor
    {
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };

    /** The whole chain at work: INPUT +6 dB, GAIN 0 dB and every amount at half. */
    void setEveryStageWorking (juce::AudioProcessor& processor)
    {
        setParameter (processor, inputIndex, inputDb (6.0f));
        setParameter (processor, gainIndex, gainDb (0.0f));
        // Starts at the first amount, so the bypass switches keep their defaults and no stage is
        // taken out of the chain.
        for (int i = firstAmountIndex; i < MasteringAudioProcessor::numHostParameters; ++i)
            setParameter (processor, i, 0.5f);
    }

    /** Lets the gain ramps settle on silence before the signal under test arrives. */
    void settle (juce::AudioProcessor& processor, int numChannels)
    {
        // 1024 frames are four times the 256-frame glide, so a gain set beforehand has reached its
        // target when this returns. The output is thrown away; only the state left in the
        // processor matters.
        render (processor, silence (numChannels, 1024));
    }

    /** The response to an impulse on every channel of a processor set up by configure, after the
        ramps have settled. The response to silence is taken off: the filters' guard against
        denormals adds a tiny offset that is not part of the response. */
    template <typename Configure>
    juce::AudioBuffer<float> impulseResponse (Configure configure, double sampleRate, int numChannels, float amplitude, int length)
    {
        juce::AudioBuffer<float> responses[2];
        // Each run builds its own processor and takes it through the same configuration,
        // preparation and settling. Both therefore reach the impulse in the same state, which is
        // what lets the offset cancel in the subtraction.
        for (int run = 0; run < 2; ++run)
        {
            MasteringAudioProcessor processor;
            // Parameters are set before preparation and the settling render, so no glide towards
            // them is left to colour the response.
            configure (processor);
            prepare (processor, sampleRate, numChannels);
            settle (processor, numChannels);
            // The second run gets an impulse of amplitude 0, which is silence of the same length.
            responses[run] = render (processor, impulse (numChannels, length, run == 0 ? amplitude : 0.0f));
        }
        // Adding with a gain of -1 subtracts the silent run in place, leaving only what the
        // impulse caused.
        for (int c = 0; c < numChannels; ++c)
            responses[0].addFrom (c, 0, responses[1], c, 0, length, -1.0f);
        return responses[0];
    }
}

// --- Latency --------------------------------------------------------------------------------------

namespace
{
    struct LatencyCase
    {
        double sampleRate;
        int latency;
    };

    // GoogleTest prints a failing case through this operator; without it the parameter would
    // appear as raw bytes. It has to live in the namespace of the type to be found.
    std::ostream& operator<< (std::ostream& out, const LatencyCase& c)
    {
        return out << c.latency << " frames at " << c.sampleRate << " Hz";
    }
}

class LatencyTest : public testing::TestWithParam<LatencyCase>
{
};

TEST_P (LatencyTest, ReportsTheLookaheadOfTheMainPath)
{
    MasteringAudioProcessor processor;
    // No block is processed here: the latency has to be right as soon as preparation returns.
    processor.prepareToPlay (GetParam().sampleRate, 512);
    EXPECT_EQ (processor.getLatencySamples(), GetParam().latency);
}

// The sums keep the separate lookaheads visible: two of 10 ms and one of 3 ms, each a whole number
// of frames. At 44100 Hz the short one is 132.3 frames and counts as 133, giving 441 + 441 + 133 =
// 1015.
INSTANTIATE_TEST_SUITE_P (Rates, LatencyTest, testing::Values (
    LatencyCase { 8000.0, 80 + 80 + 24 },
    LatencyCase { 44100.0, 441 + 441 + 133 },
    LatencyCase { 48000.0, 480 + 480 + 144 },
    LatencyCase { 96000.0, 960 + 960 + 288 },
    LatencyCase { 192000.0, 1920 + 1920 + 576 }));

TEST (MasteringAudioProcessorChain, ReportsTheLatencyAgainOnlyWhenItChanges)
{
    MasteringAudioProcessor processor;
    LatencyListener listener;
    processor.addListener (&listener);

    processor.prepareToPlay (44100.0, 512);
    // The first preparation moves the latency from its initial value to 1015 frames, which is one
    // announcement. The repeat at the same rate and the block after it must add none.
    EXPECT_EQ (listener.latencyChanges, 1);
    processor.prepareToPlay (44100.0, 512);
    processOneBlock (processor);
    EXPECT_EQ (listener.latencyChanges, 1);

    // A new rate whose lookaheads round to the same sample counts prepares again but keeps the latency.
    processor.prepareToPlay (44099.0, 512);
    // At 44099 Hz the lookaheads come to 440.99 and 132.297 frames, which still give 441, 441 and
    // 133, so the sum stays at 1015.
    EXPECT_EQ (processor.getLatencySamples(), 1015);
    EXPECT_EQ (listener.latencyChanges, 1);

    processor.prepareToPlay (48000.0, 512);
    // 480 + 480 + 144 = 1104 frames differs from 1015, so this change is announced.
    EXPECT_EQ (listener.latencyChanges, 2);

    // A rate the framework was given takes effect at the next block.
    processor.setRateAndBufferSizeDetails (96000.0, 512);
    processOneBlock (processor);
    // 960 + 960 + 288 = 2208. There was no call to prepareToPlay for this rate, so the block
    // itself must have brought the chain up to date.
    EXPECT_EQ (processor.getLatencySamples(), 2208);
    EXPECT_EQ (listener.latencyChanges, 3);

    // The listener is declared after the processor and so is destroyed first; removing it keeps
    // the processor from holding a pointer to a dead object.
    processor.removeListener (&listener);
}

TEST (MasteringAudioProcessorChain, PreparingTwiceAtTheSameRateChangesNothing)
{
    MasteringAudioProcessor prepared;
    MasteringAudioProcessor preparedTwice;
    const auto first = music (2, 20000, 44100.0);
    const auto second = music (2, 20000, 44100.0, 0.9f);
    for (auto* processor : { &prepared, &preparedTwice })
    {
        setEveryStageWorking (*processor);
        prepare (*processor, 44100.0, 2);
    }

    const auto once = render (prepared, first);
    const auto twice = render (preparedTwice, first);
    // Prepares again in the middle of the stream, while the delays and filters still hold audio
    // from the first render. Clearing them would make the second render differ from that of the
    // processor left alone.
    preparedTwice.prepareToPlay (44100.0, 512);

    // Shows that the two processors agreed up to the second preparation, so a difference in the
    // next check can only come from it.
    EXPECT_TRUE (identical (once, twice, 2));
    EXPECT_TRUE (identical (render (prepared, second), render (preparedTwice, second), 2));
}

// --- Paths ----------------------------------------------------------------------------------------

namespace
{
    struct BypassedChainCase
    {
        double sampleRate;
        int numChannels;
        bool byBypassAll; // otherwise by the eight stage switches
    };

    std::ostream& operator<< (std::ostream& out, const BypassedChainCase& c)
    {
        return out << (c.numChannels == 1 ? "mono" : "stereo") << " at " << c.sampleRate << " Hz, "
                   << (c.byBypassAll ? "bypass all" : "every stage bypassed");
    }
}

class BypassedChainTest : public testing::TestWithParam<BypassedChainCase>
{
};

TEST_P (BypassedChainTest, GivesTheInputThroughAnAllPassDelayedByTheLatency)
{
    const auto [sampleRate, numChannels, byBypassAll] = GetParam();
    // The flag is copied under its own name because a C++17 lambda cannot capture a structured
    // binding directly.
    const auto bypassEverything = [byBypassAll = byBypassAll] (MasteringAudioProcessor& processor)
    {
        if (byBypassAll)
            setParameter (processor, bypassAllIndex, on);
        else
            for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
                bypassStage (processor, s);
    };
    // Serves only to learn the latency at this rate; the impulse responses come from processors of
    // their own.
    MasteringAudioProcessor processor;
    processor.prepareToPlay (sampleRate, 512);
    const int latency = processor.getLatencySamples();

    // Large, so that the filters' guard offset stays far below the reading; bypassed stages are linear.
    const float amplitude = 1000.0f;
    // The length adds one second of frames to the latency, so the response has a full second to
    // ring out after it arrives.
    const auto output = impulseResponse (bypassEverything, sampleRate, numChannels, amplitude, latency + static_cast<int> (sampleRate));
    for (int c = 0; c < numChannels; ++c)
    {
        // Exactly zero is a fair demand: until the impulse arrives, both runs give the same
        // samples and their difference vanishes. A response that came earlier than reported would
        // fail here.
        EXPECT_EQ (peakOf (output, c, 0, latency), 0.0f) << "channel " << c;
        // Catches a response that arrives later than reported. An all-pass spreads the impulse
        // over several frames, so a peak of a tenth of the amplitude, here 100, is enough.
        EXPECT_GT (peakOf (output, c, latency, latency + 100), 0.1f * amplitude) << "channel " << c;
        for (const double frequency : audioFrequencies (sampleRate))
        {
            // The stage switches leave GAIN at -80 dB: the aligned add path adds 0.0009 dB.
            const double magnitudeDb = decibels (std::abs (response (output, c, latency, amplitude, sampleRate, frequency)));
            // Only the magnitude is compared, since an all-pass may turn the phase freely. With
            // the add path at -80 dB the sum is 1 + 0.0001 times the main path, which stays within
            // the tolerance.
            EXPECT_NEAR (magnitudeDb, 0.0, 0.002) << frequency << " Hz, channel " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, BypassedChainTest, testing::Values (
    BypassedChainCase { 44100.0, 2, true },
    BypassedChainCase { 44100.0, 2, false },
    BypassedChainCase { 44100.0, 1, true },
    BypassedChainCase { 44100.0, 1, false },
    BypassedChainCase { 8000.0, 2, true },
    BypassedChainCase { 96000.0, 1, false },
    BypassedChainCase { 192000.0, 2, false }));

namespace
{
    struct AlignmentCase
    {
        double sampleRate;
        int numChannels;
    };

    std::ostream& operator<< (std::ostream& out, const AlignmentCase& c)
    {
        return out << (c.numChannels == 1 ? "mono" : "stereo") << " at " << c.sampleRate << " Hz";
    }
}

class AddPathAlignmentTest : public testing::TestWithParam<AlignmentCase>
{
protected:
    enum class Stages
    {
        working,  // the distortion and the limiter bypassed, whose curves bend even small signals
        bypassed  // all eight: the delays and filter networks alone, linear at any level
    };

    /** The response to an impulse with GAIN at gain, the add path heard alone or mixed in. */
    static juce::AudioBuffer<float> addPathResponse (bool addSolo, Stages stages, float amplitude, float gain = gainDb (0.0f))
    {
        const auto [sampleRate, numChannels] = GetParam();
        const auto configure = [addSolo, stages, gain] (MasteringAudioProcessor& processor)
        {
            setParameter (processor, gainIndex, gain);
            // With working stages only the distortion and the limiter are switched off; with
            // bypassed stages the first condition holds for all of them.
            for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
                if (stages == Stages::bypassed || s == distortionStage || s == limiterStage)
                    bypassStage (processor, s);
            // Solo is set through its own method rather than through a host parameter index like
            // the other settings.
            processor.setAddSolo (addSolo);
        };
        // One second of frames, the latency included: at 44100 Hz the first 1015 hold nothing and
        // the response has the rest.
        return impulseResponse (configure, sampleRate, numChannels, amplitude, static_cast<int> (sampleRate));
    }

    /** Below every working stage's threshold. */
    static constexpr float smallImpulse = 0.25f;
    /** Large, so that the filters' guard offset stays far below a frequency reading. */
    static constexpr float largeImpulse = 1000.0f;
};

TEST_P (AddPathAlignmentTest, SoloAddPathHasTheImpulseResponseOfTheMainPath)
{
    const auto [sampleRate, numChannels] = GetParam();
    const auto solo = addPathResponse (true, Stages::working, smallImpulse);
    // Without solo the output is main path plus add path, the latter at 0 dB, so the name fits
    // only after the solo response is subtracted below. That subtraction needs everything behind
    // the mix to be linear, which is why the limiter has to be bypassed.
    auto mainAlone = addPathResponse (false, Stages::working, smallImpulse);
    for (int c = 0; c < numChannels; ++c)
        mainAlone.addFrom (c, 0, solo, c, 0, solo.getNumSamples(), -1.0f);

    for (int c = 0; c < numChannels; ++c)
    {
        // Two silent paths would also match each other, so the solo response must first show a
        // real peak, above 0.025.
        EXPECT_GT (peakOf (solo, c, 0, solo.getNumSamples()), 0.1f * smallImpulse);
        // Compares frame by frame, so a shift of a single frame between the paths shows up around
        // the peak. The small tolerance covers the float rounding of the mix and the subtraction.
        for (int i = 0; i < solo.getNumSamples(); ++i)
            ASSERT_NEAR (solo.getSample (c, i), mainAlone.getSample (c, i), 0.00001f) << "frame " << i << ", channel " << c;
    }
}

TEST_P (AddPathAlignmentTest, MixedPathsGiveTwiceTheMainPathAtEveryFrequency)
{
    const auto [sampleRate, numChannels] = GetParam();
    const auto solo = addPathResponse (true, Stages::bypassed, largeImpulse);
    const auto mixed = addPathResponse (false, Stages::bypassed, largeImpulse);
    // Copies the mix before the solo response is taken off, because the mix itself is still needed
    // as the numerator.
    auto mainAlone = mixed;
    for (int c = 0; c < numChannels; ++c)
        mainAlone.addFrom (c, 0, solo, c, 0, solo.getNumSamples(), -1.0f);

    for (int c = 0; c < numChannels; ++c)
        for (const double frequency : audioFrequencies (sampleRate))
        {
            // Both readings start at frame 0, so the latency affects them equally and drops out of
            // the ratio.
            const double ratio = std::abs (response (mixed, c, 0, largeImpulse, sampleRate, frequency))
                               / std::abs (response (mainAlone, c, 0, largeImpulse, sampleRate, frequency));
            // Aligned paths add up to twice the amplitude, 6.02 dB, at each frequency. A
            // misalignment would cancel the highs: one frame at 44100 Hz already costs about 2.4
            // dB at 10 kHz.
            EXPECT_NEAR (decibels (ratio), decibels (2.0), 0.01) << frequency << " Hz, channel " << c;
        }
}

TEST_P (AddPathAlignmentTest, GainAtItsMinimumMixesTheAddPathInAtMinusEightyDecibels)
{
    const auto [sampleRate, numChannels] = GetParam();
    const auto atZeroDb = addPathResponse (true, Stages::working, smallImpulse);
    // The last argument is the raw host value 0, the bottom of the GAIN range, and not 0 dB. Solo
    // is on so that the main path does not bury the faint signal.
    const auto atMinimum = addPathResponse (true, Stages::working, smallImpulse, 0.0f);

    // -80 dB is a factor of 10^(-80/20) = 0.0001. An impulse of 0.25 scaled this way is at most of
    // the order of 0.000025, so the tolerance has to be far smaller still to mean anything.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < atZeroDb.getNumSamples(); ++i)
            ASSERT_NEAR (atMinimum.getSample (c, i), 0.0001f * atZeroDb.getSample (c, i), 1.0e-9f) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, AddPathAlignmentTest, testing::Values (
    AlignmentCase { 44100.0, 2 },
    AlignmentCase { 44100.0, 1 },
    AlignmentCase { 48000.0, 2 },
    AlignmentCase { 96000.0, 1 }));

// --- Gains and switches ---------------------------------------------------------------------------

TEST (MasteringAudioProcessorChain, BypassAllWithAddSoloFallsToSilenceOver256Frames)
{
    MasteringAudioProcessor processor;
    setParameter (processor, gainIndex, gainDb (0.0f));
    processor.setAddSolo (true);
    prepare (processor, 44100.0, 2);
    const auto tone = sine (2, 44100, 44100.0, 1000.0, 0.25f);
    // A second of tone fills the delays and lets the gains settle, so the next render starts from
    // a steady level.
    render (processor, tone);

    // With solo on the main path is already unheard, so taking the add path away as well has to
    // leave nothing.
    setParameter (processor, bypassAllIndex, on);
    const auto output = render (processor, tone);

    // The limiter, bypassed or not, delays the mix by its lookahead.
    const int mix = processor.getStage (limiterStage).getLatencySamples();
    // These frames entered the limiter's delay before the switch and still have the full level,
    // which makes them the reference.
    const float before = peakOf (output, 0, 0, mix);
    EXPECT_GT (before, 0.1f);
    for (int c = 0; c < 2; ++c)
    {
        // A straight fall over 256 frames would stand between 0.94 and 0.81 of the level in the
        // first window and between 0.25 and 0 in the second. Half a period of 1 kHz is about 22
        // frames, so each window of 32 or 64 frames is sure to contain a crest.
        EXPECT_GT (peakOf (output, c, mix + 16, mix + 48), 0.6f * before);
        EXPECT_LT (peakOf (output, c, mix + 192, mix + 256), 0.4f * before);
        EXPECT_GT (peakOf (output, c, mix + 192, mix + 256), 0.05f * before);
        // From frame 256 of the fall on, the output must be exactly 0 and not merely quiet.
        EXPECT_EQ (peakOf (output, c, mix + 256, output.getNumSamples()), 0.0f) << "channel " << c;
    }
}

namespace
{
    struct GlideCase
    {
        // Becomes part of the test name, so it may hold only letters and digits and must be unique
        // in the list.
        const char* description;
        float firstDb;
        int secondChangeFrame; // -1: none
        float secondDb;
        int settledFrame;      // the first frame at the final gain
    };

    std::ostream& operator<< (std::ostream& out, const GlideCase& c)
    {
        out << "to " << c.firstDb << " dB";
        if (c.secondChangeFrame >= 0)
            out << ", " << c.secondDb << " dB from frame " << c.secondChangeFrame;
        return out << ", settled at frame " << c.settledFrame;
    }
}

class InputGlideTest : public testing::TestWithParam<GlideCase>
{
};

// With the high-pass bypassed, a block of one frame of 1.0 reads the input gain squared as the input peak.
TEST_P (InputGlideTest, InputGainGlidesOverExactly256Frames)
{
    const auto& glide = GetParam();
    MasteringAudioProcessor processor;
    bypassStage (processor, hpFilterStage);
    prepare (processor, 44100.0, 2);
    settle (processor, 2);

    // Only one channel carries the 1.0, and with one frame per block each reading belongs to a
    // single step of the glide.
    auto frame = silence (2, 1);
    frame.setSample (0, 0, 1.0f);
    std::vector<float> gainSquared;
    // Taking the peak resets it, so the first reading in the loop cannot include anything from the
    // settling.
    processor.takeInputPeakSquared();
    setParameter (processor, inputIndex, inputDb (glide.firstDb));
    // 1000 frames run well past the latest settled frame, 356, so the last reading is certain to
    // be the final gain.
    for (int i = 0; i < 1000; ++i)
    {
        // A second change at -1 never matches the counter, so those cases glide only once.
        if (i == glide.secondChangeFrame)
            setParameter (processor, inputIndex, inputDb (glide.secondDb));
        render (processor, frame);
        gainSquared.push_back (processor.takeInputPeakSquared());
    }

    // The gain the processor really reached is the target, which allows the exact comparisons
    // below; its value is checked separately against the decibels.
    const float target = gainSquared.back();
    EXPECT_NEAR (std::sqrt (target), std::pow (10.0f, (glide.secondChangeFrame < 0 ? glide.firstDb : glide.secondDb) / 20.0f), 0.0001f);
    // The glide has to move on its first frame, not one frame late at unity gain.
    EXPECT_NE (gainSquared[0], 1.0f);
    // Checks that no frame before the settled one has arrived yet. In the case changed at frame
    // 100, the gain first falls towards 0.1 and then climbs for another 256 frames, so it meets
    // the 6 dB target only at frame 356.
    for (int i = 0; i < glide.settledFrame; ++i)
        EXPECT_NE (gainSquared[static_cast<size_t> (i)], target) << "frame " << i;
    for (size_t i = static_cast<size_t> (glide.settledFrame); i < gainSquared.size(); ++i)
        EXPECT_EQ (gainSquared[i], target) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P (Changes, InputGlideTest, testing::Values (
    GlideCase { "Down", -20.0f, -1, 0.0f, 256 },
    GlideCase { "Up", 12.0f, -1, 0.0f, 256 },
    GlideCase { "ChangedAgainHalfway", -20.0f, 100, 6.0f, 356 }),
    [] (const auto& testCase) { return std::string (testCase.param.description); });

TEST (MasteringAudioProcessorChain, InputPeakIsTheLargestSquaredSampleAfterTheInputGain)
{
    MasteringAudioProcessor processor;
    bypassStage (processor, hpFilterStage);
    setParameter (processor, inputIndex, inputDb (6.0f));
    prepare (processor, 44100.0, 2);
    settle (processor, 2);

    auto unit = silence (2, 1);
    // The sample sits in the second channel, so the reading has to take in both channels and not
    // just the first.
    unit.setSample (1, 0, 1.0f);
    render (processor, unit);
    const float gainSquared = processor.takeInputPeakSquared();
    // +6 dB squared is 12 dB in amplitude terms: 10^(12/20) is about 3.98. The measured value then
    // serves as the exact gain for the checks that follow.
    EXPECT_NEAR (gainSquared, std::pow (10.0f, 12.0f / 20.0f), 0.001f);

    auto block = silence (2, 300);
    block.setSample (0, 10, 0.25f);
    block.setSample (1, 200, -0.5f);
    render (processor, block);
    auto quieter = silence (2, 100);
    quieter.setSample (0, 50, 0.1f);
    // A quieter block must not replace the peak held from the louder one before it: the reading
    // spans all blocks since it was last taken.
    render (processor, quieter);
    // The largest magnitude is the -0.5, whose square is 0.25. Scaling by powers of two is exact
    // in floating point, so equality can be asked for.
    EXPECT_EQ (processor.takeInputPeakSquared(), 0.25f * gainSquared);

    // Taking it starts again from 0; the high-pass comes before the reading.
    render (processor, silence (2, 100));
    EXPECT_EQ (processor.takeInputPeakSquared(), 0.0f);
    // Switches the high-pass back on by clearing its bypass parameter.
    setParameter (processor, firstStageBypassIndex + hpFilterStage, 0.0f);
    render (processor, block);
    // The filter changes the lone sample a little, so the reading only has to stay above 0.2
    // instead of matching 0.25.
    EXPECT_GT (processor.takeInputPeakSquared(), 0.2f * gainSquared);
}

// --- Blocks, layouts, unusable input --------------------------------------------------------------

class LayoutChainTest : public testing::TestWithParam<int>
{
};

TEST_P (LayoutChainTest, VaryingBlockSizesGiveTheOutputOfFixedBlocksBitForBit)
{
    const int numChannels = GetParam();
    const auto input = music (numChannels, 3 * 44100, 44100.0);
    MasteringAudioProcessor fixed;
    MasteringAudioProcessor varying;
    for (auto* processor : { &fixed, &varying })
    {
        setEveryStageWorking (*processor);
        prepare (*processor, 44100.0, numChannels);
    }

    const auto expected = render (fixed, input, 512);
    // Empty blocks must leave the state alone, and sizes from 1 to 9000 frames put the block edges
    // at places the fixed run never has. Gains or filters that advanced per block instead of per
    // frame would diverge.
    const auto output = render (varying, input, { 0, 1, 17, 0, 8192, 3, 9000, 64, 0, 255, 2048 });
    // Guards against a pass by two silent outputs.
    EXPECT_GT (peakOf (expected, 0, 0, expected.getNumSamples()), 0.1f);
    EXPECT_TRUE (identical (output, expected, numChannels));
}

TEST_P (LayoutChainTest, HostBypassPassesTheInputDelayedByTheLatency)
{
    const int numChannels = GetParam();
    MasteringAudioProcessor processor;
    setEveryStageWorking (processor);
    prepare (processor, 48000.0, numChannels);
    const int latency = processor.getLatencySamples();
    const auto input = music (numChannels, 20000, 48000.0);

    // The last argument renders through the host's own bypass, with an empty block among the
    // sizes.
    const auto output = render (processor, input, { 512, 0, 77 }, true);
    for (int c = 0; c < numChannels; ++c)
    {
        EXPECT_EQ (peakOf (output, c, 0, latency), 0.0f);
        // Equality is exact although INPUT stands at +6 dB and the stages are set to work, so none
        // of them may touch the signal on this route.
        for (int i = latency; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i - latency)) << "frame " << i << ", channel " << c;
    }
}

TEST_P (LayoutChainTest, HostBypassKeepsTheChainRunningSoThatItResumesSeamlessly)
{
    const int numChannels = GetParam();
    const double sampleRate = 44100.0;
    const auto input = music (numChannels, 44100, sampleRate);
    MasteringAudioProcessor bypassedAWhile;
    MasteringAudioProcessor neverBypassed;
    for (auto* processor : { &bypassedAWhile, &neverBypassed })
    {
        setEveryStageWorking (*processor);
        prepare (*processor, sampleRate, numChannels);
    }
    const int latency = bypassedAWhile.getLatencySamples();

    // The three parts carry the same audio: the first is processed normally, the second bypassed
    // in one processor only, the third normally again.
    juce::AudioBuffer<float> parts[] = { input, input, input };
    render (bypassedAWhile, parts[0]);
    render (neverBypassed, parts[0]);
    const auto bypassed = render (bypassedAWhile, parts[1], { 512 }, true);
    render (neverBypassed, parts[1]);

    // The delayed input carries on across the switch, from audio that arrived before it.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (bypassed.getSample (c, i), input.getSample (c, input.getNumSamples() - latency + i)) << "frame " << i;

    // Had the chain stood still during the bypass, its delays and filters would still hold audio
    // from the first part and the outputs would differ.
    EXPECT_TRUE (identical (render (bypassedAWhile, parts[2]), render (neverBypassed, parts[2]), numChannels));
}

namespace
{
    struct NonFiniteCase
    {
        const char* description;
        float value;
    };

    std::ostream& operator<< (std::ostream& out, const NonFiniteCase& c)
    {
        return out << "samples " << c.value;
    }

    /** Prints the channel count in words instead of a bracketed pair. */
    void PrintTo (const std::tuple<int, NonFiniteCase>& c, std::ostream* out)
    {
        *out << (std::get<0> (c) == 1 ? "mono, " : "stereo, ") << std::get<1> (c);
    }
}

class NonFiniteInputTest : public testing::TestWithParam<std::tuple<int, NonFiniteCase>>
{
};

TEST_P (NonFiniteInputTest, EntersTheChainAsSilenceAndLeavesItWorking)
{
    const auto [numChannels, bad] = GetParam();
    MasteringAudioProcessor fedBadInput;
    MasteringAudioProcessor fedSilence;
    for (auto* processor : { &fedBadInput, &fedSilence })
    {
        setEveryStageWorking (*processor);
        prepare (*processor, 44100.0, numChannels);
    }

    auto badBlock = music (numChannels, 512, 44100.0);
    // Both blocks share the same music outside frames 100 to 139. The processor must therefore
    // replace just the unusable samples: dropping the whole block would leave a state different
    // from the silent reference.
    auto silentBlock = badBlock;
    for (int c = 0; c < numChannels; ++c)
        for (int i = 100; i < 140; ++i)
        {
            badBlock.setSample (c, i, bad.value);
            silentBlock.setSample (c, i, 0.0f);
        }
    // These outputs are not examined; the renders are there for the state they leave behind.
    render (fedBadInput, badBlock);
    render (fedSilence, silentBlock);

    const auto input = music (numChannels, 44100, 44100.0);
    const auto output = render (fedBadInput, input);
    for (int c = 0; c < numChannels; ++c)
    {
        // One NaN caught in a filter's feedback would come back in each later frame, so the whole
        // second is searched.
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (c, i))) << "frame " << i;
        // The second half must still carry sound: an infinity held in a level detector could
        // otherwise push the gain to zero and leave finite silence.
        EXPECT_GT (peakOf (output, c, 22050, 44100), 0.1f);
    }
    EXPECT_TRUE (identical (output, render (fedSilence, input), numChannels));
}

INSTANTIATE_TEST_SUITE_P (Values, NonFiniteInputTest, testing::Combine (
    testing::Values (1, 2),
    testing::Values (NonFiniteCase { "NaN", std::numeric_limits<float>::quiet_NaN() },
                     NonFiniteCase { "PlusInfinity", std::numeric_limits<float>::infinity() },
                     NonFiniteCase { "MinusInfinity", -std::numeric_limits<float>::infinity() })),
    [] (const auto& testCase)
    {
        // Joins value and layout into names such as NaNMono, which keeps the six combinations
        // distinct.
        return std::string (std::get<1> (testCase.param).description) + (std::get<0> (testCase.param) == 1 ? "Mono" : "Stereo");
    });

TEST (MasteringAudioProcessorChain, NotANumberFromTheHostReadsAsTheParameterDefault)
{
    MasteringAudioProcessor fedNotANumber;
    MasteringAudioProcessor atDefaults;
    // Written before preparation and to each host parameter in turn, while the other processor
    // keeps its defaults untouched.
    for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
        setParameter (fedNotANumber, i, std::numeric_limits<float>::quiet_NaN());
    for (auto* processor : { &fedNotANumber, &atDefaults })
        prepare (*processor, 44100.0, 2);

    const auto input = music (2, 44100, 44100.0);
    const auto output = render (fedNotANumber, input);
    // Rules out the case where both processors are silent and therefore equal.
    EXPECT_GT (peakOf (output, 0, 0, output.getNumSamples()), 0.1f);
    EXPECT_TRUE (identical (output, render (atDefaults, input), 2));
}

INSTANTIATE_TEST_SUITE_P (MonoAndStereo, LayoutChainTest, testing::Values (1, 2),
                          [] (const auto& testCase) { return testCase.param == 1 ? std::string ("Mono") : std::string ("Stereo"); });

namespace
{
    struct UnevenLayoutCase
    {
        const char* description;
        Layout input;
        Layout output;
        bool hostBypassed;
    };

    std::ostream& operator<< (std::ostream& out, const UnevenLayoutCase& c)
    {
        return out << c.input.size() << " in, " << c.output.size() << " out channels"
                   << (c.hostBypassed ? ", host bypassed" : "");
    }
}

class UnevenLayoutTest : public testing::TestWithParam<UnevenLayoutCase>
{
};

// Two channels at most reach the stages; output channels beyond those the chain carries are silent.
TEST_P (UnevenLayoutTest, ChainsTheFirstTwoInputsAndSilencesTheOtherOutputs)
{
    const auto& layout = GetParam();
    // The plain processor would refuse these layouts, so the permissive subclass is needed to get
    // them as far as the audio chain.
    AnyLayoutProcessor processor;
    setEveryStageWorking (processor);
    // The layout has to be in place before preparation, and a refusal ends the test here because
    // nothing after it would be meaningful.
    ASSERT_TRUE (processor.setBusesLayout (busesLayout (layout.input, layout.output)));
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    // One channel for mono input, two for quad; the reference is prepared with just that many.
    const int chained = std::min (layout.input.size(), 2);
    MasteringAudioProcessor reference;
    setEveryStageWorking (reference);
    prepare (reference, 44100.0, chained);

    // Input and output share one buffer, so it needs the larger of the two counts. With mono in
    // and stereo out, the second channel arrives full of music that is not an input, and it has to
    // leave silent.
    const int numChannels = std::max (layout.input.size(), layout.output.size());
    const auto input = music (numChannels, 20000, 44100.0);
    const auto output = render (processor, input, { 512 }, layout.hostBypassed);
    juce::AudioBuffer<float> chainedInput (chained, input.getNumSamples());
    // The reference sees only the channels that should reach the stages, so any influence of the
    // others on the result shows up as a difference.
    for (int c = 0; c < chained; ++c)
        chainedInput.copyFrom (c, 0, input, c, 0, input.getNumSamples());
    const auto expected = render (reference, chainedInput, { 512 }, layout.hostBypassed);

    EXPECT_TRUE (identical (output, expected, chained));
    // Covers channel 1 for mono into stereo and channels 2 and 3 for quad. The same silence is
    // required when the host bypasses the processor.
    for (int c = chained; c < layout.output.size(); ++c)
        EXPECT_EQ (peakOf (output, c, 0, output.getNumSamples()), 0.0f) << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P (Layouts, UnevenLayoutTest, testing::Values (
    UnevenLayoutCase { "MonoInStereoOut", Layout::mono(), Layout::stereo(), false },
    UnevenLayoutCase { "MonoInStereoOutHostBypassed", Layout::mono(), Layout::stereo(), true },
    UnevenLayoutCase { "QuadInQuadOut", Layout::quadraphonic(), Layout::quadraphonic(), false },
    UnevenLayoutCase { "QuadInQuadOutHostBypassed", Layout::quadraphonic(), Layout::quadraphonic(), true }),
    [] (const auto& testCase) { return std::string (testCase.param.description); });
