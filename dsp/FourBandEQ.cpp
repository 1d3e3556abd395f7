#include "FourBandEQ.h"

#include "BiquadDesign.h"
#include "Levels.h"

FourBandEQ::FourBandEQ()
{
    applyDefaults(); // BASS and TREBLE end at their default, 0
    reset();
}

void FourBandEQ::reset()
{
    updateAllBands();
    for (auto& section : sections)
        section.reset();
    for (auto& section : compensationSections)
        section.reset();
    shelf.reset();
}

void FourBandEQ::setSampleRate (float rate)
{
    sampleRate = rate;
    shelf.setSampleRate (rate);
    updateAllBands();
    reset();
}

bool FourBandEQ::processBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels > 2)
        return false;
    processBands (channels, numChannels, numSamples);
    if (numChannels == 2)
        shelf.processPair (channels[0], channels[1], numSamples);
    else if (numChannels == 1)
        for (int i = 0; i < numSamples; ++i)
            shelf.process (&channels[0][i], 1);
    return true;
}

bool FourBandEQ::processBlockAndCompensation (float* const* channels, float* const* otherChannels, int numChannels, int numSamples)
{
    // The compensation does not follow the processing: the two may run one after the other.
    if (numChannels != 2)
    {
        const bool processed = processBlock (channels, numChannels, numSamples);
        return processCompensationBlock (otherChannels, numChannels, numSamples) && processed;
    }
    processBands (channels, numChannels, numSamples);
    // The compensation is the shelf's all-pass alone (see processCompensationBlock), beside the shelf.
    shelf.processPair (channels[0], channels[1], numSamples, otherChannels[0], otherChannels[1]);
    return true;
}

void FourBandEQ::processBands (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels == 0)
        return;

    // A band at unity gain whose filters are at rest passes the signal on and stays at rest (the
    // amounts' neutral settings): it is skipped until its design or its memory changes. A band at
    // unity gain still settling is followed frame by frame, to be skipped from the frame on where
    // it rests, as frame-by-frame processing would.
    const auto resting = [this, numChannels] (size_t band) {
        const auto& unity = unityCoefficients[band];
        return sections[2 * band].isRestingWith (unity) && (numChannels == 1 || sections[2 * band + 1].isRestingWith (unity));
    };
    const auto settling = [this] (size_t band) { return sections[2 * band].hasCoefficients (unityCoefficients[band]); };

    for (size_t band = 0; band < 3; ++band)
    {
        if (resting (band))
            continue;

        auto& left = sections[2 * band];
        auto& right = sections[2 * band + 1];
        if (settling (band))
        {
            for (int i = 0; i < numSamples && ! resting (band); ++i)
            {
                channels[0][i] = left.step (channels[0][i]);
                if (numChannels == 2)
                    channels[1][i] = right.step (channels[1][i]);
            }
        }
        else if (numChannels == 2)
        {
            // The bands that follow and act as well run in the same pass.
            BiquadFilter* lefts[3] { &left };
            BiquadFilter* rights[3] { &right };
            int count = 1;
            while (band + 1 < 3 && ! resting (band + 1) && ! settling (band + 1))
            {
                ++band;
                lefts[count] = &sections[2 * band];
                rights[count++] = &sections[2 * band + 1];
            }
            BiquadFilter::processPairs (lefts, rights, count, channels[0], channels[1], numSamples);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                channels[0][i] = left.step (channels[0][i]);
        }
    }

}

bool FourBandEQ::processCompensationBlock (float* const* channels, int numChannels, int numSamples)
{
    if (numChannels > 2)
        return false;

    // The compensation biquads are designed at unity gain, identities that would change nothing
    // but flush samples within 1e-8 of 0: only the shelf's all-pass is left to run.
    if (numChannels == 2)
        shelf.compensatePair (channels[0], channels[1], numSamples);
    else if (numChannels == 1)
        for (int i = 0; i < numSamples; ++i)
            channels[0][i] = shelf.compensationSections[0].allPass (channels[0][i]);
    return true;
}

void FourBandEQ::setAmount (int index, float value)
{
    const auto i = static_cast<size_t> (index);
    const float amount = value * 2.0f - 1.0f;
    if (amount == amounts[i])
        return;
    amounts[i] = amount;
    applyAmount (index, amount);
}

void FourBandEQ::applyAmount (int index, float amount)
{
    if (index == bassIndex)
    {
        bass = amount;
        updateBand (0);
        updateBand (1);
    }
    else
    {
        treble = amount;
        updateBand (2);
        updateBand (3);
    }
}

float FourBandEQ::getAmount (int index) const
{
    return (amounts[static_cast<size_t> (index)] + 1.0f) * 0.5f;
}

void FourBandEQ::applyParameter (int index, float real)
{
    const auto i = static_cast<size_t> (index);
    const auto band = i / 3;
    const auto row = i % 3;
    if (row == 0)
        frequencies[band] = real;
    else if (row == 2 || band == 3) // the high shelf has no Q: its second row is its gain
        gains[band] = real;
    else
        qualities[band] = real;
    updateBand (static_cast<int> (band));
}

void FourBandEQ::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;
    bypassed = shouldBeBypassed;
    updateAllBands();
}

void FourBandEQ::updateBand (int band)
{
    const auto b = static_cast<size_t> (band);
    float amount = bypassed ? 0.0f : (band >= 2 ? treble : bass);

    if (band == 3)
    {
        shelf.setFrequency (frequencies[3]);
        shelf.gain = dbToGain (amount * gains[3]);
        return;
    }

    if (band == 0)
    {
        coefficients[0] = designShelvingBiquad (sampleRate, frequencies[0], qualities[0], dbToGain (amount * gains[0]));
        unityCoefficients[0] = designShelvingBiquad (sampleRate, frequencies[0], qualities[0], 1.0f);
    }
    else
    {
        if (amount < 0.0f)
            amount = 0.0f;
        coefficients[b] = designPeakingBiquad (sampleRate, frequencies[b], qualities[b], dbToGain (amount * gains[b]));
        unityCoefficients[b] = designPeakingBiquad (sampleRate, frequencies[b], qualities[b], 1.0f);
    }

    for (size_t channel = 0; channel < 2; ++channel)
    {
        sections[2 * b + channel].setCoefficients (coefficients[b]);
        compensationSections[2 * b + channel].setCoefficients (unityCoefficients[b]);
    }
}

void FourBandEQ::updateAllBands()
{
    for (int band = 0; band < 4; ++band)
        updateBand (band);
}
