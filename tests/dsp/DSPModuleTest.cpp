/*
 * Feeds twin stages the same noise, one frame at a time into the first and in blocks of changing
 * length into the second, and demands equal output samples. The twins start from identical
 * settings, so a difference points to the way a stage handles blocks, such as a glide or a filter
 * state carried over wrongly. The parameterised tests cover the main path, the compensation path
 * and both in one call, and check that three channels are refused. The last test does the same for
 * an equaliser whose amounts change during the signal.
 */
#include "Compressor.h"
#include "Distortion.h"
#include "FourBandEQ.h"
#include "HPFilter.h"
#include "Limiter.h"
#include "MSStereo.h"
#include "MultibandCompressor.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

using StageTestSupport::noise;
using StageTestSupport::setSameRandomParameters;

namespace
{
    // One stage class under test. The tests call make whenever they need a stage, so no state
    // passes from one test or mode to the next.
    struct StageCase
    {
        std::string name;
        std::function<std::unique_ptr<DSPModule>()> make;
    };

    // GoogleTest finds this operator through the namespace of StageCase and prints the name in
    // failure messages instead of the raw bytes of the object.
    std::ostream& operator<< (std::ostream& out, const StageCase& c)
    {
        return out << c.name;
    }

    template <typename Stage>
    StageCase stageCase (std::string name)
    {
        return { std::move (name), [] { return std::make_unique<Stage>(); } };
    }

    /** Two stages alike: a rate apart from 44.1 kHz, every amount at 0.7, then the same random
        parameters (the high-pass filter's cutoff starts to glide). */
    std::pair<std::unique_ptr<DSPModule>, std::unique_ptr<DSPModule>> twins (const StageCase& c, unsigned seed)
    {
        auto first = c.make();
        auto second = c.make();
        // Both stages get the same calls in the same order, since a glide that starts from another
        // state would make the outputs differ for a reason other than the block size.
        for (auto* stage : { first.get(), second.get() })
        {
            stage->setSampleRate (48000.0f);
            for (int a = 0; a < stage->getNumAmounts(); ++a)
                stage->setAmount (a, 0.7f);
        }
        setSameRandomParameters (*first, *second, seed);
        return { std::move (first), std::move (second) };
    }

    /** Block sizes from 1 to 600 frames, longer than the stages' pieces too, the same on every run. */
    std::vector<int> blockSizes (unsigned seed)
    {
        // The fixed seed repeats the sequence. The 40 sizes may add up to less than a signal's
        // length, so callers start again at the first size when they run out.
        std::minstd_rand random (seed);
        std::uniform_int_distribution<int> size (1, 600);
        std::vector<int> sizes;
        for (int i = 0; i < 40; ++i)
            sizes.push_back (size (random));
        return sizes;
    }

    using Operation = bool (DSPModule::*) (float*, int);
    using BlockOperation = bool (DSPModule::*) (float* const*, int, int);

    /** The signal through a frame operation frame by frame, and through the block operation in
        blocks of changing sizes, with numChannels channels; both outputs, channel 1 of a mono
        run left as it came. */
    void expectBlocksAsFrames (const StageCase& c, int numChannels, Operation frameOperation, BlockOperation blockOperation, bool bypassed)
    {
        auto [byFrames, byBlocks] = twins (c, 3);
        byFrames->setBypassed (bypassed);
        byBlocks->setBypassed (bypassed);
        const auto input = noise (3000, 0.8f, 4);

        auto framed = input;
        for (size_t i = 0; i < input.size(); ++i)
        {
            // The frame holds both channels even with numChannels 1. Then frame[1] must go back
            // into framed as it came, and the comparison at the end shows a block operation that
            // writes to channel 1.
            float frame[2] = { input.left[i], input.right[i] };
            ASSERT_TRUE ((byFrames.get()->*frameOperation) (frame, numChannels));
            framed.left[i] = frame[0];
            framed.right[i] = frame[1];
        }

        auto blocked = input;
        float* const channels[2] = { blocked.left.data(), blocked.right.data() };
        const auto sizes = blockSizes (5);
        size_t next = 0;
        for (int position = 0; position < static_cast<int> (input.size());)
        {
            // The last block is cut to what is left: at position 2900 a size of 250 becomes 100,
            // so position ends at exactly 3000.
            const int frames = std::min (sizes[next++ % sizes.size()], static_cast<int> (input.size()) - position);
            float* const block[2] = { channels[0] + position, channels[1] + position };
            ASSERT_TRUE ((byBlocks.get()->*blockOperation) (block, numChannels, frames));
            position += frames;
        }

        for (size_t i = 0; i < input.size(); ++i)
        {
            // Exact comparison without a tolerance. ASSERT leaves the function at the first
            // differing frame, since a wrong filter state tends to spoil the frames after it too.
            ASSERT_EQ (blocked.left[i], framed.left[i]) << "frame " << i;
            ASSERT_EQ (blocked.right[i], framed.right[i]) << "frame " << i;
        }
        // Each meter is read once per stage, after the whole signal, so the blocks have to leave
        // the same reading as the single frames.
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ (byBlocks->readMeter (m), byFrames->readMeter (m)) << "meter " << m;
    }
}

