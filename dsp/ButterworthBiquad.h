#pragma once

/** The memory of a second-order all-pass that takes its poles from a designed ButterworthBiquad. */
struct AllPassMemory
{
    void reset() { w1 = w2 = 0.0; }

    double w1 = 0.0;
    double w2 = 0.0;
};

/** A second-order Butterworth low-pass or high-pass in direct form II, designed by the bilinear
    transform. Coefficients and state are double: in float, low cutoffs at high rates lose the poles'
    distance from the unit circle and the filter adds audible error. Samples enter and leave as float. */
struct ButterworthBiquad
{
    /** Designs are held below half the rate (where the bilinear tangent turns over) and above 0 Hz,
        so that no frequency and no host rate can make the filter unstable. */
    static constexpr double highestDesignFraction = 0.49;
    static constexpr double lowestDesignFrequency = 1.0;

    /** Designs as a low-pass; a frequency equal to the last low-pass design is ignored. */
    void designLowPass (float frequency);

    /** Designs as a high-pass; a frequency equal to the last high-pass design is ignored. */
    void designHighPass (float frequency);

    /** A new rate redesigns the design the biquad carries; the running state stays. */
    void setSampleRate (float rate);

    /** Clears the filter's memory; coefficients stay. */
    void reset() { w = w1 = w2 = 0.0; }

    /** One sample through the filter. */
    float step (float x)
    {
        w = (w1 * a1 + w2 * a2) + x;
        const double y = ((w1 * k + w) + w2) * b0;
        w2 = w1;
        w1 = w;
        return static_cast<float> (y);
    }

    /** One sample through the all-pass with this design's poles, (-a2 - a1 z^-1 + z^-2) /
        (1 - a1 z^-1 - a2 z^-2): the LR4 all-pass at the design's frequency (the sum of its LR4
        low-pass and high-pass) in one step. The memory is the caller's; the biquad's own stays. */
    float allPassStep (AllPassMemory& memory, float x) const
    {
        const double v = (memory.w1 * a1 + memory.w2 * a2) + x;
        const double y = (memory.w1 * -a1 + v * -a2) + memory.w2;
        memory.w2 = memory.w1;
        memory.w1 = v;
        return static_cast<float> (y);
    }

    double w = 0.0;
    double w1 = 0.0;
    double w2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 0.0;
    double k = 0.0;                 // 2 for a low-pass, -2 for a high-pass
    float sampleRate = 44100.0f;
    float lowPassFrequency = 0.0f;  // 0: never designed as a low-pass
    float highPassFrequency = 0.0f; // 0: never designed as a high-pass

private:
    void computeLowPass();
    void computeHighPass();
};
