/*
 * Runs a gliding high-pass on the signal and a matching all-pass on the compensation path. A
 * parameter change only sets the glide's target; processBlock moves the glide and redesigns both
 * sets of sections as it goes. processCompensationBlock designs nothing: it uses the cutoff
 * designed last for its whole block. Under bypass both leave the samples alone, though the cutoff
 * keeps moving.
 */
#include "HPFilter.h"

#include "BiquadLanes.h"

HPFilter::HPFilter()
{
    cutoffSmoother.setValue (35.0f);
    applyDefaults();
    setSampleRate (44100.0f); // its reset ends the glide from 35 Hz: the stage starts at the default
    // Designed now rather than on the first frame, so that compensation before any frame is the
    // all-pass and not silence from undesigned filters.
    updateFilters (cutoffSmoother.target);
}

void HPFilter::reset()
{
    // Only the glide jumps to its target here; the sections keep their last design until
    // processBlock passes the target to updateFilters.
    cutoffSmoother.reset();
    for (auto& section : highPassSections)
        section.reset();
    for (auto& section : compensationSections)
        section.reset();
}

void HPFilter::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    // The sections redesign themselves at the new rate; updateFilters would not, as the cutoff is
    // unchanged.
    for (auto& section : highPassSections)
        section.setSampleRate (rate);
    for (auto& section : compensationSections)
        section.setSampleRate (rate);
    reset();
}

bool HPFilter::processBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels > 2)
        return false;

    // While the cutoff glides, every frame has designs of its own.
    int i = 0;
    for (; i < numSamples && cutoffSmoother.countdown > 0; ++i)
    {
        updateFilters (cutoffSmoother.getNextValue());
        if (! bypassed)
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] = highPassSections[static_cast<size_t> (c)].highPass (channels[c][i]);
    }
    if (i == numSamples)
        return true;

    // The glide is spent, so this is the exact target, which the summed steps may miss by
    // rounding. In a block of 300 frames with 256 left to glide, it serves frames 256 to 299.
    updateFilters (cutoffSmoother.getNextValue());
    if (bypassed || numChannels == 0)
        return true;

    auto& left = highPassSections[0];
    if (numChannels == 1)
    {
        for (; i < numSamples; ++i)
            channels[0][i] = left.highPass (channels[0][i]);
        return true;
    }

    // One pass per biquad, so that the frames of a pass overlap.
    auto& right = highPassSections[1];
    // The second biquad filters what the first wrote, and both start at i because the glide loop
    // has already filtered the frames before it.
    for (size_t b = 0; b < 2; ++b)
    {
        auto biquads = BiquadLanes::load (left.highBiquads[b], right.highBiquads[b]);
        for (int frame = i; frame < numSamples; ++frame)
        {
            const auto x = BiquadLanes::loadGuarded (channels[0], channels[1], frame);
            BiquadLanes::storeRounded (BiquadLanes::stepUnrounded (biquads, x), channels[0], channels[1], frame);
        }
        BiquadLanes::store (biquads, left.highBiquads[b], right.highBiquads[b]);
    }
    return true;
}

bool HPFilter::processCompensationBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels > 2)
        return false;
    if (bypassed || numChannels == 0)
        return true;

    auto& left = compensationSections[0];
    if (numChannels == 1)
    {
        for (int i = 0; i < numSamples; ++i)
            channels[0][i] = left.allPass (channels[0][i]);
        return true;
    }

    auto& right = compensationSections[1];
    auto allPass = BiquadLanes::loadAllPass (left.lowBiquads[0], left.allPassMemory, right.lowBiquads[0], right.allPassMemory);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = BiquadLanes::loadGuarded (channels[0], channels[1], i);
        BiquadLanes::storeRounded (BiquadLanes::allPassStepUnrounded (allPass, x), channels[0], channels[1], i);
    }
    BiquadLanes::storeAllPass (allPass, left.allPassMemory, right.allPassMemory);
    return true;
}

void HPFilter::applyParameter (int, float real)
{
    // From 30 to 62 Hz the step is 32 / 256 = 0.125 Hz a frame.
    cutoffSmoother.setTarget (real);
}

void HPFilter::updateFilters (float cutoff)
{
    if (cutoff == designedCutoff)
        return;
    designedCutoff = cutoff;
    for (auto& section : highPassSections)
        section.designHighPass (cutoff);
    // The all-pass takes its coefficients from lowBiquads[0], so the low half is needed here too.
    for (auto& section : compensationSections)
        section.designBothHalves (cutoff);
}
