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
    float m1, m2, m3, m4, s1, s2, s3, s4;
    crossovers[0].split (mid, m1, m2, m3, m4);
    crossovers[1].split (side, s1, s2, s3, s4);

    // The gain of x dB scaled by the amount; bypass scales every gain to 0 dB.
    const float scale = bypassed ? 0.0f : amount;
    const auto gainOf = [scale] (float decibels) { return dbToGain (decibels * scale); };

    const float newSide = (gainOf (lowGain) * s1 + s2 + s3 + gainOf (highGain) * s4) * gainOf (sidesGain);
    const float newMid = (gainOf (-0.1f * lowGain) * m1 + m2 + m3 + gainOf (-0.37f * highGain) * m4)
                         * gainOf (-0.37f * sidesGain);

    frame[0] = (newSide + newMid) * 0.5f;
    frame[1] = (newMid - newSide) * 0.5f;
    return true;
}

bool MSStereo::processCompensation (float* frame, int numChannels)
{
    if (numChannels != 2)
        return false;

    for (size_t c = 0; c < 2; ++c)
        frame[c] = compensationCrossovers[c].bandSum (frame[c]);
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
}

void MSStereo::updateCrossovers()
{
    for (auto& crossover : crossovers)
        crossover.setFrequencies (lowFreq, middleFrequency, highFreq);
    for (auto& crossover : compensationCrossovers)
        crossover.setFrequencies (lowFreq, middleFrequency, highFreq);
}
