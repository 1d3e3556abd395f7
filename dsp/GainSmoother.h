#pragma once

#include <cstdint>

/** A linear ramp that glides a value to its target over 256 calls, one call per sample frame. */
struct GainSmoother
{
    /** Jumps to a value with no ramp. */
    void setValue (float value)
    {
        current = target = value;
        step = 0.0f;
        countdown = 0;
        stepsToTarget = 256;
    }

    /** Starts a new ramp from the value reached; an unchanged target is ignored. */
    void setTarget (float value)
    {
        if (value == target)
            return;
        target = value;
        countdown = stepsToTarget;
        step = (value - current) / static_cast<float> (stepsToTarget);
    }

    /** The next value of the ramp; the target itself once the ramp is spent. */
    float getNextValue()
    {
        if (countdown <= 0)
            return target;
        current += step;
        --countdown;
        return current;
    }

    /** getNextValue for each of a block's frames in turn. */
    void getNextValues (float* values, int numValues)
    {
        int i = 0;
        for (; i < numValues && countdown > 0; ++i)
            values[i] = getNextValue();
        for (; i < numValues; ++i)
            values[i] = target;
    }

    /** Ends the ramp at once, at the target. */
    void reset()
    {
        current = target;
        step = 0.0f;
        countdown = 0;
        stepsToTarget = 256;
    }

    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    std::int32_t countdown = 0;
    std::int32_t stepsToTarget = 256;
};
