/*
 * Wraps one CompressorEngine as a stage: it owns the engine, feeds it audio in pieces and
 * translates parameters into engine settings. Threshold, makeup and knee are kept here as set,
 * because the engine receives them scaled by the amount, and the first two are also overridden by
 * bypass. A change to a setting, the amount or bypass therefore goes through the same apply
 * methods. The meter gathers the largest value over the pieces until it is read or reset.
 */
#include "Compressor.h"

Compressor::Compressor()
{
    engine = compressorEngineCreate();
    // Only the maximum lookahead matters here: the defaults below replace every other setting.
    compressorEngineInit (engine, 44100, maxLookaheadSeconds, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

    applyDefaults();

    // The sampleRate member starts at 0, so this call gets past the equality check and ends in a
    // reset.
    setSampleRate (44100.0f);
}

Compressor::~Compressor()
{
    compressorEngineFree (engine);
}

int Compressor::getLatencySamples() const
{
    // The whole maximum lookahead, whatever the Lookahead parameter says: 441 samples at 44100 Hz.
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

bool Compressor::processBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels < 1 || numChannels > 2)
        return false;

    const bool stereo = numChannels == 2;
    // The engine's work arrays hold 256 frames, so a count must not exceed that.
    forEachPiece (numSamples, [&] (int start, int count) {
        float* const left = channels[0] + start;
        float* const right = stereo ? channels[1] + start : nullptr;
        // Mono passes left twice, so the detector's mean of both channels is just the level of
        // left.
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

void Compressor::applyAmount (int, float value)
{
    appliedAmount = value;
    applyThreshold();
    applyMakeup();
    applyKnee();
}

float Compressor::readMeter (int)
{
    const float value = meter;
    meter = 0.0f;
    return value;
}

void Compressor::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;
    // The knee can stay: with the threshold at 144 dB ordinary levels give no gain change, and a
    // reduction in progress fades out through the release.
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
            // With the automatic release on, this value lasts only for the next frame; the engine
            // then puts its own back.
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
    // An amount of 0.5 turns a set threshold of -24 dB into -12 dB.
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
    // Read from the stored parameter, because the automatic release overwrites the engine's own
    // copy.
    return parameterSpecs[releaseIndex].toReal (parameters[releaseIndex]);
}
