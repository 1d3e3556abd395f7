/*
 * Runs a stereo high shelf over whole blocks, and the matching all-pass over a second pair of
 * channels. Frequency and rate changes go down to both sets of sections. Each block call copies
 * the sections' coefficients and memory into register lanes, filters there, and writes the memory
 * back at the end, so successive blocks join without a break. The shelf and its compensation keep
 * separate memory but share one design, which holds the two paths in phase.
 */
#include "CrossoverShelf.h"

#include "BiquadLanes.h"
#include "InstructionSet.h"

#include <algorithm>

// The frequency and rate fields start at 0, so both setters get past their equality checks and
// really design. The gain stays 0, which leaves only the low part until a caller sets it.
CrossoverShelf::CrossoverShelf()
{
    setFrequency (4000.0f);
    setSampleRate (44100.0f);
    reset();
}

void CrossoverShelf::setFrequency (float newFrequency)
{
    // The comparison is exact, so even the smallest change redesigns the sections.
    if (newFrequency == frequency)
        return;
    frequency = newFrequency;
    for (auto& section : sections)
        section.designBothHalves (newFrequency);
    for (auto& section : compensationSections)
        section.designBothHalves (newFrequency);
}

void CrossoverShelf::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    for (auto& section : sections)
        section.setSampleRate (rate);
    for (auto& section : compensationSections)
        section.setSampleRate (rate);
}

void CrossoverShelf::reset()
{
    for (auto& section : sections)
        section.reset();
    for (auto& section : compensationSections)
        section.reset();
}

namespace
{
    /** processPair's passes, inlined into one build for SSE2 and one for AVX2 (the quad of the
        first pass in one register); both compute the same lanes. */
    template <typename Shelf>
    [[gnu::always_inline]] inline void processPairPasses (Shelf& shelf, float* left, float* right, int numSamples,
                                                          float* compensatedLeft, float* compensatedRight)
    {
        auto& sections = shelf.sections;
        auto& compensationSections = shelf.compensationSections;
        // Gain is read once per call, so a change takes effect from the next block.
        const float gain = shelf.gain;
        constexpr int maxPieceFrames = Shelf::maxPieceFrames;
        // The all-pass and the high part's first biquad side by side, then its second biquad and the
        // sum, one pass each, so that the frames of a pass overlap.
        using BiquadLanes::FloatQuad;
        auto& l = sections[0];
        auto& r = sections[1];
        // Lanes 0 and 1 hold the left and right all-pass, lanes 2 and 3 the left and right high
        // biquad. The two halves of an LR4 crossover add up to a second-order all-pass with the
        // poles of one low biquad, so that biquad's coefficients with a memory of their own are
        // enough.
        auto allPassAndHigh = BiquadLanes::quad (BiquadLanes::loadAllPass (l.lowBiquads[0], l.allPassMemory, r.lowBiquads[0], r.allPassMemory),
                                                 BiquadLanes::load (l.highBiquads[0], r.highBiquads[0]));
        auto secondHigh = BiquadLanes::load (l.highBiquads[1], r.highBiquads[1]);
        auto& cl = compensationSections[0];
        auto& cr = compensationSections[1];
        auto compensation = BiquadLanes::loadAllPass (cl.lowBiquads[0], cl.allPassMemory, cr.lowBiquads[0], cr.allPassMemory);
        // Only the left pointer is tested, so a caller gives both compensated channels or neither.
        const bool compensating = compensatedLeft != nullptr;
        const float highChange = gain - 1.0f;
        // The filter state stays in the lanes from piece to piece, so the cuts don't affect the
        // sound: 600 frames run as 256, 256 and 88.
        for (int start = 0; start < numSamples; start += maxPieceFrames)
        {
            const int count = std::min (maxPieceFrames, numSamples - start);
            std::array<FloatQuad, maxPieceFrames> firstResults;
            // This pass only reads the channels, and the next one overwrites them in place from
            // the stored results. The array starts uninitialised, and its first count entries are
            // filled here before they are read.
            for (int i = 0; i < count; ++i)
            {
                const float x1 = left[start + i];
                const float x2 = right[start + i];
                firstResults[static_cast<size_t> (i)] = BiquadLanes::mixedStep (allPassAndHigh, FloatQuad { x1, x2, x1, x2 });
            }
            for (int i = 0; i < count; ++i)
            {
                const FloatQuad firstResult = firstResults[static_cast<size_t> (i)];
                const FloatQuad guarded = BiquadLanes::guard (firstResult);
                const auto high = _mm_cvtpd_ps (BiquadLanes::stepUnrounded (secondHigh, BiquadLanes::Pair { guarded[2], guarded[3] }));
                // With gain 3, an all-pass of 0.5 and a high part of 0.2 give 0.5 + 2 * 0.2 = 0.9,
                // the same as the low part 0.3 plus 3 * 0.2.
                left[start + i] = firstResult[0] + highChange * high[0];
                right[start + i] = firstResult[1] + highChange * high[1];
                if (compensating)
                {
                    const auto x = BiquadLanes::loadGuarded (compensatedLeft, compensatedRight, start + i);
                    BiquadLanes::storeRounded (BiquadLanes::allPassStepUnrounded (compensation, x), compensatedLeft, compensatedRight, start + i);
                }
            }
        }
        // Without compensated channels the compensation memory is left alone, so compensatePair
        // can carry on from it.
        if (compensating)
            BiquadLanes::storeAllPass (compensation, cl.allPassMemory, cr.allPassMemory);
        // The four lanes are split back into pairs because the all-pass and the high biquad keep
        // their memory in different places. Skipping a store would start the next block from old
        // state.
        BiquadLanes::Biquads<BiquadLanes::Pair> allPass {}, firstHigh {};
        BiquadLanes::split (allPassAndHigh, allPass, firstHigh);
        BiquadLanes::storeAllPass (allPass, l.allPassMemory, r.allPassMemory);
        BiquadLanes::store (firstHigh, l.highBiquads[0], r.highBiquads[0]);
        BiquadLanes::store (secondHigh, l.highBiquads[1], r.highBiquads[1]);
    }

