#include "BiquadDesign.h"

#include "ButterworthBiquad.h"

#include <cmath>
#include <numbers>

namespace
{
    /** The cookbook's A; 0 for a negative gain factor. */
    double amplitudeOf (float gainFactor)
    {
        return gainFactor < 0.0f ? 0.0 : std::sqrt (static_cast<double> (gainFactor));
    }

    /** The design's angular frequency w0, with the frequency floored at 2 Hz (which also catches a
        NaN) and held below half the rate by the rule the Butterworth biquads follow. */
    double angularFrequency (double frequency, double sampleRate)
    {
        const double floored = frequency > 2.0 ? frequency : 2.0;
        const double held = std::fmin (floored, ButterworthBiquad::highestDesignFraction * sampleRate);
        return held * (2.0 * std::numbers::pi) / sampleRate;
    }
}

BiquadCoefficients designPeakingBiquad (double sampleRate, double frequency, double q, float gainFactor)
{
    const double A = amplitudeOf (gainFactor);
    const double w0 = angularFrequency (frequency, sampleRate);
    const double alpha = std::sin (w0) * 0.5 / q;
    const double r = 1.0 / (alpha / A + 1.0);

    BiquadCoefficients c;
    c.b0 = (alpha * A + 1.0) * r;
    c.b1 = -2.0 * std::cos (w0) * r;
    c.b2 = (1.0 - alpha * A) * r;
    c.a1 = c.b1;
    c.a2 = (1.0 - alpha / A) * r;
    return c;
}

BiquadCoefficients designShelvingBiquad (double sampleRate, double frequency, double q, float gainFactor)
{
    const double A = amplitudeOf (gainFactor);
    const double w0 = angularFrequency (frequency, sampleRate);
    const double cosine = std::cos (w0);
    const double t = std::sin (w0) * std::sqrt (A) / q; // 2 sqrt(A) alpha, alpha = sin (w0) / 2Q
    const double a0 = (A + 1.0) + (A - 1.0) * cosine + t;

    BiquadCoefficients c;
    c.b0 = A * ((A + 1.0) - (A - 1.0) * cosine + t) / a0;
    c.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosine) / a0;
    c.b2 = A * ((A + 1.0) - (A - 1.0) * cosine - t) / a0;
    c.a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosine) / a0;
    c.a2 = ((A + 1.0) + (A - 1.0) * cosine - t) / a0;
    return c;
}
