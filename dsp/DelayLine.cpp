#include "DelayLine.h"

#include <algorithm>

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
