#pragma once

// Threads: a stage is a plain single-threaded DSP object. After construction only the audio
// thread calls it; the processor is the one place where threads meet. It applies message-thread
// changes (stage presets, state restores, band switches) at the start of a block, keeps its own
// copy of what it set for the message thread to read, and hands meters out through atomics.

#include "ParameterSpec.h"

/** One processing stage of the chain: processes a sample frame in place and carries its amounts
    (host-automatable controls) and stage parameters (detailed settings), both held normalised. */
class DSPModule
{
public:
    DSPModule() = default;
    DSPModule (const DSPModule&) = delete;
    DSPModule& operator= (const DSPModule&) = delete;

    virtual ~DSPModule() = default;

    /** The stage's lookahead delay; depends on the sample rate only. */
    virtual int getLatencySamples() const { return 0; }

    /** Clears signal history and meters; settings stay. */
    virtual void reset() {}

    /** Recomputes rate-dependent coefficients and delays, then resets. */
    virtual void setSampleRate (float) {}

    /** Processes one frame in place; false, with the frame untouched, for a channel count the stage refuses. */
    virtual bool process (float* frame, int numChannels) = 0;

    /** Gives a frame of the other path this stage's phase response only (unity gain, no delay). */
    virtual bool processCompensation (float*, int) { return true; }

    /** Processes a block in place, channel c's frames at channels[c], with the results of process
        on each frame in turn; false, with the block untouched, for a channel count it refuses. */
    virtual bool processBlock (float* const* channels, int numChannels, int numSamples);

    /** processCompensation over a block, likewise. */
    virtual bool processCompensationBlock (float* const* channels, int numChannels, int numSamples);

    /** A block of this path and a block of the other, with the results of process and
        processCompensation on each pair of frames in turn (the stages whose compensation does not
        follow their processing run the two side by side); true when both were taken. */
    virtual bool processBlockAndCompensation (float* const* channels, float* const* otherChannels, int numChannels, int numSamples);

    /** The stored normalised stage parameters, in parameter order; numBytes becomes 4 x their count. */
    virtual const float* getData (int& numBytes) const = 0;

    /** Sets every stage parameter from stage settings data (little-endian float32 values in
        parameter order). Only whole values inside numBytes are read. */
    virtual void loadData (const void* data, int numBytes);

    virtual int getNumAmounts() const { return 0; }
    virtual ParameterSpec getAmountSpec (int) const { return {}; }
    virtual int getFirstAmountIndex() const { return firstAmountIndex; }
    virtual void setFirstAmountIndex (int index) { firstAmountIndex = index; }

    /** Sets an amount from its host parameter's normalised value; unchanged values are ignored. */
    virtual void setAmount (int, float) {}
    virtual float getAmount (int) const { return 0.0f; }

    /** The activity accumulated since the previous read, which the read clears. */
    virtual float readMeter (int) { return 0.0f; }

    virtual int getNumParameters() const { return 0; }
    virtual ParameterSpec getParameterSpec (int) const { return {}; }
    virtual int getTag() const { return tag; }
    virtual void setTag (int newTag) { tag = newTag; }

    /** Stores a normalised value and applies its real value; a value equal to the stored one is ignored. */
    virtual void setParameter (int, float) {}
    virtual float getParameter (int) const { return 0.0f; }

    virtual void setBypassed (bool shouldBeBypassed) { bypassed = shouldBeBypassed; }
    virtual bool isBypassed() const { return bypassed; }

    /** Stages that work by blocks keep their scratch space for this many frames and take longer
        blocks in pieces. */
    static constexpr int maxPieceFrames = 256;

protected:
    /** Runs body (first frame, frame count) over a block in pieces of at most maxPieceFrames. */
    template <typename Body>
    static void forEachPiece (int numSamples, Body&& body)
    {
        for (int start = 0; start < numSamples; start += maxPieceFrames)
            body (start, numSamples - start < maxPieceFrames ? numSamples - start : maxPieceFrames);
    }

    bool bypassed = false;
    int firstAmountIndex = 0;
    int tag = 0;
};
