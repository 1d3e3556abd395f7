/*
 * Steps a delay line with known samples and compares its output and positions with the expected
 * ones. One rule, tested by expectInvariant, ties the positions together: reading trails writing
 * by the delay, modulo the size. Changing the delay and wrapping round must both keep it.
 */
#include "DelayLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    struct LineDeleter { void operator() (DelayLine* line) const { DelayLine::free (line); } };
    using LinePtr = std::unique_ptr<DelayLine, LineDeleter>;

    void expectInvariant (const DelayLine& line)
    {
        // A C++ remainder keeps the sign, hence the added size: write index 2 with delay 5 gives
        // -3, then 9997.
        EXPECT_EQ (line.readIndex, ((line.writeIndex - line.delay) % line.size + line.size) % line.size);
    }
}

TEST (DelayLine, NewLineIsSilentWithNoDelay)
{
    LinePtr line (DelayLine::create());
    EXPECT_EQ (line->size, 10000);
    EXPECT_EQ (line->delay, 0);
    EXPECT_EQ (line->process (0.25f), 0.25f) << "delay 0 returns the input of the same step";
    expectInvariant (*line);
}

TEST (DelayLine, SetDelayClampsAndKeepsTheInvariant)
{
    LinePtr line (DelayLine::create());
    for (const int samples : { -5, 0, 1, 441, 9999, 10000, 50000 })
    {
        line->setDelay (samples);
        EXPECT_EQ (line->delay, std::clamp (samples, 0, 9999));
        expectInvariant (*line);
    }
}

TEST (DelayLine, OutputIsTheInputDelaySamplesEarlierAcrossTheWrap)
{
    LinePtr line (DelayLine::create());
    line->reset (37);
    expectInvariant (*line);
    for (int step = 0; step < 25000; ++step)
    {
        const float output = line->process (static_cast<float> (step + 1));
        // The input counts from 1, so a 0 can only be initial silence: step 37 returns 1. The
        // 25000 steps run past the 10000 slots twice.
        EXPECT_EQ (output, step >= 37 ? static_cast<float> (step + 1 - 37) : 0.0f) << "step " << step;
        expectInvariant (*line);
    }
}

TEST (DelayLine, ClearZeroesSamplesButKeepsPositions)
{
    LinePtr line (DelayLine::create());
    line->setDelay (3);
    for (int step = 0; step < 10; ++step)
        line->process (1.0f);
    const int writeIndex = line->writeIndex;
    line->clear();
    EXPECT_EQ (line->writeIndex, writeIndex);
    EXPECT_EQ (line->delay, 3);
    // With delay 3 the first three outputs are cleared slots, and the fourth is the first 2.0
    // written after the clear.
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ (line->process (2.0f), 0.0f);
    EXPECT_EQ (line->process (2.0f), 2.0f);
}

TEST (DelayLine, ResetRestartsAtTheLastSlot)
{
    LinePtr line (DelayLine::create());
    line->process (1.0f);
    line->reset (0);
    EXPECT_EQ (line->writeIndex, 9999);
    EXPECT_EQ (line->readIndex, 9999);
    line->reset (10);
    EXPECT_EQ (line->readIndex, 9989);
}