class DSPModuleBlockTest : public testing::TestWithParam<StageCase> {};

TEST_P (DSPModuleBlockTest, BlocksOfAnySizeGiveTheFrameByFrameOutputBitForBit)
{
    for (const int numChannels : { 1, 2 })
        for (const bool bypassed : { false, true })
        {
            SCOPED_TRACE (std::to_string (numChannels) + (bypassed ? " channels, bypassed" : " channels"));
            // The name is compared with the string given in the instantiation below. A new name
            // there must be repeated here, or the ASSERT_TRUE on a refused mono frame fails.
            if (GetParam().name == "MSStereo" && numChannels == 1)
                continue; // refused either way
            // Each call builds its own twins, so the two paths are tested apart here. The next
            // test runs them together on one pair.
            expectBlocksAsFrames (GetParam(), numChannels, &DSPModule::process, &DSPModule::processBlock, bypassed);
            expectBlocksAsFrames (GetParam(), numChannels, &DSPModule::processCompensation, &DSPModule::processCompensationBlock, bypassed);
        }
}

TEST_P (DSPModuleBlockTest, BothPathsInOneGoGiveTheFrameByFrameOutputsBitForBit)
{
    for (const int numChannels : { 1, 2 })
    {
        SCOPED_TRACE (std::to_string (numChannels) + " channels");
        if (GetParam().name == "MSStereo" && numChannels == 1)
            continue; // refused either way
        auto [byFrames, byBlocks] = twins (GetParam(), 9);
        const auto input = noise (3000, 0.8f, 10);
        // The second path gets noise with another seed and peak, so that a block call that mixes
        // up the two signals or their states would show.
        const auto other = noise (3000, 0.6f, 11);

        auto framed = input;
        auto framedOther = other;
        for (size_t i = 0; i < input.size(); ++i)
        {
            float frame[2] = { input.left[i], input.right[i] };
            float otherFrame[2] = { other.left[i], other.right[i] };
            // The two paths alternate with every frame here, while the block call below handles
            // many frames of both at once. Equal results mean that the order of the work does not
            // let one path disturb the other.
            ASSERT_TRUE (byFrames->process (frame, numChannels));
            ASSERT_TRUE (byFrames->processCompensation (otherFrame, numChannels));
            framed.left[i] = frame[0];
            framed.right[i] = frame[1];
            framedOther.left[i] = otherFrame[0];
            framedOther.right[i] = otherFrame[1];
        }

        auto blocked = input;
        auto blockedOther = other;
        const auto sizes = blockSizes (12);
        size_t next = 0;
        for (int position = 0; position < static_cast<int> (input.size());)
        {
            const int frames = std::min (sizes[next++ % sizes.size()], static_cast<int> (input.size()) - position);
            float* const block[2] = { blocked.left.data() + position, blocked.right.data() + position };
            float* const otherBlock[2] = { blockedOther.left.data() + position, blockedOther.right.data() + position };
            ASSERT_TRUE (byBlocks->processBlockAndCompensation (block, otherBlock, numChannels, frames));
            position += frames;
        }

        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_EQ (blocked.left[i], framed.left[i]) << "frame " << i;
            ASSERT_EQ (blocked.right[i], framed.right[i]) << "frame " << i;
            ASSERT_EQ (blockedOther.left[i], framedOther.left[i]) << "frame " << i;
            ASSERT_EQ (blockedOther.right[i], framedOther.right[i]) << "frame " << i;
        }
    }
}

