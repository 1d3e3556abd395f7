/*
 * Supplies the defaults by which a stage that handles single frames also handles blocks, and by
 * which saved settings reach its parameters. DSPStage turns this round and builds its frame calls
 * on the block calls, so a stage derived from it has to override both block methods, or the two
 * would call each other without end.
 */
#include "DSPModule.h"

#include "StageSettingsData.h"

void DSPModule::loadData (const void* data, int numBytes)
{
    // A trailing partial value is ignored: with 4-byte values, 10 bytes set two parameters.
    const auto* bytes = static_cast<const unsigned char*> (data);
    // The count is asked again after every step, as a parameter may change what follows.
    for (int i = 0; i < getNumParameters() && (i + 1) * StageSettingsData::bytesPerValue <= numBytes; ++i)
        setParameter (i, StageSettingsData::readValue (bytes, i));
}

namespace
{
    /** Runs a frame operation on each frame of a block; the first refusal leaves the block untouched. */
    template <typename FrameOperation>
    bool frameByFrame (float* const* channels, int numChannels, int numSamples, FrameOperation operation)
    {
        constexpr int maxChannels = 8;
        // Such a count doesn't fit the local frame, so the stage is asked with a null frame and
        // must refuse before touching it.
        if (numChannels < 0 || numChannels > maxChannels)
            return operation (nullptr, numChannels);
        float frame[maxChannels] {};
        for (int i = 0; i < numSamples; ++i)
        {
            for (int c = 0; c < numChannels; ++c)
                frame[c] = channels[c][i];
            // Stages refuse by channel count, so a refusal comes at the first frame, before
            // anything is copied back.
            if (! operation (frame, numChannels))
                return false;
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] = frame[c];
        }
        return true;
    }
}

bool DSPModule::processBlock (float* const* channels, int numChannels, int numSamples)
{
    return frameByFrame (channels, numChannels, numSamples, [this] (float* frame, int n) { return process (frame, n); });
}

bool DSPModule::processCompensationBlock (float* const* channels, int numChannels, int numSamples)
{
    return frameByFrame (channels, numChannels, numSamples, [this] (float* frame, int n) { return processCompensation (frame, n); });
}

bool DSPModule::processBlockAndCompensation (float* const* channels, float* const* otherChannels, int numChannels, int numSamples)
{
    bool processed = true;
    bool compensated = true;
    for (int i = 0; i < numSamples; ++i)
    {
        float* const frame[2] = { channels[0] + i, numChannels > 1 ? channels[1] + i : nullptr };
        float* const otherFrame[2] = { otherChannels[0] + i, numChannels > 1 ? otherChannels[1] + i : nullptr };
        // The call stands before &&, so both paths keep advancing even after one has refused.
        processed = processBlock (frame, numChannels, 1) && processed;
        compensated = processCompensationBlock (otherFrame, numChannels, 1) && compensated;
    }
    return processed && compensated;
}
