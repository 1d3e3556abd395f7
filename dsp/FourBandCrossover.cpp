#include "FourBandCrossover.h"

#include "BiquadLanes.h"
#include "InstructionSet.h"

#include <algorithm>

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
    using BiquadLanes::Quad;
    using BiquadLanes::FloatQuad;
    using PairLanes = BiquadLanes::Biquads<Pair>;
    using QuadLanes = BiquadLanes::Biquads<Quad>;

    /** Four low-pass or high-pass biquads in the lanes of a quad, and their memories back. */
    QuadLanes quadOf (const ButterworthBiquad& a, const ButterworthBiquad& b, const ButterworthBiquad& c, const ButterworthBiquad& d)
    {
        return { Quad { a.a1, b.a1, c.a1, d.a1 }, Quad { a.a2, b.a2, c.a2, d.a2 }, Quad { a.k, b.k, c.k, d.k }, Quad { 1.0, 1.0, 1.0, 1.0 },
                 Quad { a.b0, b.b0, c.b0, d.b0 }, Quad { a.w1, b.w1, c.w1, d.w1 }, Quad { a.w2, b.w2, c.w2, d.w2 } };
    }

    void storeQuad (const QuadLanes& q, ButterworthBiquad& a, ButterworthBiquad& b, ButterworthBiquad& c, ButterworthBiquad& d)
    {
        ButterworthBiquad* const biquads[4] = { &a, &b, &c, &d };
        for (int lane = 0; lane < 4; ++lane)
        {
            biquads[lane]->w = biquads[lane]->w1 = q.w1[lane];
            biquads[lane]->w2 = q.w2[lane];
        }
    }

    /** Four all-passes, each with a designed biquad's poles and a memory of its own, in a quad. */
    struct AllPassOf
    {
        const ButterworthBiquad& poles;
        AllPassMemory& memory;
    };

    QuadLanes allPassQuadOf (const AllPassOf& a, const AllPassOf& b, const AllPassOf& c, const AllPassOf& d)
    {
        const auto lanes = [&] (auto value) { return Quad { value (a), value (b), value (c), value (d) }; };
        return { lanes ([] (const AllPassOf& f) { return f.poles.a1; }), lanes ([] (const AllPassOf& f) { return f.poles.a2; }),
                 lanes ([] (const AllPassOf& f) { return -f.poles.a1; }), lanes ([] (const AllPassOf& f) { return -f.poles.a2; }),
                 Quad { 1.0, 1.0, 1.0, 1.0 }, lanes ([] (const AllPassOf& f) { return f.memory.w1; }),
                 lanes ([] (const AllPassOf& f) { return f.memory.w2; }) };
    }

    void storeAllPassQuad (const QuadLanes& q, const AllPassOf& a, const AllPassOf& b, const AllPassOf& c, const AllPassOf& d)
    {
        const AllPassOf* const allPasses[4] = { &a, &b, &c, &d };
        for (int lane = 0; lane < 4; ++lane)
        {
            allPasses[lane]->memory.w1 = q.w1[lane];
            allPasses[lane]->memory.w2 = q.w2[lane];
        }
    }

    /** Two halves of each crossover that take the same input, side by side in one quad: the
        low-pass half of a section and the high-pass half of another. */
    struct HalfQuad
    {
        QuadLanes first, second;

        static HalfQuad of (const LinkwitzRileySection& low1, const LinkwitzRileySection& low2,
                            const LinkwitzRileySection& high1, const LinkwitzRileySection& high2)
        {
            return { quadOf (low1.lowBiquads[0], low2.lowBiquads[0], high1.highBiquads[0], high2.highBiquads[0]),
                     quadOf (low1.lowBiquads[1], low2.lowBiquads[1], high1.highBiquads[1], high2.highBiquads[1]) };
        }

        void storeTo (LinkwitzRileySection& low1, LinkwitzRileySection& low2, LinkwitzRileySection& high1, LinkwitzRileySection& high2) const
        {
            storeQuad (first, low1.lowBiquads[0], low2.lowBiquads[0], high1.highBiquads[0], high2.highBiquads[0]);
            storeQuad (second, low1.lowBiquads[1], low2.lowBiquads[1], high1.highBiquads[1], high2.highBiquads[1]);
        }

        [[gnu::always_inline]] FloatQuad run (FloatQuad x)
        {
            return BiquadLanes::step (second, BiquadLanes::step (first, x));
        }
    };

    PairLanes bandSumAllPassOf (const FourBandCrossover& left, const FourBandCrossover& right, size_t i)
    {
        return BiquadLanes::loadAllPass (left.sections[i].lowBiquads[0], left.bandSumMemory[i],
                                         right.sections[i].lowBiquads[0], right.bandSumMemory[i]);
    }

    /** Every filter of both crossovers, in the lanes in which splitBlock runs them. */
    struct SplitLanes
    {
        HalfQuad f1, f2, f3;                          // low-pass and high-pass halves at f1, f2, f3
        QuadLanes allPassesAtF2;                      // band 1's all-pass at f2, the sum's
        QuadLanes allPassesAtF3;                      // band 1's and band 2's all-passes at f3
        PairLanes firstSum, lastSum;                  // the sum's all-passes at f1 and f3

        static SplitLanes of (FourBandCrossover& first, FourBandCrossover& second)
        {
            auto& a = first.sections;
            auto& b = second.sections;
            return { HalfQuad::of (a[0], b[0], a[3], b[3]), HalfQuad::of (a[4], b[4], a[6], b[6]), HalfQuad::of (a[7], b[7], a[8], b[8]),
                     allPassQuadOf ({ a[1].lowBiquads[0], a[1].allPassMemory }, { b[1].lowBiquads[0], b[1].allPassMemory },
                                    { a[1].lowBiquads[0], first.bandSumMemory[1] }, { b[1].lowBiquads[0], second.bandSumMemory[1] }),
                     allPassQuadOf ({ a[2].lowBiquads[0], a[2].allPassMemory }, { b[2].lowBiquads[0], b[2].allPassMemory },
                                    { a[5].lowBiquads[0], a[5].allPassMemory }, { b[5].lowBiquads[0], b[5].allPassMemory }),
                     bandSumAllPassOf (first, second, 0), bandSumAllPassOf (first, second, 2) };
        }

        /** The memories back; the sum's only when the split ran it (otherwise its lanes ran on zeros). */
        void storeTo (FourBandCrossover& first, FourBandCrossover& second, bool summed) const
        {
            auto& a = first.sections;
            auto& b = second.sections;
            f1.storeTo (a[0], b[0], a[3], b[3]);
            f2.storeTo (a[4], b[4], a[6], b[6]);
            f3.storeTo (a[7], b[7], a[8], b[8]);
            AllPassMemory unsummed1, unsummed2;
            storeAllPassQuad (allPassesAtF2, { a[1].lowBiquads[0], a[1].allPassMemory }, { b[1].lowBiquads[0], b[1].allPassMemory },
                              { a[1].lowBiquads[0], summed ? first.bandSumMemory[1] : unsummed1 },
                              { b[1].lowBiquads[0], summed ? second.bandSumMemory[1] : unsummed2 });
            storeAllPassQuad (allPassesAtF3, { a[2].lowBiquads[0], a[2].allPassMemory }, { b[2].lowBiquads[0], b[2].allPassMemory },
                              { a[5].lowBiquads[0], a[5].allPassMemory }, { b[5].lowBiquads[0], b[5].allPassMemory });
            if (summed)
            {
                BiquadLanes::storeAllPass (firstSum, first.bandSumMemory[0], second.bandSumMemory[0]);
                BiquadLanes::storeAllPass (lastSum, first.bandSumMemory[2], second.bandSumMemory[2]);
            }
        }
    };

    using BiquadLanes::lowWith;

    /** Four lanes of each frame of a piece between the passes of the split. */
    struct SplitScratch
    {
        using Lanes = std::array<FloatQuad, FourBandCrossover::maxBlockFrames>;
        Lanes belowAndAboveF1, lowMidAndAboveF2, lowAndSum;
    };

    /** The split in three passes over the block, each running the filters that the previous pass
        has fed, so that the processor overlaps the frames of a pass. Two filters of a pass that
        work on each channel take the halves of one quad; between the passes the four lanes of each
        frame wait side by side, as floats, in the piece's scratch blocks. */
    template <bool summed, bool compensating>
    [[gnu::always_inline]] inline void splitPasses (SplitLanes& lanes, SplitScratch& scratch, const float* input1, const float* input2,
                                                   int numSamples, const FourBandCrossover::BandBlocks& bands1,
                                                   const FourBandCrossover::BandBlocks& bands2, float* sum1, float* sum2,
                                                   std::array<PairLanes, 3>* compensation, float* compensated1, float* compensated2)
    {
        auto compensationSums = compensation != nullptr ? *compensation : std::array<PairLanes, 3> {};
        // A compensation block's all-passes run in the passes of a single step, one each.
        const auto compensate = [&] (size_t k, int i) {
            if constexpr (compensating)
                BiquadLanes::storeRounded (BiquadLanes::allPassStepUnrounded (compensationSums[k], BiquadLanes::loadGuarded (compensated1, compensated2, i)),
                                           compensated1, compensated2, i);
        };

        const auto highLanesOf = [] (Pair v) { return FloatQuad { 0.0f, 0.0f, static_cast<float> (v[0]), static_cast<float> (v[1]) }; };
        const auto asPair = [] (FloatQuad f, int first) { return Pair { static_cast<double> (f[first]), static_cast<double> (f[first + 1]) }; };
        auto& belowAndAboveF1 = scratch.belowAndAboveF1; // [low left, low right, above f1 left, right]
        auto& lowMidAndAboveF2 = scratch.lowMidAndAboveF2; // [low-mid left, right, above f2 left, right]
        auto& lowAndSum = scratch.lowAndSum;               // [low left, right, sum left, right]

        // Local copies, which the compiler can keep in registers: the blocks may alias nothing of them.
        auto f1 = lanes.f1;
        auto f2 = lanes.f2;
        auto f3 = lanes.f3;
        auto allPassesAtF2 = lanes.allPassesAtF2;
        auto allPassesAtF3 = lanes.allPassesAtF3;
        auto firstSum = lanes.firstSum;
        auto lastSum = lanes.lastSum;
        auto& aboveF2Halves = belowAndAboveF1; // free again once steps 3 and 4 are done

        // The six steps of a frame, one biquad deep each.
        // 1: the first biquads of the low-pass and high-pass at f1; the sum's first all-pass.
        const auto step1 = [&] (size_t i) {
            const FloatQuad x { input1[i], input2[i], input1[i], input2[i] };
            belowAndAboveF1[i] = BiquadLanes::step (f1.first, x);
            if constexpr (summed)
                lowAndSum[i] = highLanesOf (BiquadLanes::allPassStepUnrounded (firstSum, asPair (BiquadLanes::guard (x), 0)));
            else
                lowAndSum[i] = FloatQuad {};
        };
        // 2: their second biquads, below and above f1.
        const auto step2 = [&] (size_t i) {
            belowAndAboveF1[i] = BiquadLanes::step (f1.second, belowAndAboveF1[i]);
            compensate (0, static_cast<int> (i));
        };
        // 3: above f1 into the split at f2 (band 2 and bands 3 + 4); band 1's all-pass at f2 beside the sum's.
        const auto step3 = [&] (size_t i) {
            const FloatQuad previous = belowAndAboveF1[i];
            lowMidAndAboveF2[i] = BiquadLanes::step (f2.first, __builtin_shufflevector (previous, previous, 2, 3, 2, 3));
            lowAndSum[i] = BiquadLanes::allPassStep (allPassesAtF2, lowWith<2, 3> (previous, lowAndSum[i]));
        };
        // 4: the split at f2's second biquads.
        const auto step4 = [&] (size_t i) {
            lowMidAndAboveF2[i] = BiquadLanes::step (f2.second, lowMidAndAboveF2[i]);
            compensate (1, static_cast<int> (i));
        };
        // 5: above f2 into the split at f3; bands 1 and 2 through the all-pass at f3; the sum's last all-pass.
        const auto step5 = [&] (size_t i) {
            const FloatQuad lowMidAbove = lowMidAndAboveF2[i];
            const FloatQuad lowSum = lowAndSum[i];
            aboveF2Halves[i] = BiquadLanes::step (f3.first, __builtin_shufflevector (lowMidAbove, lowMidAbove, 2, 3, 2, 3));
            const FloatQuad low = BiquadLanes::allPassStep (allPassesAtF3, lowWith<0, 1> (lowSum, lowMidAbove));
            bands1[0][i] = low[0];
            bands2[0][i] = low[1];
            bands1[1][i] = low[2];
            bands2[1][i] = low[3];
            if constexpr (summed)
            {
                const Pair sum = BiquadLanes::allPassStepUnrounded (lastSum, asPair (BiquadLanes::guard (lowSum), 2));
                BiquadLanes::storeRounded (sum, sum1, sum2, static_cast<int> (i));
            }
        };
        // 6: the split at f3's second biquads, bands 3 and 4.
        const auto step6 = [&] (size_t i) {
            const FloatQuad high = BiquadLanes::step (f3.second, aboveF2Halves[i]);
            bands1[2][i] = high[0];
            bands2[2][i] = high[1];
            bands1[3][i] = high[2];
            bands2[3][i] = high[3];
            compensate (2, static_cast<int> (i));
        };

        // Three passes over the block, each running two successive steps a frame apart (the
        // second step on the frame the first took in the round before), so that the processor
        // overlaps the frames; every filter still takes its frames in order.
        const auto pass = [numSamples] (auto first, auto second) {
            first (size_t { 0 });
            for (size_t i = 1; i < static_cast<size_t> (numSamples); ++i)
            {
                first (i);
                second (i - 1);
            }
            second (static_cast<size_t> (numSamples) - 1);
        };
        if (numSamples > 0)
        {
            pass (step1, step2);
            pass (step3, step4);
            pass (step5, step6);
        }

        lanes.f1 = f1;
        lanes.f2 = f2;
        lanes.f3 = f3;
        lanes.allPassesAtF2 = allPassesAtF2;
        lanes.allPassesAtF3 = allPassesAtF3;
        lanes.firstSum = firstSum;
        lanes.lastSum = lastSum;
        if constexpr (compensating)
            *compensation = compensationSums;

    }

    /** The split of a piece, with or without the band sums and a compensation block beside it:
        each of the four forms built for SSE2 and for AVX2, chosen at run time. */
    using SplitPiece = void (*) (SplitLanes&, SplitScratch&, const float*, const float*, int, const FourBandCrossover::BandBlocks&,
                                 const FourBandCrossover::BandBlocks&, float*, float*, std::array<PairLanes, 3>*, float*, float*);

    template <bool summed, bool compensating>
    void splitPassesSse2 (SplitLanes& lanes, SplitScratch& scratch, const float* input1, const float* input2, int numSamples,
                          const FourBandCrossover::BandBlocks& bands1, const FourBandCrossover::BandBlocks& bands2, float* sum1, float* sum2,
                          std::array<PairLanes, 3>* compensation, float* compensated1, float* compensated2)
    {
        splitPasses<summed, compensating> (lanes, scratch, input1, input2, numSamples, bands1, bands2, sum1, sum2, compensation,
                                           compensated1, compensated2);
    }

    template <bool summed, bool compensating>
    [[gnu::target ("avx2")]] void splitPassesAvx2 (SplitLanes& lanes, SplitScratch& scratch, const float* input1, const float* input2,
                                                   int numSamples, const FourBandCrossover::BandBlocks& bands1,
                                                   const FourBandCrossover::BandBlocks& bands2, float* sum1, float* sum2,
                                                   std::array<PairLanes, 3>* compensation, float* compensated1, float* compensated2)
    {
        splitPasses<summed, compensating> (lanes, scratch, input1, input2, numSamples, bands1, bands2, sum1, sum2, compensation,
                                           compensated1, compensated2);
    }

    SplitPiece splitPieceFor (bool summed, bool compensating)
    {
        constexpr SplitPiece sse2[2][2] = { { splitPassesSse2<false, false>, splitPassesSse2<false, true> },
                                            { splitPassesSse2<true, false>, splitPassesSse2<true, true> } };
        constexpr SplitPiece avx2[2][2] = { { splitPassesAvx2<false, false>, splitPassesAvx2<false, true> },
                                            { splitPassesAvx2<true, false>, splitPassesAvx2<true, true> } };
        return (InstructionSet::hasAvx2() ? avx2 : sse2)[summed ? 1 : 0][compensating ? 1 : 0];
    }

    /** bandSum's three all-passes of both crossovers over a block, frame by frame. */
    [[gnu::always_inline]] inline void bandSumPasses (std::array<PairLanes, 3>& sums, float* samples1, float* samples2, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            Pair x = BiquadLanes::loadGuarded (samples1, samples2, i);
            x = BiquadLanes::allPassStep (sums[0], x);
            x = BiquadLanes::allPassStep (sums[1], BiquadLanes::guard (x));
            BiquadLanes::storeRounded (BiquadLanes::allPassStepUnrounded (sums[2], BiquadLanes::guard (x)), samples1, samples2, i);
        }
    }

    void bandSumSse2 (std::array<PairLanes, 3>& sums, float* samples1, float* samples2, int numSamples)
    {
        bandSumPasses (sums, samples1, samples2, numSamples);
    }

    [[gnu::target ("avx2")]] void bandSumAvx2 (std::array<PairLanes, 3>& sums, float* samples1, float* samples2, int numSamples)
    {
        bandSumPasses (sums, samples1, samples2, numSamples);
    }
}

