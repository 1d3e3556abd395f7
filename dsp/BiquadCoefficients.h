#pragma once

/** The five coefficients of a biquad, already divided by a0: (b0 + b1 z^-1 + b2 z^-2) /
    (1 + a1 z^-1 + a2 z^-2). Double, as the filters that use them. */
struct BiquadCoefficients
{
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    bool operator== (const BiquadCoefficients&) const = default;
};
