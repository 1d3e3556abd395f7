#include "InstructionSet.h"
#include "ReferenceRenders.h"

#include <gtest/gtest.h>

#include <random>

// The chain against renders of its earlier, frame-by-frame form (ReferenceRenders.h): on program
// material every frame after the latency pre-roll within -120 dBFS (1e-6) of the reference, in
// blocks of changing sizes; in digital silence the anti-denormal residue, whose shape may change,
// no larger than it was.

namespace
{
    constexpr float tolerance = 1.0e-6f;

    const std::vector<std::vector<float>>& referenceData()
    {
        static const auto data = [] {
            juce::MemoryBlock block;
            juce::File (VELLUM_CHAIN_REFERENCE).loadFileAsData (block);
            return reference_renders::read (block);
        }();
        return data;
    }

    /** Block sizes from 1 to 700 frames, the same on every run. */
    std::vector<int> changingBlockSizes()
    {
        std::minstd_rand random (5);
        std::uniform_int_distribution<int> size (1, 700);
        std::vector<int> sizes;
        for (int i = 0; i < 97; ++i)
            sizes.push_back (size (random));
        return sizes;
    }
}

class ReferenceRenderTest : public testing::TestWithParam<size_t> {};

TEST_P (ReferenceRenderTest, ChainRendersItsReferenceWithinMinus120DecibelsAndNoLargerResidue)
{
    const auto& c = reference_renders::cases()[GetParam()];
    ASSERT_EQ (referenceData().size(), reference_renders::cases().size()) << VELLUM_CHAIN_REFERENCE;
    const auto& reference = referenceData()[GetParam()];

    const auto output = reference_renders::render (c, changingBlockSizes());
    const auto values = reference_renders::referenceValues (c, output);
    ASSERT_EQ (values.size(), reference.size());

    // The residue may differ in the last bits of its peak, which is no growth (0.0001 dB).
    const auto channels = static_cast<size_t> (c.numChannels);
    for (size_t ch = 0; ch < channels; ++ch)
        EXPECT_LE (values[ch], reference[ch] * 1.00001f) << "residue peak, channel " << ch << ": " << values[ch] - reference[ch];

    const auto frames = reference_renders::keptFrames (c);
    float largestDifference = 0.0f;
    int worstFrame = -1;
    for (size_t k = 0; k < frames.size(); ++k)
        for (size_t ch = 0; ch < channels; ++ch)
        {
            const size_t v = channels + k * channels + ch;
            const float difference = std::abs (values[v] - reference[v]);
            if (! (difference <= largestDifference))
            {
                largestDifference = difference;
                worstFrame = frames[k];
            }
        }
    EXPECT_LE (largestDifference, tolerance) << "at frame " << worstFrame;
}

INSTANTIATE_TEST_SUITE_P (Cases, ReferenceRenderTest, testing::Range (size_t { 0 }, reference_renders::cases().size()),
                          [] (const testing::TestParamInfo<size_t>& caseInfo) {
                              std::string name;
                              for (const char ch : reference_renders::cases()[caseInfo.param].name)
                                  name += std::isalnum (static_cast<unsigned char> (ch)) ? ch : '_';
                              return name;
                          });

// The shipped plug-in runs SSE2 code where a processor has no AVX2; both render alike.
TEST (ReferenceRender, Sse2AndTheWidestInstructionsRenderTheChainAlikeBitForBit)
{
    for (const size_t index : { size_t { 1 }, size_t { 2 }, size_t { 7 } })
    {
        const auto& c = reference_renders::cases()[index];
        SCOPED_TRACE (std::string (c.name));
        const auto widest = reference_renders::render (c, changingBlockSizes());
        const auto sse2 = [&c] {
            const InstructionSet::Sse2Only restriction;
            return reference_renders::render (c, changingBlockSizes());
        }();
        for (int ch = 0; ch < c.numChannels; ++ch)
            for (int i = 0; i < widest.getNumSamples(); ++i)
                ASSERT_EQ (sse2.getSample (ch, i), widest.getSample (ch, i)) << "frame " << i << ", channel " << ch;
    }
}