namespace
{
    void splitBlockBeside (FourBandCrossover& first, FourBandCrossover& second, const float* input1, const float* input2, int numSamples,
                           const FourBandCrossover::BandBlocks& bands1, const FourBandCrossover::BandBlocks& bands2, float* sum1, float* sum2,
                           const FourBandCrossover::Compensation* compensation)
    {
        using BandBlocks = FourBandCrossover::BandBlocks;
        auto lanes = SplitLanes::of (first, second);
        std::array<PairLanes, 3> compensationSums {};
        if (compensation != nullptr)
            for (size_t i = 0; i < 3; ++i)
                compensationSums[i] = bandSumAllPassOf (compensation->first, compensation->second, i);
        SplitScratch scratch;
        const SplitPiece splitPiece = splitPieceFor (sum1 != nullptr, compensation != nullptr);
        for (int start = 0; start < numSamples; start += FourBandCrossover::maxBlockFrames)
        {
            const int count = std::min (FourBandCrossover::maxBlockFrames, numSamples - start);
            const auto from = [start] (const BandBlocks& bands) { return BandBlocks { bands[0] + start, bands[1] + start, bands[2] + start, bands[3] + start }; };
            const auto at = [start] (float* samples) { return samples != nullptr ? samples + start : nullptr; };
            auto* sums = compensation != nullptr ? &compensationSums : nullptr;
            float* const compensated1 = compensation != nullptr ? compensation->samples1 + start : nullptr;
            float* const compensated2 = compensation != nullptr ? compensation->samples2 + start : nullptr;
            splitPiece (lanes, scratch, input1 + start, input2 + start, count, from (bands1), from (bands2), at (sum1), at (sum2), sums,
                        compensated1, compensated2);
        }
        lanes.storeTo (first, second, sum1 != nullptr);
        if (compensation != nullptr)
            for (size_t i = 0; i < 3; ++i)
                BiquadLanes::storeAllPass (compensationSums[i], compensation->first.bandSumMemory[i], compensation->second.bandSumMemory[i]);
    }
}

