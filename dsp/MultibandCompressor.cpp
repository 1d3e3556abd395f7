#include "MultibandCompressor.h"

MultibandCompressor::MultibandCompressor()
{
    for (auto& engine : engines)
    {
        engine = compressorEngineCreate();
        // Only the maximum lookahead matters here: the defaults below replace every other setting.
        compressorEngineInit (engine, 44100, maxLookaheadSeconds, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }

    // -1 is a value no parameter takes, so every default is applied once, in table order.
    for (int i = 0; i < numParameters; ++i)
    {
        parameters[i] = -1.0f;
        setParameter (i, parameterSpecs[i].normalisedDefault());
    }
    for (int band = 0; band < numAmounts; ++band)
    {
        amounts[band] = -1.0f;
        setAmount (band, amountSpecs[band].normalisedDefault());
    }

    setSampleRate (44100.0f);
}

MultibandCompressor::~MultibandCompressor()
{
    for (auto* engine : engines)
        compressorEngineFree (engine);
}

int MultibandCompressor::getLatencySamples() const
{
    return engines[0]->maxLookaheadSamples;
}

void MultibandCompressor::reset()
{
    for (int band = 0; band < numBands; ++band)
    {
        meters[band] = 0.0f;
        compressorEngineReset (engines[band]);
    }
    for (auto& crossover : crossovers)
        crossover.reset();
    for (auto& crossover : compensationCrossovers)
        crossover.reset();
}

void MultibandCompressor::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    for (auto& crossover : crossovers)
        crossover.setSampleRate (rate);
    for (auto& crossover : compensationCrossovers)
        crossover.setSampleRate (rate);
    for (auto* engine : engines)
        compressorEngineSetSampleRate (engine, static_cast<int> (rate));
    reset();
}

bool MultibandCompressor::process (float* frame, int numChannels)
{
    if (numChannels < 1 || numChannels > 2)
        return false;

    const bool stereo = numChannels == 2;
    std::array<float, numBands> left;
    std::array<float, numBands> right;
    crossovers[0].split (frame[0], left[0], left[1], left[2], left[3]);
    crossovers[1].split (stereo ? frame[1] : frame[0], right[0], right[1], right[2], right[3]);

    float outLeft = 0.0f;
    float outRight = 0.0f;
    for (int band = 0; band < numBands; ++band)
    {
        float bandMeter = 0.0f;
        compressorEngineProcessFrame (engines[band], left[band], right[band], autorelease[band], bandMeter);
        if (bandMeter > meters[band])
            meters[band] = bandMeter;

        if (bypassed || bandEnabled[band])
        {
            outLeft += left[band];
            outRight += right[band];
        }
    }

    frame[0] = outLeft;
    if (stereo)
        frame[1] = outRight;
    return true;
}

bool MultibandCompressor::processCompensation (float* frame, int numChannels)
{
    if (numChannels < 1 || numChannels > 2)
        return false;

    for (int channel = 0; channel < numChannels; ++channel)
        frame[channel] = compensationCrossovers[channel].bandSum (frame[channel]);
    return true;
}

const float* MultibandCompressor::getData (int& numBytes) const
{
    numBytes = static_cast<int> (sizeof (float)) * numParameters;
    return parameters.data();
}

int MultibandCompressor::getNumAmounts() const
{
    return numAmounts;
}

ParameterSpec MultibandCompressor::getAmountSpec (int index) const
{
    return amountSpecs[index];
}

void MultibandCompressor::setAmount (int band, float value)
{
    if (value == amounts[band])
        return;
    amounts[band] = value;
    appliedAmounts[band] = value;
    applyThreshold (band);
    applyMakeup (band);
    applyKnee (band);
}

float MultibandCompressor::getAmount (int band) const
{
    return amounts[band];
}

float MultibandCompressor::readMeter (int band)
{
    const float value = meters[band];
    meters[band] = 0.0f;
    return value;
}

int MultibandCompressor::getNumParameters() const
{
    return numParameters;
}

ParameterSpec MultibandCompressor::getParameterSpec (int index) const
{
    return parameterSpecs[index];
}

void MultibandCompressor::setParameter (int index, float normalised)
{
    if (normalised == parameters[index])
        return;
    parameters[index] = normalised;
    const float real = parameterSpecs[index].toReal (normalised);

    if (index >= crossover1Index)
    {
        crossoverFrequencies[index - crossover1Index] = real;
        // All four networks get all three frequencies, so the two paths always split alike.
        const auto [f1, f2, f3] = crossoverFrequencies;
        for (auto& crossover : crossovers)
            crossover.setFrequencies (f1, f2, f3);
        for (auto& crossover : compensationCrossovers)
            crossover.setFrequencies (f1, f2, f3);
        return;
    }
    applyBandSetting (index / numBandSettings, index % numBandSettings, real);
}

float MultibandCompressor::getParameter (int index) const
{
    return parameters[index];
}

void MultibandCompressor::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;
    bypassed = shouldBeBypassed;
    for (int band = 0; band < numBands; ++band)
    {
        applyThreshold (band);
        applyMakeup (band);
    }
}

void MultibandCompressor::applyBandSetting (int band, int setting, float real)
{
    CompressorEngine* engine = engines[band];
    switch (setting)
    {
        case thresholdSetting:
            thresholds[band] = real;
            applyThreshold (band);
            break;
        case attackSetting:
            compressorEngineSetAttack (engine, real);
            break;
        case releaseSetting:
            compressorEngineSetRelease (engine, real);
            break;
        case ratioSetting:
            compressorEngineSetRatio (engine, real);
            break;
        case kneeSetting:
            knees[band] = real;
            applyKnee (band);
            break;
        case makeupSetting:
            makeups[band] = real;
            applyMakeup (band);
            break;
        case autoreleaseSetting:
        {
            const bool switchedOn = real > 0.5f;
            // The automatic release replaced the set one; switching it off brings the set one back,
            // as in the single-band compressor, so the same settings always sound the same.
            if (autorelease[band] && ! switchedOn)
                compressorEngineSetRelease (engine, releaseSeconds (band));
            autorelease[band] = switchedOn;
            break;
        }
        case lookaheadSetting:
            compressorEngineSetLookahead (engine, real);
            break;
        default:
            break;
    }
}

void MultibandCompressor::applyThreshold (int band)
{
    compressorEngineSetThreshold (engines[band], bypassed ? bypassThresholdDb : thresholds[band] * appliedAmounts[band]);
}

void MultibandCompressor::applyMakeup (int band)
{
    compressorEngineSetMakeup (engines[band], bypassed ? 0.0f : makeups[band] * appliedAmounts[band]);
}

void MultibandCompressor::applyKnee (int band)
{
    compressorEngineSetKnee (engines[band], knees[band] * appliedAmounts[band]);
}

float MultibandCompressor::releaseSeconds (int band) const
{
    const int index = parameterIndex (band, releaseSetting);
    return parameterSpecs[index].toReal (parameters[index]);
}
