#pragma once

#include "ButterworthBiquad.h"

#include <array>
#include <cstdint>

/** A fourth-order Linkwitz-Riley (LR4) low-pass and high-pass at one frequency, each two cascaded
    Butterworth biquads. Low-pass plus high-pass of the same input is the LR4 all-pass. */
struct LinkwitzRileySection
{
    /** Which halves the owner has designed; processing does not consult it. */
    enum Type : std::int32_t
    {
        lowPassOnly = 0,
        highPassOnly = 1,
        bothHalves = 2
    };

    /** Designs the low-pass half only. */
    void designLowPass (float frequency);

    /** Designs the high-pass half only. */
    void designHighPass (float frequency);

    /** Designs both halves, low-pass first, for the all-pass. */
    void designBothHalves (float frequency);

    /** Passes a new rate to all four biquads, which redesign at it. */
    void setSampleRate (float rate);

    /** Clears the four biquads' and the all-pass's memory; designs stay. */
    void reset();

    float lowPass (float x) { return cascade (lowBiquads, x); }
    float highPass (float x) { return cascade (highBiquads, x); }

    /** The LR4 all-pass (what low-pass plus high-pass of the same sample add up to) as one
        second-order all-pass with the low-pass half's poles; needs that half designed. */
    float allPass (float x) { return allPassOf (lowBiquads[0], allPassMemory, x); }

    /** One sample through the all-pass with a designed biquad's poles, in the memory given; an
        exact 0 enters as 0.000001, as in the halves. */
    static float allPassOf (const ButterworthBiquad& poles, AllPassMemory& memory, float x)
    {
        if (x == 0.0f)
            x = 0.000001f;
        return poles.allPassStep (memory, x);
    }

    std::int32_t type = lowPassOnly;
    std::array<ButterworthBiquad, 2> lowBiquads;
    std::array<ButterworthBiquad, 2> highBiquads;
    AllPassMemory allPassMemory;

private:
    /** An exact 0 entering either biquad becomes 0.000001 (about -120 dB), so that silence never
        decays into denormals; the output is left as it comes. */
    static float cascade (std::array<ButterworthBiquad, 2>& pair, float x)
    {
        if (x == 0.0f)
            x = 0.000001f;
        float v = pair[0].step (x);
        if (v == 0.0f)
            v = 0.000001f;
        return pair[1].step (v);
    }

    void designLowBiquads (float frequency);
    void designHighBiquads (float frequency);
};
