/*
 * Turns a cutoff and a sample rate into the coefficients that step and allPassStep read. Each
 * design call stores its frequency and solves through prewarp, and a rate change solves again from
 * the stored frequencies. The running state is left alone, so a cutoff can move while audio plays.
 */
#include "ButterworthBiquad.h"

#include <cmath>
#include <numbers>

namespace
{
    struct PrewarpedDesign
    {
        double kSquared; // K squared, K = tan (pi f / fs)
        double s;        // sqrt 2 x K, the Butterworth damping term
        double n;        // the common denominator
    };

    PrewarpedDesign prewarp (float frequency, float sampleRate)
    {
        // At 44100 Hz the cutoff is held between 1 Hz and 21609 Hz, short of 22050 Hz, where the
        // tangent has its pole.
        const double rate = sampleRate;
        // fmax first, so that a NaN frequency becomes the lowest design rather than NaN coefficients.
        const double clamped = std::fmin (std::fmax (static_cast<double> (frequency), ButterworthBiquad::lowestDesignFrequency),
                                          ButterworthBiquad::highestDesignFraction * rate);
        const double K = std::tan (clamped * std::numbers::pi / rate);
        const double kSquared = K * K;
        const double s = 2.0 * K * std::sin (0.75 * std::numbers::pi);
        return { kSquared, s, s + kSquared + 1.0 };
    }
}

void ButterworthBiquad::designLowPass (float frequency)
{
    if (frequency == lowPassFrequency)
        return;
    lowPassFrequency = frequency;
    computeLowPass();
}

void ButterworthBiquad::designHighPass (float frequency)
{
    if (frequency == highPassFrequency)
        return;
    highPassFrequency = frequency;
    computeHighPass();
}

void ButterworthBiquad::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    // A frequency of 0 marks a design that was not made, so an undesigned biquad keeps b0 at 0.
    if (lowPassFrequency != 0.0f)
        computeLowPass();
    if (highPassFrequency != 0.0f)
        computeHighPass();
}

void ButterworthBiquad::computeLowPass()
{
    const auto d = prewarp (lowPassFrequency, sampleRate);
    // Scaled for unity gain at 0 Hz. At a quarter of the rate K is 1, n is 3.414, b0 is 0.293 and
    // a1 is 0.
    b0 = d.kSquared / d.n;
    k = 2.0;
    a1 = 2.0 * (1.0 - d.kSquared) / d.n;
    a2 = -((d.kSquared - d.s) + 1.0) / d.n;
}

void ButterworthBiquad::computeHighPass()
{
    const auto d = prewarp (highPassFrequency, sampleRate);
    b0 = 1.0 / d.n;
    k = -2.0;
    a1 = 2.0 * (1.0 - d.kSquared) / d.n;
    a2 = -((d.kSquared - d.s) + 1.0) / d.n;
}
