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
