/*
 * Limits one or two channels in two steps: a lookahead compressor engine first, then a ceiling
 * that turns down, sample by sample, what the engine still lets through. The setters keep the
 * engine and the ceiling's own values in step. Each channel's last ceiling reduction carries over
 * from block to block, so its release runs on across them. The meter is taken from the input,
 * before either step changes it.
 */
#include "Limiter.h"

#include "FastMath.h"

#include <algorithm>
#include <cmath>

Limiter::Limiter()
{
    // The engine must exist before applyDefaults, whose setters write to it.
    engine = compressorEngineCreate();
    // The release given here is replaced by the Release default below.
    compressorEngineInit (engine, static_cast<int> (sampleRate), lookaheadSeconds, lookaheadSeconds, engineRatio,
                          engineThreshold, engineKneeDb, engineAttackSeconds, release, 0.0f);

    applyDefaults();

    // Already prepared for 44100 Hz: only the history is cleared.
    reset();
}

Limiter::~Limiter()
{
    compressorEngineFree (engine);
}

int Limiter::getLatencySamples() const
{
    return engine->maxLookaheadSamples;
}

void Limiter::reset()
{
    meter = 0.0f;
    reduction.fill (0.0f);
    compressorEngineReset (engine);
}

void Limiter::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    compressorEngineSetSampleRate (engine, static_cast<int> (rate));
    // The ceiling's release coefficient depends on the rate, so it is worked out again once
    // sampleRate holds the new one.
    setRelease (release);
    reset();
}

// Inlined into the block loop, the one place that calls it.
[[gnu::always_inline]] inline float Limiter::ceilingReduction (float sample, float& channelReduction) const
{
    const float magnitude = std::fabs (sample);
    float gainChangeDb = 0.0f;
    // Spares clearly quieter samples the logarithm. The limit lies 1 % under the ceiling, so close
    // cases are still decided by levelDb.
    if (! (magnitude < quietMagnitude))
    {
        const float levelDb = magnitude > 0.000001f ? 20.0f * FastMath::log10 (magnitude) : -200.0f;
        gainChangeDb = levelDb >= ceiling ? ceiling - levelDb : 0.0f;
    }

    // A deeper reduction applies at once; a shallower one only gradually, so no sample passes the ceiling.
    if (gainChangeDb > channelReduction)
        gainChangeDb = (1.0f - ceilingReleaseCoef) * gainChangeDb + ceilingReleaseCoef * channelReduction;

    channelReduction = gainChangeDb;
    return gainChangeDb;
}

bool Limiter::processBlock (float* const* channels, int numChannels, int numSamples)
{
    // No channels at all is refused too, since channels[0] is used below without a check.
    if (numChannels < 1 || numChannels > 2)
        return false;

    // Must come before the engine, which works in place. A sample of 1.2 has power 1.44 and reads
    // (1.44 - 1) / 2 = 0.22; samples up to full scale leave the meter as it is.
    if (! bypassed)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
            {
                const float power = channels[channel][i] * channels[channel][i];
                if (power > 1.0f)
                    meter = std::max (meter, (power - 1.0f) * 0.5f);
            }
    }

    const bool stereo = numChannels == 2;
    forEachPiece (numSamples, [&] (int start, int count) {
        float* const left = channels[0] + start;
        float* const right = stereo ? channels[1] + start : nullptr;
        // The limiter reports overshoot, not the engine's reduction.
        compressorEngineProcessBlock (engine, left, stereo ? right : left, right, count, true);

        // The ceiling step's reductions run frame after frame, the channels side by side; their
        // powers are taken together.
        std::array<std::array<float, maxPieceFrames>, 2> decibels {};
        std::array<std::array<float, maxPieceFrames>, 2> gains {};
        std::array<bool, 2> reducing {};
        for (size_t i = 0; i < static_cast<size_t> (count); ++i)
            for (size_t channel = 0; channel < static_cast<size_t> (numChannels); ++channel)
            {
                // Reads the sample as the engine left it. The reduction passed in is the previous
                // frame's, so the frames of a channel must be taken in order.
                decibels[channel][i] = ceilingReduction (channels[channel][start + static_cast<int> (i)], reduction[channel]);
                // The exponent of the gain: -20 dB becomes -1, which pow10Block turns into 0.1.
                gains[channel][i] = decibels[channel][i] / 20.0f;
                reducing[channel] = reducing[channel] || decibels[channel][i] != 0.0f;
            }
        for (size_t channel = 0; channel < static_cast<size_t> (numChannels); ++channel)
        {
            // Below the ceiling throughout, no frame takes a gain: none to compute.
            if (! reducing[channel])
                continue;
            float* const samples = channels[channel] + start;
            // Works in place, turning exponents into gains. Frames with a reduction of 0 dB are
            // then passed over, so they keep their exact value.
            FastMath::pow10Block (gains[channel].data(), gains[channel].data(), count);
            for (size_t i = 0; i < static_cast<size_t> (count); ++i)
                if (decibels[channel][i] != 0.0f)
                    samples[i] *= gains[channel][i];
        }
    });
    return true;
}

bool Limiter::processCompensationBlock (float* const*, int numChannels, int)
{
    return numChannels >= 1 && numChannels <= 2;
}

float Limiter::readMeter (int)
{
    // Reading clears the meter, so each call gives the largest overshoot since the call before.
    const float value = meter;
    meter = 0.0f;
    return value;
}

void Limiter::applyParameter (int index, float real)
{
    if (index == releaseIndex)
        setRelease (real);
    else if (index == thresholdIndex)
        setThreshold (real);
}

void Limiter::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;
    bypassed = shouldBeBypassed;
    // The stored threshold is kept through bypass and comes back when it ends. Processing goes on
    // meanwhile, with bypassThresholdDb in its place.
    setThreshold (threshold);
}

void Limiter::setRelease (float seconds)
{
    release = seconds;
    compressorEngineSetRelease (engine, 2.0f * seconds);
    // After sampleRate * seconds frames the coefficient has multiplied up to 1/9: a reduction of
    // -9 dB with nothing more to limit has shrunk to -1 dB.
    ceilingReleaseCoef = std::exp (-std::log (9.0f) / (sampleRate * seconds));
}

void Limiter::setThreshold (float decibels)
{
    threshold = decibels;
    ceiling = bypassed ? bypassThresholdDb : decibels;
    // Follows from ceiling, so it is set after it: at -20 dB it is 0.1 * 0.99 = 0.099.
    quietMagnitude = std::pow (10.0f, ceiling / 20.0f) * 0.99f;
    engineThreshold = bypassed ? bypassThresholdDb : decibels - engineHeadroomDb;
    compressorEngineSetThreshold (engine, engineThreshold);
}
