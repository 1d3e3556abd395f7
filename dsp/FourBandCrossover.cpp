#include "FourBandCrossover.h"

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

void FourBandCrossover::setSampleRate (float rate)
{
    for (auto& section : sections)
        section.setSampleRate (rate);
}

void FourBandCrossover::reset()
{
    for (auto& section : sections)
        section.reset();
}
