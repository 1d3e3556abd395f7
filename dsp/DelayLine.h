#pragma once

#include <memory>

/** A ring buffer of 10000 samples with a settable delay below its capacity.
    Invariant: readIndex == (writeIndex - delay) mod size. */
struct DelayLine
{
    static constexpr int capacity = 10000;

    /** A line of full capacity with every sample 0 and no delay. */
    static DelayLine* create();
    static void free (DelayLine* line);

    /** Clamps the delay to 0..size - 1 and moves the read position; samples stay. */
    void setDelay (int samples);

    /** Zeroes every sample; positions and delay stay. */
    void clear();

    /** Zeroes every sample, restarts the positions and sets the delay. */
    void reset (int samples);

    /** Writes input and returns the sample written delay steps earlier. */
    float process (float input)
    {
        buffer[writeIndex] = input;
        const float output = buffer[readIndex];
        if (++writeIndex == size)
            writeIndex = 0;
        if (++readIndex == size)
            readIndex = 0;
        return output;
    }

    /** process for each sample of a block in turn; output may be input. */
    void process (const float* input, float* output, int numSamples);

    int size = capacity;
    int delay = 0;
    std::unique_ptr<float[]> buffer = std::make_unique<float[]> (capacity);
    int writeIndex = 0;
    int readIndex = 0;
};
