/*
 * Turns left and right into mid and side, splits both into four bands, weighs the bands and turns
 * the result back into left and right. Settings arrive through applyParameter and applyAmount and
 * end up either in the crossover designs or in six linear gains, which processPieces merely reads.
 * A second pair of crossovers gets the same frequencies and rate, so that the compensation path
 * takes on the phase shift of the split without its gains.
 */
#include "MSStereo.h"

#include "Levels.h"

MSStereo::MSStereo()
{
    // High Freq comes first, while Low Freq is still 0: its designs at 0 Hz are skipped by the biquads.
    applyDefaults();
    // The stored rate is still 0 here, so this call is not taken for an unchanged rate and reaches
    // the crossovers.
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
    // Returning before the reset keeps the filter memory, so repeating the current rate does not
    // disturb a running signal.
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    for (auto& crossover : crossovers)
        crossover.setSampleRate (rate);
    for (auto& crossover : compensationCrossovers)
        crossover.setSampleRate (rate);
    reset();
}

bool MSStereo::processBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels != 2)
        return false;
    processPieces (channels, nullptr, numSamples);
    return true;
}

bool MSStereo::processBlockAndCompensation (float* const* channels, float* const* otherChannels, int numChannels, int numSamples)
{
    if (numChannels != 2)
        return false;
    processPieces (channels, otherChannels, numSamples);
    return true;
}

void MSStereo::processPieces (float* const* channels, float* const* compensated, int numSamples)
{
    forEachPiece (numSamples, [&] (int start, int count) {
        float* const left = channels[0] + start;
        float* const right = channels[1] + start;
        for (int i = 0; i < count; ++i)
        {
            // Sum and difference are not halved here; the 0.5 at the end makes up for it. Phase
            // shift aside, L = 0.6 and R = 0.2 give mid 0.8 and side 0.4, which at unity gains
            // return as 0.6 and 0.2.
            mids[static_cast<size_t> (i)] = left[i] + right[i];
            sides[static_cast<size_t> (i)] = left[i] - right[i];
        }
        if (compensated != nullptr)
            FourBandCrossover::splitBlock (crossovers[0], crossovers[1], mids.data(), sides.data(), count, split.first(), split.second(),
                                           nullptr, nullptr,
                                           { compensationCrossovers[0], compensationCrossovers[1], compensated[0] + start, compensated[1] + start });
        else
            FourBandCrossover::splitBlock (crossovers[0], crossovers[1], mids.data(), sides.data(), count, split.first(), split.second(),
                                           nullptr, nullptr);

        for (size_t i = 0; i < static_cast<size_t> (count); ++i)
        {
            const auto& m = split.bands1;
            const auto& s = split.bands2;
            const float newSide = (sideLowGain * s[0][i] + s[1][i] + s[2][i] + sideHighGain * s[3][i]) * sideGain;
            const float newMid = (midLowGain * m[0][i] + m[1][i] + m[2][i] + midHighGain * m[3][i]) * midGain;
            left[i] = (newSide + newMid) * 0.5f;
            right[i] = (newMid - newSide) * 0.5f;
        }
    });
}

bool MSStereo::processCompensationBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels != 2)
        return false;

    FourBandCrossover::bandSumBlock (compensationCrossovers[0], &compensationCrossovers[1], channels[0], channels[1], numSamples);
    return true;
}

void MSStereo::applyAmount (int, float value)
{
    amount = value;
    updateGains();
}

void MSStereo::applyParameter (int index, float real)
{
    switch (index)
    {
        case sidesGainIndex: sidesGain = real; break;
        case highFreqIndex: highFreq = real; break;
        case highGainIndex: highGain = real; break;
        case lowFreqIndex: lowFreq = real; break;
        // Low Gain lands here, and so would a newly added parameter without a case of its own.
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
    // The mid moves against the side by a fraction of its decibels. High Gain at 10 dB with an
    // amount of 0.5 gives the side's high band +5 dB and the mid's -1.85 dB.
    midLowGain = gainOf (-0.1f * lowGain);
    midHighGain = gainOf (-0.37f * highGain);
    midGain = gainOf (-0.37f * sidesGain);
}

void MSStereo::updateCrossovers()
{
    // Both pairs must share these frequencies, or the compensated signal would be phase-shifted
    // differently from the processed one.
    for (auto& crossover : crossovers)
        crossover.setFrequencies (lowFreq, middleFrequency, highFreq);
    for (auto& crossover : compensationCrossovers)
        crossover.setFrequencies (lowFreq, middleFrequency, highFreq);
}
