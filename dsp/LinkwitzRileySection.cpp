/*
 * Sets up the two biquad pairs of one crossover point, which the header's inline functions then
 * run sample by sample, each pair in series.
 */
#include "LinkwitzRileySection.h"

void LinkwitzRileySection::designLowPass (float frequency)
{
    type = lowPassOnly;
    designLowBiquads (frequency);
}

void LinkwitzRileySection::designHighPass (float frequency)
{
    type = highPassOnly;
    designHighBiquads (frequency);
}

void LinkwitzRileySection::designBothHalves (float frequency)
{
    type = bothHalves;
    designLowBiquads (frequency);
    designHighBiquads (frequency);
}

void LinkwitzRileySection::setSampleRate (float rate)
{
    for (auto& biquad : lowBiquads)
        biquad.setSampleRate (rate);
    for (auto& biquad : highBiquads)
        biquad.setSampleRate (rate);
}

void LinkwitzRileySection::reset()
{
    for (auto& biquad : lowBiquads)
        biquad.reset();
    for (auto& biquad : highBiquads)
        biquad.reset();
    allPassMemory.reset();
}

void LinkwitzRileySection::designLowBiquads (float frequency)
{
    // Both biquads get the same design: each is 3 dB down at the frequency, so the pair is 6 dB
    // down there, as the other half is, and the two halves sum flat.
    lowBiquads[0].designLowPass (frequency);
    lowBiquads[1].designLowPass (frequency);
}

void LinkwitzRileySection::designHighBiquads (float frequency)
{
    highBiquads[0].designHighPass (frequency);
    highBiquads[1].designHighPass (frequency);
}
