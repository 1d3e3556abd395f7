#include "Distortion.h"

#include "Levels.h"

#include <cmath>

Distortion::Distortion()
{
    // -1 is a value no parameter takes, so every default is applied once, in table order. The first
    // crossover row designs the networks while the other two frequencies are still 0; the next two
    // rows design them again.
    for (int i = 0; i < numParameters; ++i)
    {
        parameters[i] = -1.0f;
        setParameter (i, parameterSpecs[i].normalisedDefault());
    }
    parameters[numParameters] = amountSpecs[0].normalisedDefault();
    updateGains();

    setSampleRate (44100.0f);
}

void Distortion::reset()
{
    for (auto& crossover : crossovers)
        crossover.reset();
    for (auto& crossover : compensationCrossovers)
        crossover.reset();
}

void Distortion::setSampleRate (float rate)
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

bool Distortion::process (float* frame, int numChannels)
{
    if (numChannels < 1 || numChannels > 2)
        return false;

    const bool stereo = numChannels == 2;
    FourBandCrossover::Bands left;
    FourBandCrossover::Bands right;
    FourBandCrossover::splitPair (crossovers[0], crossovers[1], frame[0], stereo ? frame[1] : frame[0], left, right);

    // The dry signal is what the bands add up to, the crossovers' all-pass, taken as the
    // compensation path takes it, so that the two are alike to the bit.
    const float dryLeft = crossovers[0].bandSum (frame[0]);
    const float dryRight = crossovers[1].bandSum (stereo ? frame[1] : frame[0]);
    if (bypassed)
    {
        frame[0] = dryLeft;
        if (stereo)
            frame[1] = dryRight;
        return true;
    }

    for (int band = 0; band < numBands; ++band)
    {
        left[band] = clip (drives[band] * left[band]);
        right[band] = clip (drives[band] * right[band]);
    }

    const float wetLeft = left[0] + left[1] + left[2] + left[3];
    const float wetRight = right[0] + right[1] + right[2] + right[3];
    frame[0] = (wetLeft * finalGain) * mix + (1.0f - mix) * dryLeft;
    if (stereo)
        frame[1] = (wetRight * finalGain) * mix + (1.0f - mix) * dryRight;
    return true;
}

bool Distortion::processCompensation (float* frame, int numChannels)
{
    if (numChannels < 1 || numChannels > 2)
        return false;

    if (numChannels == 2)
        FourBandCrossover::bandSumPair (compensationCrossovers[0], compensationCrossovers[1], frame[0], frame[1]);
    else
        frame[0] = compensationCrossovers[0].bandSum (frame[0]);
    return true;
}

const float* Distortion::getData (int& numBytes) const
{
    numBytes = static_cast<int> (sizeof (float)) * numParameters;
    return parameters.data();
}

int Distortion::getNumAmounts() const
{
    return numAmounts;
}

ParameterSpec Distortion::getAmountSpec (int index) const
{
    return amountSpecs[index];
}

void Distortion::setAmount (int index, float value)
{
    if (value == parameters[numParameters + index])
        return;
    parameters[numParameters + index] = value;
    updateGains();
}

float Distortion::getAmount (int index) const
{
    return parameters[numParameters + index];
}

int Distortion::getNumParameters() const
{
    return numParameters;
}

ParameterSpec Distortion::getParameterSpec (int index) const
{
    return parameterSpecs[index];
}

void Distortion::setParameter (int index, float normalised)
{
    if (normalised == parameters[index])
        return;
    parameters[index] = normalised;
    const float real = parameterSpecs[index].toReal (normalised);

    switch (index)
    {
        case crossover1Index:
        case crossover2Index:
        case crossover3Index:
            crossoverFrequencies[index - crossover1Index] = real;
            updateCrossovers();
            break;
        case mixIndex:
            mix = real;
            break;
        case gainBand1Index:
        case gainBand2Index:
        case gainBand3Index:
        case gainBand4Index:
            bandGains[index - gainBand1Index] = real;
            break;
        case inputGainIndex:
            inputGain = real;
            break;
        case outputGainIndex:
            outputGain = real;
            break;
        default:
            break;
    }
    updateGains();
}

void Distortion::updateGains()
{
    const float amount = parameters[numParameters];
    const float commonGain = dbToGain (amount * inputGain);
    for (int band = 0; band < numBands; ++band)
        drives[band] = dbToGain (amount * bandGains[band]) * commonGain;
    finalGain = dbToGain (amount * outputGain);
}

float Distortion::getParameter (int index) const
{
    return parameters[index];
}

float Distortion::clip (float v)
{
    return v > 0.0f ? 1.0f - std::exp (-v) : std::exp (v) - 1.0f;
}

void Distortion::updateCrossovers()
{
    const auto [f1, f2, f3] = crossoverFrequencies;
    crossovers[0].setFrequencies (f1, f2, f3);
    crossovers[1].setFrequencies (f1, f2, f3);
    compensationCrossovers[0].setFrequencies (f1, f2, f3);
    compensationCrossovers[1].setFrequencies (f1, f2, f3);
}
