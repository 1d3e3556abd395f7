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

    /** One sample in, four band samples out, lowest band first. */
    void split (float x, float& band1, float& band2, float& band3, float& band4);

    /** One sample through the split, bands summed again: the cascade of the three all-passes,
        which compensation paths give the other path of the chain. */
    float bandSum (float x)
    {
        float band1, band2, band3, band4;
        split (x, band1, band2, band3, band4);
        return band1 + band2 + band3 + band4;
    }

    /** Passes a new rate to all 36 biquads, which redesign at it. */
    void setSampleRate (float rate);

    /** Clears all 36 biquads' memory; designs stay. */
    void reset();

    // s0 low-pass f1 | s1, s2 all-passes f2, f3 | s3 high-pass f1 | s4 low-pass f2 | s5 all-pass f3
    // s6 high-pass f2 | s7 low-pass f3 | s8 high-pass f3
    std::array<LinkwitzRileySection, 9> sections;
};
