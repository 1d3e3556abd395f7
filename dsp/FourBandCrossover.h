#pragma once

#include "LinkwitzRileySection.h"

#include <array>

/** Splits one channel into four bands at three crossover frequencies with nine LR4 sections. The
    lower bands also pass the all-passes of the crossovers above them, so all four bands share one
    phase and their sum is the cascade of the three LR4 all-passes (flat magnitude), whatever the
    order of the frequencies. */
struct FourBandCrossover
{
    /** Designs the nine sections, s0 to s8; unchanged frequencies redesign nothing. */
    void setFrequencies (float f1, float f2, float f3);

    using Bands = std::array<float, 4>;

    /** One sample in, four band samples out, lowest band first. */
    void split (float x, float& band1, float& band2, float& band3, float& band4);

    /** What the four bands of split add up to, the cascade of the three all-passes, as three
        second-order all-passes with the poles of s0, s1 and s2 (at f1, f2 and f3). Compensation
        paths give it the other path of the chain; it has a memory of its own, apart from split's. */
    float bandSum (float x)
    {
        x = LinkwitzRileySection::allPassOf (sections[0].lowBiquads[0], bandSumMemory[0], x);
        x = LinkwitzRileySection::allPassOf (sections[1].lowBiquads[0], bandSumMemory[1], x);
        return LinkwitzRileySection::allPassOf (sections[2].lowBiquads[0], bandSumMemory[2], x);
    }

    /** One sample into each of two crossovers, each split exactly as split does it; the two
        independent filter chains run interleaved, so that the processor can overlap them. */
    static void splitPair (FourBandCrossover& first, FourBandCrossover& second, float x1, float x2,
                           Bands& bands1, Bands& bands2);

    /** bandSum of two crossovers at once, in place, each exactly as bandSum gives it. */
    static void bandSumPair (FourBandCrossover& first, FourBandCrossover& second, float& x1, float& x2)
    {
        x1 = first.bandSum (x1);
        x2 = second.bandSum (x2);
    }

    using BandBlocks = std::array<float*, 4>;

    /** splitBlock takes longer blocks in pieces of this many frames. */
    static constexpr int maxBlockFrames = 256;

    /** A block into each of two crossovers, each split frame by frame exactly as split does it
        (the second may be given a copy of the first's input); with sums given, also each one's
        bandSum of the same input into them. The two run side by side in the lanes of one register. */
    static void splitBlock (FourBandCrossover& first, FourBandCrossover& second, const float* input1, const float* input2,
                            int numSamples, const BandBlocks& bands1, const BandBlocks& bands2, float* sum1, float* sum2);

    /** Two crossovers' bandSum of a block of two channels in place, to run beside a split. */
    struct Compensation
    {
        FourBandCrossover& first;
        FourBandCrossover& second;
        float* samples1;
        float* samples2;
    };

    /** splitBlock, and bandSumBlock of a compensation block beside it: the two overlap. */
    static void splitBlock (FourBandCrossover& first, FourBandCrossover& second, const float* input1, const float* input2,
                            int numSamples, const BandBlocks& bands1, const BandBlocks& bands2, float* sum1, float* sum2,
                            const Compensation& compensation);

    /** Room for the bands and band sums of two channels over a piece of a block. */
    template <int frames>
    struct PairBlocks
    {
        std::array<std::array<float, frames>, 4> bands1, bands2;
        std::array<float, frames> sum1, sum2;

        BandBlocks first() { return { bands1[0].data(), bands1[1].data(), bands1[2].data(), bands1[3].data() }; }
        BandBlocks second() { return { bands2[0].data(), bands2[1].data(), bands2[2].data(), bands2[3].data() }; }
    };

    /** bandSum of a block in place, of one crossover, or of two side by side. */
    static void bandSumBlock (FourBandCrossover& first, FourBandCrossover* second, float* samples1, float* samples2, int numSamples);

    /** Passes a new rate to all 36 biquads, which redesign at it. */
    void setSampleRate (float rate);

    /** Clears all 36 biquads' and the all-passes' memory; designs stay. */
    void reset();

    // s0 low-pass f1 | s1, s2 all-passes f2, f3 | s3 high-pass f1 | s4 low-pass f2 | s5 all-pass f3
    // s6 high-pass f2 | s7 low-pass f3 | s8 high-pass f3
    std::array<LinkwitzRileySection, 9> sections;
    std::array<AllPassMemory, 3> bandSumMemory;
};
