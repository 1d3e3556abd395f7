/*
 * Splits each channel into four bands, drives each band into an exponential soft clipper, and
 * mixes the sum with a dry signal of the same phase. Parameter and amount changes arrive through
 * DSPStage and are turned into ready linear gains, so the audio loop does no decibel conversion. A
 * second set of crossovers, given the same frequencies and rate, puts the other path through the
 * same phase shift.
 */
#include "Distortion.h"

#include "FastMath.h"
#include "Levels.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** clip of drive times a sample, for one float and for four: exp (-|v|) is exp (-v) above 0
        and exp (v) otherwise, so one exponential serves both sides. */
    struct ClipKernel
    {
        float drive;

        template <typename F>
        [[gnu::always_inline]] F operator() (F sample) const
        {
            const F v = drive * sample;
            const F decay = FastMath::detail::toFloat (FastMath::detail::ExpKernel {} (-magnitudeOf (v)));
            // With v = 1 this gives 1 - 0.368 = 0.632, and with v = -1 it gives -0.632. The curve
            // passes through 0 and levels off towards 1 and -1. For four floats the choice is made
            // lane by lane.
            return v > 0.0f ? 1.0f - decay : decay - 1.0f;
        }

        [[gnu::always_inline]] static float magnitudeOf (float v) { return std::fabs (v); }
        [[gnu::always_inline]] static FastMath::detail::FloatQuad magnitudeOf (FastMath::detail::FloatQuad v)
        {
            // Clearing the top bit of an IEEE float removes its sign: 0xbf800000 (-1) becomes
            // 0x3f800000 (1).
            return reinterpret_cast<FastMath::detail::FloatQuad> (reinterpret_cast<FastMath::detail::IntQuad> (v) & 0x7fffffff);
        }
    };
}

Distortion::Distortion()
{
    // The first crossover row designs the networks while the other two frequencies are still 0;
    // the next two rows design them again.
    applyDefaults();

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
    // An unchanged rate returns before the reset below, so the signal history survives; a caller
    // that wants silence calls reset itself.
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    for (auto& crossover : crossovers)
        crossover.setSampleRate (rate);
    for (auto& crossover : compensationCrossovers)
        crossover.setSampleRate (rate);
    reset();
}

bool Distortion::processBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels < 1 || numChannels > 2)
        return false;

    const bool stereo = numChannels == 2;
    forEachPiece (numSamples, [&] (int start, int count) {
        float* const left = channels[0] + start;
        // In mono both crossovers are fed the left samples, and the second channel's results are
        // never written out.
        float* const right = stereo ? channels[1] + start : left;
        // The dry signal is what the bands add up to, the crossovers' all-pass, taken as the
        // compensation path takes it, so that the two are alike to the bit.
        FourBandCrossover::splitBlock (crossovers[0], crossovers[1], left, right, count, split.first(), split.second(),
                                       split.sum1.data(), split.sum2.data());

        // The bypass comes after the split, so the crossovers' memory keeps running and the output
        // keeps the phase of the compensation path.
        if (bypassed)
        {
            std::copy (split.sum1.begin(), split.sum1.begin() + count, left);
            if (stereo)
                std::copy (split.sum2.begin(), split.sum2.begin() + count, right);
            // This leaves only the current piece; forEachPiece goes on with the next.
            return;
        }

        for (size_t band = 0; band < numBands; ++band)
        {
            clipBlock (drives[band], split.bands1[band].data(), count);
            clipBlock (drives[band], split.bands2[band].data(), count);
        }

        for (size_t i = 0; i < static_cast<size_t> (count); ++i)
        {
            const auto& l = split.bands1;
            const auto& r = split.bands2;
            const float wetLeft = l[0][i] + l[1][i] + l[2][i] + l[3][i];
            const float wetRight = r[0][i] + r[1][i] + r[2][i] + r[3][i];
            // The output gain acts on the wet part alone. With a wet sum of 0.8, finalGain 0.5,
            // mix 0.25 and dry 0.2, the result is 0.4 * 0.25 + 0.75 * 0.2 = 0.25.
            left[i] = (wetLeft * finalGain) * mix + (1.0f - mix) * split.sum1[i];
            if (stereo)
                right[i] = (wetRight * finalGain) * mix + (1.0f - mix) * split.sum2[i];
        }
    });
    return true;
}

bool Distortion::processCompensationBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels < 1 || numChannels > 2)
        return false;

    // Bypass needs no case here, as the bypassed main path still passes through its all-pass.
    FourBandCrossover::bandSumBlock (compensationCrossovers[0], numChannels == 2 ? &compensationCrossovers[1] : nullptr,
                                     channels[0], numChannels == 2 ? channels[1] : nullptr, numSamples);
    return true;
}

void Distortion::applyAmount (int, float)
{
    // The new amount is already in amounts when this is called, so neither argument is needed.
    updateGains();
}

void Distortion::applyParameter (int index, float real)
{
    switch (index)
    {
        case crossover1Index:
        case crossover2Index:
        case crossover3Index:
            // The subtraction relies on the three crossover indices being consecutive, as the band
            // gains below rely on theirs.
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
    // The amount scales decibels, not linear gain: at 0.5, an input gain of 12 dB and a band gain
    // of 6 dB make a drive of 6 + 3 = 9 dB. At 0 the gains are all 0 dB, but the clipper still
    // shapes the bands.
    const float amount = amounts[0];
    const float commonGain = dbToGain (amount * inputGain);
    for (int band = 0; band < numBands; ++band)
        drives[band] = dbToGain (amount * bandGains[band]) * commonGain;
    finalGain = dbToGain (amount * outputGain);
}

float Distortion::clip (float v)
{
    return ClipKernel { 1.0f } (v);
}

void Distortion::clipBlock (float drive, float* samples, int numSamples)
{
    FastMath::mapBlock (samples, samples, numSamples, ClipKernel { drive });
}

void Distortion::updateCrossovers()
{
    // All four networks get the same three frequencies together; if one were left out, the dry and
    // compensated paths would differ in phase.
    const auto [f1, f2, f3] = crossoverFrequencies;
    crossovers[0].setFrequencies (f1, f2, f3);
    crossovers[1].setFrequencies (f1, f2, f3);
    compensationCrossovers[0].setFrequencies (f1, f2, f3);
    compensationCrossovers[1].setFrequencies (f1, f2, f3);
}
