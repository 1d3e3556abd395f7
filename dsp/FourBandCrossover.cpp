#include "FourBandCrossover.h"

#include "BiquadLanes.h"

void FourBandCrossover::setFrequencies (float f1, float f2, float f3)
{
    sections[0].designLowPass (f1);
    sections[1].designBothHalves (f2);
    sections[2].designBothHalves (f3);
    sections[3].designHighPass (f1);
    sections[4].designLowPass (f2);
    sections[5].designBothHalves (f3);
    sections[6].designHighPass (f2);
    sections[7].designLowPass (f3);
    sections[8].designHighPass (f3);
}

void FourBandCrossover::split (float x, float& band1, float& band2, float& band3, float& band4)
{
    band1 = sections[2].allPass (sections[1].allPass (sections[0].lowPass (x)));
    const float aboveF1 = sections[3].highPass (x);
    const float aboveF2 = sections[6].highPass (aboveF1);
    band4 = sections[8].highPass (aboveF2);
    band2 = sections[5].allPass (sections[4].lowPass (aboveF1));
    band3 = sections[7].lowPass (aboveF2);
}

void FourBandCrossover::splitPair (FourBandCrossover& first, FourBandCrossover& second, float x1, float x2,
                                   Bands& bands1, Bands& bands2)
{
    auto& a = first.sections;
    auto& b = second.sections;
    const float low1 = a[0].lowPass (x1);
    const float low2 = b[0].lowPass (x2);
    const float aboveF1First = a[3].highPass (x1);
    const float aboveF1Second = b[3].highPass (x2);
    const float lowAllPassed1 = a[1].allPass (low1);
    const float lowAllPassed2 = b[1].allPass (low2);
    const float aboveF2First = a[6].highPass (aboveF1First);
    const float aboveF2Second = b[6].highPass (aboveF1Second);
    const float lowMid1 = a[4].lowPass (aboveF1First);
    const float lowMid2 = b[4].lowPass (aboveF1Second);
    bands1[0] = a[2].allPass (lowAllPassed1);
    bands2[0] = b[2].allPass (lowAllPassed2);
    bands1[3] = a[8].highPass (aboveF2First);
    bands2[3] = b[8].highPass (aboveF2Second);
    bands1[1] = a[5].allPass (lowMid1);
    bands2[1] = b[5].allPass (lowMid2);
    bands1[2] = a[7].lowPass (aboveF2First);
    bands2[2] = b[7].lowPass (aboveF2Second);
}

void FourBandCrossover::setSampleRate (float rate)
{
    for (auto& section : sections)
        section.setSampleRate (rate);
}

void FourBandCrossover::reset()
{
    for (auto& section : sections)
        section.reset();
    for (auto& memory : bandSumMemory)
        memory.reset();
}

namespace
{
    using BiquadLanes::Pair;
    using Lanes = BiquadLanes::Biquads<Pair>;

    /** One Linkwitz-Riley half of a section in both crossovers. */
    struct HalfLanes
    {
        Lanes first, second;

        static HalfLanes of (const std::array<ButterworthBiquad, 2>& left, const std::array<ButterworthBiquad, 2>& right)
        {
            return { BiquadLanes::load (left[0], right[0]), BiquadLanes::load (left[1], right[1]) };
        }

        void storeTo (std::array<ButterworthBiquad, 2>& left, std::array<ButterworthBiquad, 2>& right) const
        {
            BiquadLanes::store (first, left[0], right[0]);
            BiquadLanes::store (second, left[1], right[1]);
        }

        Pair run (Pair x) { return BiquadLanes::half (first, second, x); }
    };

    /** A section's all-pass in both crossovers. */
    Lanes allPassOf (LinkwitzRileySection& left, LinkwitzRileySection& right)
    {
        return BiquadLanes::loadAllPass (left.lowBiquads[0], left.allPassMemory, right.lowBiquads[0], right.allPassMemory);
    }

    /** The three all-passes of bandSum in both crossovers. */
    struct BandSumLanes
    {
        std::array<Lanes, 3> allPasses;

        static BandSumLanes of (const FourBandCrossover& left, const FourBandCrossover& right)
        {
            BandSumLanes lanes;
            for (size_t i = 0; i < 3; ++i)
                lanes.allPasses[i] = BiquadLanes::loadAllPass (left.sections[i].lowBiquads[0], left.bandSumMemory[i],
                                                               right.sections[i].lowBiquads[0], right.bandSumMemory[i]);
            return lanes;
        }