void FourBandCrossover::splitBlock (FourBandCrossover& first, FourBandCrossover& second, const float* input1, const float* input2,
                                    int numSamples, const BandBlocks& bands1, const BandBlocks& bands2, float* sum1, float* sum2)
{
    splitBlockBeside (first, second, input1, input2, numSamples, bands1, bands2, sum1, sum2, nullptr);
}

void FourBandCrossover::splitBlock (FourBandCrossover& first, FourBandCrossover& second, const float* input1, const float* input2,
                                    int numSamples, const BandBlocks& bands1, const BandBlocks& bands2, float* sum1, float* sum2,
                                    const Compensation& compensation)
{
    splitBlockBeside (first, second, input1, input2, numSamples, bands1, bands2, sum1, sum2, &compensation);
}

void FourBandCrossover::bandSumBlock (FourBandCrossover& first, FourBandCrossover* second, float* samples1, float* samples2, int numSamples)
{
    if (second == nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
            samples1[i] = first.bandSum (samples1[i]);
        return;
    }

    std::array<PairLanes, 3> sums;
    for (size_t i = 0; i < 3; ++i)
        sums[i] = bandSumAllPassOf (first, *second, i);
    if (InstructionSet::hasAvx2())
        bandSumAvx2 (sums, samples1, samples2, numSamples);
    else
        bandSumSse2 (sums, samples1, samples2, numSamples);
    for (size_t i = 0; i < 3; ++i)
        BiquadLanes::storeAllPass (sums[i], first.bandSumMemory[i], second->bandSumMemory[i]);
}