    void processPairSse2 (CrossoverShelf& shelf, float* left, float* right, int numSamples, float* compensatedLeft, float* compensatedRight)
    {
        processPairPasses (shelf, left, right, numSamples, compensatedLeft, compensatedRight);
    }

    // The attribute lets the compiler emit AVX2 instructions in this function, which fault on a
    // processor without them, so it is called only behind the hasAvx2 check.
    [[gnu::target ("avx2")]] void processPairAvx2 (CrossoverShelf& shelf, float* left, float* right, int numSamples,
                                                   float* compensatedLeft, float* compensatedRight)
    {
        processPairPasses (shelf, left, right, numSamples, compensatedLeft, compensatedRight);
    }
}

void CrossoverShelf::processPair (float* left, float* right, int numSamples, float* compensatedLeft, float* compensatedRight)
{
    if (InstructionSet::hasAvx2())
        processPairAvx2 (*this, left, right, numSamples, compensatedLeft, compensatedRight);
    else
        processPairSse2 (*this, left, right, numSamples, compensatedLeft, compensatedRight);
}

// This advances the same memory as processPair does when given compensated channels, so a block of
// the other path goes through one of the two, not both.
void CrossoverShelf::compensatePair (float* left, float* right, int numSamples)
{
    auto& l = compensationSections[0];
    auto& r = compensationSections[1];
    auto allPass = BiquadLanes::loadAllPass (l.lowBiquads[0], l.allPassMemory, r.lowBiquads[0], r.allPassMemory);
    for (int i = 0; i < numSamples; ++i)
        BiquadLanes::storeRounded (BiquadLanes::allPassStepUnrounded (allPass, BiquadLanes::loadGuarded (left, right, i)), left, right, i);
    BiquadLanes::storeAllPass (allPass, l.allPassMemory, r.allPassMemory);
}