        void storeTo (FourBandCrossover& left, FourBandCrossover& right) const
        {
            for (size_t i = 0; i < 3; ++i)
                BiquadLanes::storeAllPass (allPasses[i], left.bandSumMemory[i], right.bandSumMemory[i]);
        }

        Pair run (Pair x)
        {
            for (auto& allPass : allPasses)
                x = BiquadLanes::step (allPass, BiquadLanes::guard (x));
            return x;
        }
    };
}

void FourBandCrossover::splitBlock (FourBandCrossover& first, FourBandCrossover& second, const float* input1, const float* input2,
                                    int numSamples, const BandBlocks& bands1, const BandBlocks& bands2, float* sum1, float* sum2)
{
    auto& a = first.sections;
    auto& b = second.sections;
    auto lowF1 = HalfLanes::of (a[0].lowBiquads, b[0].lowBiquads);
    auto highF1 = HalfLanes::of (a[3].highBiquads, b[3].highBiquads);
    auto lowF2 = HalfLanes::of (a[4].lowBiquads, b[4].lowBiquads);
    auto highF2 = HalfLanes::of (a[6].highBiquads, b[6].highBiquads);
    auto lowF3 = HalfLanes::of (a[7].lowBiquads, b[7].lowBiquads);
    auto highF3 = HalfLanes::of (a[8].highBiquads, b[8].highBiquads);
    auto lowBandAtF2 = allPassOf (a[1], b[1]);
    auto lowBandAtF3 = allPassOf (a[2], b[2]);
    auto lowMidBandAtF3 = allPassOf (a[5], b[5]);
    auto sums = BandSumLanes::of (first, second);

    for (int i = 0; i < numSamples; ++i)
    {
        const Pair x = BiquadLanes::load (input1, input2, i);
        const Pair low = lowF1.run (x);
        const Pair aboveF1 = highF1.run (x);
        const Pair lowAllPassed = BiquadLanes::step (lowBandAtF2, BiquadLanes::guard (low));
        const Pair aboveF2 = highF2.run (aboveF1);
        const Pair lowMid = lowF2.run (aboveF1);
        BiquadLanes::store (BiquadLanes::step (lowBandAtF3, BiquadLanes::guard (lowAllPassed)), bands1[0], bands2[0], i);
        BiquadLanes::store (highF3.run (aboveF2), bands1[3], bands2[3], i);
        BiquadLanes::store (BiquadLanes::step (lowMidBandAtF3, BiquadLanes::guard (lowMid)), bands1[1], bands2[1], i);
        BiquadLanes::store (lowF3.run (aboveF2), bands1[2], bands2[2], i);
        if (sum1 != nullptr)
            BiquadLanes::store (sums.run (x), sum1, sum2, i);
    }

    lowF1.storeTo (a[0].lowBiquads, b[0].lowBiquads);
    highF1.storeTo (a[3].highBiquads, b[3].highBiquads);
    lowF2.storeTo (a[4].lowBiquads, b[4].lowBiquads);
    highF2.storeTo (a[6].highBiquads, b[6].highBiquads);
    lowF3.storeTo (a[7].lowBiquads, b[7].lowBiquads);
    highF3.storeTo (a[8].highBiquads, b[8].highBiquads);
    BiquadLanes::storeAllPass (lowBandAtF2, a[1].allPassMemory, b[1].allPassMemory);
    BiquadLanes::storeAllPass (lowBandAtF3, a[2].allPassMemory, b[2].allPassMemory);
    BiquadLanes::storeAllPass (lowMidBandAtF3, a[5].allPassMemory, b[5].allPassMemory);
    if (sum1 != nullptr)
        sums.storeTo (first, second);
}

void FourBandCrossover::bandSumBlock (FourBandCrossover& first, FourBandCrossover* second, float* samples1, float* samples2, int numSamples)
{
    if (second == nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
            samples1[i] = first.bandSum (samples1[i]);
        return;
    }

    auto sums = BandSumLanes::of (first, *second);
    for (int i = 0; i < numSamples; ++i)
        BiquadLanes::store (sums.run (BiquadLanes::load (samples1, samples2, i)), samples1, samples2, i);
    sums.storeTo (first, *second);
}
