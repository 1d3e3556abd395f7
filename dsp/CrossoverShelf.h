#pragma once

#include "LinkwitzRileySection.h"

#include <array>
#include <cstddef>

/** A high shelf made from an LR4 crossover: each channel's high part is scaled by gain and added
    to its low part. With gain 1 it is the LR4 all-pass, which its compensation sections give the
    other path. Two channels. */
struct CrossoverShelf
{
    /** Designed at 4000 Hz and 44100 Hz, memory cleared. */
    CrossoverShelf();

    /** Designs all four sections at a frequency; an unchanged frequency redesigns nothing. */
    void setFrequency (float newFrequency);

    /** Passes a new rate to all sixteen biquads, which redesign at it. */
    void setSampleRate (float rate);

    /** Clears all sixteen biquads' memory; designs stay. */
    void reset();

    /** Shelves each of at most two channels in place: low part plus gain times high part, as the
        all-pass (their sum) plus gain - 1 times the high part, so that at gain 1 it is exactly
        the all-pass its compensation sections give. */
    void process (float* values, int numChannels)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& section = sections[static_cast<size_t> (c)];
            const float allPassed = section.allPass (values[c]);
            values[c] = allPassed + (gain - 1.0f) * section.highPass (values[c]);
        }
    }

    /** Blocks are taken in pieces of this many frames. */
    static constexpr int maxPieceFrames = 256;

    /** process over a block of two channels, side by side in the lanes of registers; with
        compensated channels given, compensatePair of them beside it. */
    void processPair (float* left, float* right, int numSamples, float* compensatedLeft = nullptr, float* compensatedRight = nullptr);

    /** The compensation sections' all-pass over a block of two channels, side by side. */
    void compensatePair (float* left, float* right, int numSamples);

    float frequency = 0.0f;  // Hz
    float gain = 0.0f;       // linear gain of the high part
    float sampleRate = 0.0f; // Hz
    std::array<LinkwitzRileySection, 2> sections;             // per channel
    std::array<LinkwitzRileySection, 2> compensationSections; // per channel
};
