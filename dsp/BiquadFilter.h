#pragma once

#include "BiquadCoefficients.h"

#include <cmath>

/** One biquad in transposed direct form II. Coefficients and state are double: in float, a low
    shelf at a low frequency and a high rate adds audible error (a 60 Hz +6 dB shelf errs at about
    -57 dBFS at 192 kHz). Samples enter and leave as float. */
struct BiquadFilter
{
    /** Outputs at most this far from 0 become exactly 0. */
    static constexpr double flushLevel = 0.00000001f;

    /** A state this small carries nothing above about -200 dBFS in any design; clearing it lets
        silence settle to exact zeros rather than denormals. */
    static constexpr double stateFlushLevel = 1.0e-15;

    /** Takes a new coefficient set; the state stays, so the change acts on the running signal. */
    void setCoefficients (const BiquadCoefficients& coefficients);

    /** Clears the filter's memory; coefficients stay. */
    void reset() { s1 = s2 = 0.0; }

    /** True while the filter is at rest with these coefficients: with an identity design and no
        memory it passes every sample on (all but those its output flush would make 0) and stays at
        rest, so it may be skipped. */
    bool isRestingWith (const BiquadCoefficients& c) const
    {
        return s1 == 0.0 && s2 == 0.0 && hasCoefficients (c);
    }

    bool hasCoefficients (const BiquadCoefficients& c) const
    {
        return b0 == c.b0 && b1 == c.b1 && b2 == c.b2 && a1 == c.a1 && a2 == c.a2;
    }

    /** One sample through the filter. The recursion runs on the exact output, so that the output
        flush never feeds back: fed back, it sustains a tone after silence in narrow boosts (up to
        -72 dBFS). A state that is not a number is cleared as well. */
    float step (float x)
    {
        const double y = b0 * x + s1;
        s1 = (b1 * x - a1 * y) + s2;
        s2 = b2 * x - a2 * y;
        if (! (std::abs (s1) > stateFlushLevel || std::abs (s2) > stateFlushLevel))
            s1 = s2 = 0.0;
        return y < -flushLevel || y > flushLevel ? static_cast<float> (y) : 0.0f;
    }

    /** A block of each of two channels through a cascade of up to four filters of its own, left
        and right side by side in the lanes of one register, each exactly as step gives it. */
    static void processPairs (BiquadFilter* const* lefts, BiquadFilter* const* rights, int numFilters,
                              float* leftSamples, float* rightSamples, int numSamples);

    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;
};
