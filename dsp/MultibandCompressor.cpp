/*
 * Splits the input into four bands, lets one engine per band work out gains and delayed audio, and
 * mixes the result. Each piece passes through the crossovers into the shared split buffers, then
 * through the delay lines and engines, and the mix reads the engines' blocks last. With all bands
 * heard, the output is the delayed band sum plus each band's gain change; otherwise the enabled
 * bands are added up directly. Threshold, makeup and knee are also kept here unscaled, because the
 * amount and, for the first two, bypass change what the engine is given.
 */
#include "MultibandCompressor.h"

#include <algorithm>
#include <xmmintrin.h>

MultibandCompressor::MultibandCompressor()
{
    // Delay lines and engines have to exist before the defaults and the sample rate are applied,
    // since both steps call into them.
    for (auto& line : allPassDelays)
        line = DelayLine::create();
    for (auto& engine : engines)
    {
        engine = compressorEngineCreate();
        // Only the maximum lookahead matters here: the defaults below replace every other setting.
        compressorEngineInit (engine, 44100, maxLookaheadSeconds, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }

    applyDefaults();

    // The stored rate is still 0, so this passes the unchanged-rate check and also gives the delay
    // lines their length.
    setSampleRate (44100.0f);
}

MultibandCompressor::~MultibandCompressor()
{
    for (auto* engine : engines)
        compressorEngineFree (engine);
    for (auto* line : allPassDelays)
        DelayLine::free (line);
}

int MultibandCompressor::getLatencySamples() const
{
    // One engine can speak for all four: they are created with the same maximum lookahead and get
    // the same rate. At 44100 Hz, 0.01 s is about 441 samples.
    return engines[0]->maxLookaheadSamples;
}

void MultibandCompressor::reset()
{
    for (int band = 0; band < numBands; ++band)
    {
        meters[band] = 0.0f;
        compressorEngineReset (engines[band]);
    }
    for (auto* line : allPassDelays)
        line->clear();
    for (auto& crossover : crossovers)
        crossover.reset();
    for (auto& crossover : compensationCrossovers)
        crossover.reset();
}

void MultibandCompressor::setSampleRate (float rate)
{
    // An unchanged rate leaves filter memory, delayed audio and meters as they are, because the
    // reset below is not reached.
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    for (auto& crossover : crossovers)
        crossover.setSampleRate (rate);
    for (auto& crossover : compensationCrossovers)
        crossover.setSampleRate (rate);
    // The engines take the rate before the delay lines are set, because getLatencySamples reads
    // the length from an engine. In the other order the lines would get the length that belongs to
    // the previous rate.
    for (auto* engine : engines)
        compressorEngineSetSampleRate (engine, static_cast<int> (rate));
    for (auto* line : allPassDelays)
        line->setDelay (getLatencySamples());
    reset();
}

bool MultibandCompressor::processBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels < 1 || numChannels > 2)
        return false;
    processPieces (channels, nullptr, numChannels, numSamples);
    return true;
}

bool MultibandCompressor::processBlockAndCompensation (float* const* channels, float* const* otherChannels, int numChannels, int numSamples)
{
    // The compensation does not follow the processing: the two may run one after the other.
    if (numChannels != 2)
    {
        const bool processed = processBlock (channels, numChannels, numSamples);
        // The compensation call stands first so that it runs whatever processBlock returned;
        // behind the && it would be skipped after a refusal.
        return processCompensationBlock (otherChannels, numChannels, numSamples) && processed;
    }
    processPieces (channels, otherChannels, numChannels, numSamples);
    return true;
}

