#include "HPFilter.h"

HPFilter::HPFilter()
{
    cutoffSmoother.setValue (35.0f);
    parameters[0] = -1.0f; // no parameter takes it, so the default below is applied
    setParameter (0, parameterSpecs[0].normalisedDefault());
    setSampleRate (44100.0f); // its reset ends the glide from 35 Hz: the stage starts at the default
    // Designed now rather than on the first frame, so that compensation before any frame is the
    // all-pass and not silence from undesigned filters.
    updateFilters (cutoffSmoother.target);
}

void HPFilter::reset()
{
    cutoffSmoother.reset();
    for (auto& section : highPassSections)
        section.reset();
    for (auto& section : compensationSections)
        section.reset();
}

void HPFilter::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    for (auto& section : highPassSections)
        section.setSampleRate (rate);
    for (auto& section : compensationSections)
        section.setSampleRate (rate);
    reset();
}

bool HPFilter::process (float* frame, int numChannels)
{
    if (numChannels > 2)
        return false;

    updateFilters (cutoffSmoother.getNextValue());
    if (bypassed)
        return true;

    for (int c = 0; c < numChannels; ++c)
        frame[c] = highPassSections[static_cast<size_t> (c)].highPass (frame[c]);
    return true;
}

bool HPFilter::processCompensation (float* frame, int numChannels)
{
    if (numChannels > 2)
        return false;
    if (bypassed)
        return true;

    for (int c = 0; c < numChannels; ++c)
        frame[c] = compensationSections[static_cast<size_t> (c)].allPass (frame[c]);
    return true;
}

const float* HPFilter::getData (int& numBytes) const
{
    numBytes = 4 * getNumParameters();
    return parameters.data();
}

void HPFilter::setParameter (int index, float value)
{
    const auto i = static_cast<size_t> (index);
    if (value == parameters[i])
        return;
    parameters[i] = value;
    cutoffSmoother.setTarget (parameterSpecs[i].toReal (value));
}

void HPFilter::updateFilters (float cutoff)
{
    if (cutoff == designedCutoff)
        return;
    designedCutoff = cutoff;
    for (auto& section : highPassSections)
        section.designHighPass (cutoff);
    for (auto& section : compensationSections)
        section.designBothHalves (cutoff);
}
