#include "DelayLine.h"

#include <algorithm>
#include <cstring>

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

    const auto copyAround = [this] (float* to, int position, const float* from, int count, bool intoBuffer) {
        const int first = std::min (count, size - position);
        if (intoBuffer)
        {
            std::memcpy (buffer.get() + position, from, sizeof (float) * static_cast<size_t> (first));
            std::memcpy (buffer.get(), from + first, sizeof (float) * static_cast<size_t> (count - first));
        }
        else
        {
            std::memcpy (to, buffer.get() + position, sizeof (float) * static_cast<size_t> (first));
            std::memcpy (to + first, buffer.get(), sizeof (float) * static_cast<size_t> (count - first));
        }
    };
    copyAround (nullptr, writeIndex, input, numSamples, true);
    copyAround (output, readIndex, nullptr, numSamples, false);
    writeIndex = (writeIndex + numSamples) % size;
    readIndex = (readIndex + numSamples) % size;
}
