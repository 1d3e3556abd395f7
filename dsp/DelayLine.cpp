#include "DelayLine.h"

#include <algorithm>
#include <xmmintrin.h>

DelayLine* DelayLine::create()
{
    return new DelayLine();
}

void DelayLine::free (DelayLine* line)
{
    delete line;
}

void DelayLine::setDelay (int samples)
{
    delay = std::clamp (samples, 0, size - 1);
    readIndex = writeIndex - delay;
    if (readIndex < 0)
        readIndex += size;
}

void DelayLine::clear()
{
    std::fill (buffer.get(), buffer.get() + size, 0.0f);
}

void DelayLine::reset (int samples)
{
    clear();
    writeIndex = size - 1;
    setDelay (samples);
}

void DelayLine::process (const float* input, float* output, int numSamples)
{
    // Writing the whole block before reading it gives what sample by sample gives, as long as no
    // slot is written before the block reads its older sample: the delay leaves room for the block.
    if (numSamples <= 0)
        return;
    if (numSamples > size - delay)
    {
        for (int i = 0; i < numSamples; ++i)
            output[i] = process (input[i]);
        return;
    }

    // Blocks are short: copied inline, four samples at a time, rather than through a library call.
    const auto copy = [] (float* to, const float* from, int count) {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps (to + i, _mm_loadu_ps (from + i));
        for (; i < count; ++i)
            to[i] = from[i];
    };
    const auto copyAround = [this, &copy] (float* to, int position, const float* from, int count, bool intoBuffer) {
        const int first = std::min (count, size - position);
        if (intoBuffer)
        {
            copy (buffer.get() + position, from, first);
            copy (buffer.get(), from + first, count - first);
        }
        else
        {
            copy (to, buffer.get() + position, first);
            copy (to + first, buffer.get(), count - first);
        }
    };
    copyAround (nullptr, writeIndex, input, numSamples, true);
    if (delay == 0)
    {
        // Each sample comes out as it goes in.
        if (output != input)
            copy (output, input, numSamples);
    }
    else
    {
        copyAround (output, readIndex, nullptr, numSamples, false);
    }
    const auto advance = [this, numSamples] (int index) { return index + numSamples < size ? index + numSamples : index + numSamples - size; };
    writeIndex = advance (writeIndex);
    readIndex = advance (readIndex);
}