void MultibandCompressor::processPieces (float* const* channels, float* const* compensated, int numChannels, int numSamples)
{
    const bool stereo = numChannels == 2;
    // Bypass overrides the band switches, so a muted band is heard again while bypassed.
    const bool everyBandHeard = bypassed || (bandEnabled[0] && bandEnabled[1] && bandEnabled[2] && bandEnabled[3]);
    forEachPiece (numSamples, [&] (int start, int count) {
        float* const left = channels[0] + start;
        // In mono the second crossover and the right inputs of the engines are fed the left
        // channel, so the two-channel code below needs no case of its own.
        float* const right = stereo ? channels[1] + start : left;
        if (compensated != nullptr)
            FourBandCrossover::splitBlock (crossovers[0], crossovers[1], left, right, count, split.first(), split.second(),
                                           split.sum1.data(), split.sum2.data(),
                                           { compensationCrossovers[0], compensationCrossovers[1], compensated[0] + start, compensated[1] + start });
        else
            FourBandCrossover::splitBlock (crossovers[0], crossovers[1], left, right, count, split.first(), split.second(),
                                           split.sum1.data(), split.sum2.data());

        // The band sums are delayed in place to line up with the engines' delayed bands; the mix
        // below would otherwise add gain changes to the wrong samples.
        allPassDelays[0]->process (split.sum1.data(), split.sum1.data(), count);
        allPassDelays[1]->process (split.sum2.data(), split.sum2.data(), count);

        std::array<const float*, numBands> bandLefts {};
        std::array<const float*, numBands> bandRights {};
        for (size_t band = 0; band < numBands; ++band)
        {
            bandLefts[band] = split.bands1[band].data();
            bandRights[band] = split.bands2[band].data();
        }
        // Each piece starts its own peaks at 0, and the maximum below carries the largest one
        // across pieces and blocks until it is read.
        std::array<float, numBands> pieceMeters {};
        compressorEngineRunBlocks (engines, bandLefts, bandRights, count, autorelease, pieceMeters);
        for (size_t band = 0; band < numBands; ++band)
            meters[band] = std::max (meters[band], pieceMeters[band]);

        // Both loops share this index. With 10 frames the first handles 0 to 7 and the second 8
        // and 9; in mono or with a band muted the second handles them all.
        auto i = size_t { 0 };
        if (everyBandHeard && stereo)
        {
            // Four frames at a time, each lane as the loop below computes its frame.
            const __m128 one = _mm_set1_ps (1.0f);
            for (; i + 4 <= static_cast<size_t> (count); i += 4)
            {
                // Unaligned loads and stores are needed, as neither the buffers nor the channel
                // pointers promise 16-byte alignment.
                __m128 outLeft = _mm_loadu_ps (split.sum1.data() + i);
                __m128 outRight = _mm_loadu_ps (split.sum2.data() + i);
                for (size_t band = 0; band < numBands; ++band)
                {
                    const auto& block = engines[band]->block;
                    const __m128 change = _mm_sub_ps (_mm_loadu_ps (block.gains.data() + i), one);
                    outLeft = _mm_add_ps (outLeft, _mm_mul_ps (change, _mm_loadu_ps (block.delayedLeft.data() + i)));
                    outRight = _mm_add_ps (outRight, _mm_mul_ps (change, _mm_loadu_ps (block.delayedRight.data() + i)));
                }
                _mm_storeu_ps (left + i, outLeft);
                _mm_storeu_ps (right + i, outRight);
            }
        }
        for (; i < static_cast<size_t> (count); ++i)
        {
            float outLeft = everyBandHeard ? split.sum1[i] : 0.0f;
            float outRight = everyBandHeard ? split.sum2[i] : 0.0f;
            for (size_t band = 0; band < numBands; ++band)
            {
                const auto& block = engines[band]->block;
                if (everyBandHeard)
                {
                    // The sum already holds the band at unity gain, so just the difference is
                    // added: a sample of 0.4 at gain 0.75 adds -0.1. At gain 1 it adds 0, leaving
                    // the delayed sum free of rounding from re-adding bands.
                    outLeft += (block.gains[i] - 1.0f) * block.delayedLeft[i];
                    outRight += (block.gains[i] - 1.0f) * block.delayedRight[i];
                }
                else if (bandEnabled[band])
                {
                    // With a band muted the full sum cannot serve as the base, since it contains
                    // that band.
                    outLeft += block.delayedLeft[i] * block.gains[i];
                    outRight += block.delayedRight[i] * block.gains[i];
                }
            }

            left[i] = outLeft;
            // In mono the right pointer is the left one, so storing here would overwrite the
            // result just written.
            if (stereo)
                right[i] = outRight;
        }
    });
}

bool MultibandCompressor::processCompensationBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels < 1 || numChannels > 2)
        return false;

    FourBandCrossover::bandSumBlock (compensationCrossovers[0], numChannels == 2 ? &compensationCrossovers[1] : nullptr,
                                     channels[0], numChannels == 2 ? channels[1] : nullptr, numSamples);
    return true;
}

void MultibandCompressor::applyAmount (int band, float value)
{
    // Attack, release, ratio and lookahead are not scaled. A threshold of -20 dB at amount 0.5
    // reaches the engine as -10 dB; at amount 0 threshold, makeup and knee are all 0 dB.
    appliedAmounts[band] = value;
    applyThreshold (band);
    applyMakeup (band);
    applyKnee (band);
}

float MultibandCompressor::readMeter (int band)
{
    const float value = meters[band];
    // Reading clears the peak, so a second reader would see only what came after the first.
    meters[band] = 0.0f;
    return value;
}

void MultibandCompressor::applyParameter (int index, float real)
{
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
    // Settings lie band after band, eight to a band: index 19 gives band 2 and setting 3, the
    // ratio of B3.
    applyBandSetting (index / numBandSettings, index % numBandSettings, real);
}

void MultibandCompressor::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;
    // The flag has to change before the loop, because applyThreshold and applyMakeup read it. The
    // set values are untouched, so leaving bypass restores them.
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
            // The parameter is continuous but acts as a switch: exactly 0.5 still counts as off.
            const bool switchedOn = real > 0.5f;
            // The automatic release replaced the set one; switching it off brings the set one back,
            // as in the single-band compressor, so the same settings always sound the same.
            if (autorelease[band] && ! switchedOn)
                compressorEngineSetRelease (engine, releaseSeconds (band));
            // Stored last, since the check above compares the previous state with the new one.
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
    // The set release has no member of its own; it is converted back from the stage's stored
    // parameter value.
    const int index = parameterIndex (band, releaseSetting);
    return parameterSpecs[index].toReal (parameters[index]);
}
