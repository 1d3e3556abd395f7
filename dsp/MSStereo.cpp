#include "MSStereo.h"

#include "Levels.h"

MSStereo::MSStereo()
{
    // -1 is a value no parameter takes, so every default is applied once, in table order. High Freq
    // comes first, while Low Freq is still 0: its designs at 0 Hz are skipped by the biquads.
    for (size_t i = 0; i < numParameters; ++i)
    {
        parameters[i] = -1.0f;
        setParameter (static_cast<int> (i), parameterSpecs[i].normalisedDefault());
    }
    parameters[numParameters] = amountSpecs[0].normalisedDefault();
    amount = parameters[numParameters];
    updateGains();
    setSampleRate (44100.0f);
}

void MSStereo::reset()
{
    for (auto& crossover : crossovers)
        crossover.reset();
    for (auto& crossover : compensationCrossovers)
        crossover.reset();
}

void MSStereo::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    for (auto& crossover : crossovers)
        crossover.setSampleRate (rate);
    for (auto& crossover : compensationCrossovers)
        crossover.setSampleRate (rate);
    reset();
}

bool MSStereo::process (float* frame, int numChannels)
{
    if (numChannels != 2)
        return false;

    const float mid = frame[0] + frame[1];
    const float side = frame[0] - frame[1];
    FourBandCrossover::Bands m;
    FourBandCrossover::Bands s;
    FourBandCrossover::splitPair (crossovers[0], crossovers[1], mid, side, m, s);
    const auto [m1, m2, m3, m4] = m;
    const auto [s1, s2, s3, s4] = s;

    const float newSide = (sideLowGain * s1 + s2 + s3 + sideHighGain * s4) * sideGain;
    const float newMid = (midLowGain * m1 + m2 + m3 + midHighGain * m4) * midGain;

    frame[0] = (newSide + newMid) * 0.5f;
    frame[1] = (newMid - newSide) * 0.5f;
    return true;
}

bool MSStereo::processCompensation (float* frame, int numChannels)
{
    if (numChannels != 2)
        return false;

    FourBandCrossover::bandSumPair (compensationCrossovers[0], compensationCrossovers[1], frame[0], frame[1]);
    return true;
}

const float* MSStereo::getData (int& numBytes) const
{
    numBytes = static_cast<int> (sizeof (float)) * numParameters;
    return parameters.data();
}

void MSStereo::setAmount (int index, float value)
{
    const auto i = numParameters + static_cast<size_t> (index);
    if (value == parameters[i])
        return;
    parameters[i] = value;
    amount = value;
    updateGains();
}

void MSStereo::setParameter (int index, float value)
{
    const auto i = static_cast<size_t> (index);
    if (value == parameters[i])
        return;
    parameters[i] = value;

    const float real = parameterSpecs[i].toReal (value);
    switch (index)
    {
        case sidesGainIndex: sidesGain = real; break;
        case highFreqIndex: highFreq = real; break;
        case highGainIndex: highGain = real; break;
        case lowFreqIndex: lowFreq = real; break;
        default: lowGain = real; break;
    }
    if (index == highFreqIndex || index == lowFreqIndex)
        updateCrossovers();
    else
        updateGains();
}

void MSStereo::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;
    bypassed = shouldBeBypassed;
    updateGains();
}

void MSStereo::updateGains()
{
    // The gain of x dB scaled by the amount; bypass scales every gain to 0 dB.
    const float scale = bypassed ? 0.0f : amount;
    const auto gainOf = [scale] (float decibels) { return dbToGain (decibels * scale); };
    sideLowGain = gainOf (lowGain);
    sideHighGain = gainOf (highGain);
    sideGain = gainOf (sidesGain);
    midLowGain = gainOf (-0.1f * lowGain);
    midHighGain = gainOf (-0.37f * highGain);
    midGain = gainOf (-0.37f * sidesGain);
}

void MSStereo::updateCrossovers()
{
    for (auto& crossover : crossovers)
        crossover.setFrequencies (lowFreq, middleFrequency, highFreq);
    for (auto& crossover : compensationCrossovers)
        crossover.setFrequencies (lowFreq, middleFrequency, highFreq);
}
