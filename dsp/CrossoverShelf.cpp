#include "CrossoverShelf.h"

#include "BiquadLanes.h"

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

void CrossoverShelf::processPair (float* left, float* right, int numSamples)
{
    auto& l = sections[0];
    auto& r = sections[1];
    auto allPass = BiquadLanes::loadAllPass (l.lowBiquads[0], l.allPassMemory, r.lowBiquads[0], r.allPassMemory);
    auto firstHigh = BiquadLanes::load (l.highBiquads[0], r.highBiquads[0]);
    auto secondHigh = BiquadLanes::load (l.highBiquads[1], r.highBiquads[1]);
    const float highChange = gain - 1.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = BiquadLanes::load (left, right, i);
        const auto allPassed = BiquadLanes::allPassStep (allPass, BiquadLanes::guard (x));
        const auto high = BiquadLanes::half (firstHigh, secondHigh, x);
        left[i] = static_cast<float> (BiquadLanes::leftOf (allPassed)) + highChange * static_cast<float> (BiquadLanes::leftOf (high));
        right[i] = static_cast<float> (BiquadLanes::rightOf (allPassed)) + highChange * static_cast<float> (BiquadLanes::rightOf (high));
    }
    BiquadLanes::storeAllPass (allPass, l.allPassMemory, r.allPassMemory);
    BiquadLanes::store (firstHigh, l.highBiquads[0], r.highBiquads[0]);
    BiquadLanes::store (secondHigh, l.highBiquads[1], r.highBiquads[1]);
}

void CrossoverShelf::compensatePair (float* left, float* right, int numSamples)
{
    auto& l = compensationSections[0];
    auto& r = compensationSections[1];
    auto allPass = BiquadLanes::loadAllPass (l.lowBiquads[0], l.allPassMemory, r.lowBiquads[0], r.allPassMemory);
    for (int i = 0; i < numSamples; ++i)
        BiquadLanes::store (BiquadLanes::allPassStep (allPass, BiquadLanes::guard (BiquadLanes::load (left, right, i))), left, right, i);
    BiquadLanes::storeAllPass (allPass, l.allPassMemory, r.allPassMemory);
}
