#include "Compressor.h"

Compressor::Compressor()
{
    engine = compressorEngineCreate();
    // Only the maximum lookahead matters here: the defaults below replace every other setting.
    compressorEngineInit (engine, 44100, maxLookaheadSeconds, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

    // -1 is a value no parameter takes, so every default is applied once, in table order.
    for (int i = 0; i < numParameters; ++i)
    {
        parameters[i] = -1.0f;
        setParameter (i, parameterSpecs[i].normalisedDefault());
    }
    amounts[0] = -1.0f;
    setAmount (0, amountSpecs[0].normalisedDefault());

    setSampleRate (44100.0f);
}

Compressor::~Compressor()
{
    compressorEngineFree (engine);
}

int Compressor::getLatencySamples() const
{
    return engine->maxLookaheadSamples;
}

void Compressor::reset()
{
    meter = 0.0f;
    compressorEngineReset (engine);
}

void Compressor::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    compressorEngineSetSampleRate (engine, static_cast<int> (rate));
    reset();
}

bool Compressor::process (float* frame, int numChannels)
{
    return processFrameAsBlock (frame, numChannels);
}

bool Compressor::processCompensation (float*, int numChannels)
{
    return numChannels >= 1 && numChannels <= 2;
}

bool Compressor::processBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels < 1 || numChannels > 2)
        return false;

    const bool stereo = numChannels == 2;
    forEachPiece (numSamples, [&] (int start, int count) {
        float* const left = channels[0] + start;
        float* const right = stereo ? channels[1] + start : nullptr;
        const float pieceMeter = compressorEngineProcessBlock (engine, left, stereo ? right : left, right, count, autorelease);
        if (pieceMeter > meter)
            meter = pieceMeter;
    });
    return true;
}

bool Compressor::processCompensationBlock (float* const*, int numChannels, int)
{
    return numChannels >= 1 && numChannels <= 2;
}

const float* Compressor::getData (int& numBytes) const
{
    numBytes = static_cast<int> (sizeof (float)) * numParameters;
    return parameters.data();
}

int Compressor::getNumAmounts() const
{
    return numAmounts;
}

ParameterSpec Compressor::getAmountSpec (int index) const
{
    return amountSpecs[index];
}

void Compressor::setAmount (int index, float value)
{
    if (value == amounts[index])
        return;
    amounts[index] = value;
    appliedAmount = value;
    applyThreshold();
    applyMakeup();
    applyKnee();
}

float Compressor::getAmount (int index) const
{
    return amounts[index];
}

float Compressor::readMeter (int)
{
    const float value = meter;
    meter = 0.0f;
    return value;
}

int Compressor::getNumParameters() const
{
    return numParameters;
}

ParameterSpec Compressor::getParameterSpec (int index) const
{
    return parameterSpecs[index];
}

void Compressor::setParameter (int index, float normalised)
{
    if (normalised == parameters[index])
        return;
    parameters[index] = normalised;
    applyParameter (index, parameterSpecs[index].toReal (normalised));
}

float Compressor::getParameter (int index) const
{
    return parameters[index];
}

void Compressor::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;
    bypassed = shouldBeBypassed;
    applyThreshold();
    applyMakeup();
}

void Compressor::applyParameter (int index, float real)
{
    switch (index)
    {
        case thresholdIndex:
            threshold = real;
            applyThreshold();
            break;
        case attackIndex:
            compressorEngineSetAttack (engine, real);
            break;
        case releaseIndex:
            compressorEngineSetRelease (engine, real);
            break;
        case ratioIndex:
            compressorEngineSetRatio (engine, real);
            break;
        case kneeIndex:
            knee = real;
            applyKnee();
            break;
        case makeupIndex:
            makeup = real;
            applyMakeup();
            break;
        case autoreleaseIndex:
        {
            const bool switchedOn = real > 0.5f;
            // The automatic release replaced the set one; switching it off brings the set one back,
            // so the same settings always sound the same.
            if (autorelease && ! switchedOn)
                compressorEngineSetRelease (engine, releaseSeconds());
            autorelease = switchedOn;
            break;
        }
        case lookaheadIndex:
            compressorEngineSetLookahead (engine, real);
            break;
        default:
            break;
    }
}

void Compressor::applyThreshold()
{
    compressorEngineSetThreshold (engine, bypassed ? bypassThresholdDb : threshold * appliedAmount);
}

void Compressor::applyMakeup()
{
    compressorEngineSetMakeup (engine, bypassed ? 0.0f : makeup * appliedAmount);
}

void Compressor::applyKnee()
{
    compressorEngineSetKnee (engine, knee * appliedAmount);
}

float Compressor::releaseSeconds() const
{
    return parameterSpecs[releaseIndex].toReal (parameters[releaseIndex]);
}
