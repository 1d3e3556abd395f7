#include "CrossoverShelf.h"

CrossoverShelf::CrossoverShelf()
{
    setFrequency (4000.0f);
    setSampleRate (44100.0f);
    reset();
}

void CrossoverShelf::setFrequency (float newFrequency)
{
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