TEST_P (DSPModuleBlockTest, ThreeChannelsAreRefusedWithTheBlockUntouched)
{
    auto stage = GetParam().make();
    std::vector<float> samples[3] = { { 0.5f, 0.25f }, { -0.5f, -0.25f }, { 0.125f, 0.0625f } };
    float* const channels[3] = { samples[0].data(), samples[1].data(), samples[2].data() };
    EXPECT_FALSE (stage->processBlock (channels, 3, 2));
    EXPECT_FALSE (stage->processCompensationBlock (channels, 3, 2));
    EXPECT_EQ (samples[0][1], 0.25f);
    EXPECT_EQ (samples[1][0], -0.5f);
    EXPECT_EQ (samples[2][1], 0.0625f);
}

// The strings become the ends of the test names, so they have to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P (Stages, DSPModuleBlockTest, testing::Values (
    stageCase<HPFilter> ("HPFilter"),
    stageCase<Compressor> ("Compressor"),
    stageCase<MultibandCompressor> ("MultibandCompressor"),
    stageCase<MSStereo> ("MSStereo"),
    stageCase<FourBandEQ> ("FourBandEQ"),
    stageCase<Limiter> ("Limiter"),
    stageCase<Distortion> ("Distortion")),
    [] (const testing::TestParamInfo<StageCase>& stage) { return stage.param.name; });

TEST (DSPModuleBlock, EqualiserBandsSettlingBackToNeutralGiveTheFrameByFrameOutputBitForBit)
{
    // From boosts and cuts back to neutral amounts, where the bands settle and then rest.
    FourBandEQ byFrames;
    FourBandEQ byBlocks;
    for (auto* eq : { &byFrames, &byBlocks })
    {
        StageTestSupport::setRealParameter (*eq, FourBandEQ::lowGainIndex, 12.0f);
        StageTestSupport::setRealParameter (*eq, FourBandEQ::band1GainIndex, 9.0f);
        StageTestSupport::setRealParameter (*eq, FourBandEQ::band2GainIndex, -6.0f);
        eq->setAmount (FourBandEQ::bassIndex, 0.9f);
        eq->setAmount (FourBandEQ::trebleIndex, 0.8f);
    }
    const auto input = noise (20000, 0.9f, 6);
    auto framed = input;
    auto blocked = input;
    const auto sizes = blockSizes (8);
    size_t next = 0;
    for (int position = 0; position < static_cast<int> (input.size());)
    {
        // Blocks have at most 600 frames, so the switch comes at a block start between 2001 and
        // 2600 and leaves at least 17400 of the 20000 frames for settling and rest. Later passes
        // set the same values again.
        if (position > 2000)
            for (auto* eq : { &byFrames, &byBlocks })
            {
                eq->setAmount (FourBandEQ::bassIndex, 0.5f);
                eq->setAmount (FourBandEQ::trebleIndex, 0.5f);
            }
        const int frames = std::min (sizes[next++ % sizes.size()], static_cast<int> (input.size()) - position);
        float* const block[2] = { blocked.left.data() + position, blocked.right.data() + position };
        ASSERT_TRUE (byBlocks.processBlock (block, 2, frames));
        // The frame stage catches up over the same range within the pass, so the next change of
        // amounts meets both stages at the same position.
        for (int i = position; i < position + frames; ++i)
        {
            float frame[2] = { framed.left[static_cast<size_t> (i)], framed.right[static_cast<size_t> (i)] };
            ASSERT_TRUE (byFrames.process (frame, 2));
            framed.left[static_cast<size_t> (i)] = frame[0];
            framed.right[static_cast<size_t> (i)] = frame[1];
        }
        position += frames;
    }
    for (size_t i = 0; i < input.size(); ++i)
    {
        ASSERT_EQ (blocked.left[i], framed.left[i]) << "frame " << i;
        ASSERT_EQ (blocked.right[i], framed.right[i]) << "frame " << i;
    }
}
