#pragma once

#include "CompressorEngine.h"
#include "DSPStage.h"

#include <array>
#include <limits>

/** Holds the output below a ceiling: a brickwall lookahead engine, then a per-channel ceiling step
    with instant attack that catches whatever the engine lets through. */
class Limiter : public DSPStage<Limiter, 2, 0>
{
public:
    enum ParameterIndex
    {
        releaseIndex,
        thresholdIndex,
        numParameters
    };

    static constexpr std::array<ParameterSpec, numParameters> parameterSpecs {
        continuousSpec (releaseIndex, "Release", "s", 0.01f, 0.5f, 0.2f, "Release time in seconds"),
        continuousSpec (thresholdIndex, "Threshold", "dB", -48.0f, 0.0f, -0.05f,
                        "Threshold and a real lot of text to test multi line capabilities. Hej hopp skoj ploj."),
    };

    /** The engine's fixed brickwall setting: the detector sees the whole lookahead, nothing passes
        above its threshold, and the 30 dB knee starts the reduction well below the ceiling. */
    static constexpr float lookaheadSeconds = 0.003f;
    static constexpr float engineRatio = std::numeric_limits<float>::max();
    static constexpr float engineKneeDb = 30.0f;
    static constexpr float engineAttackSeconds = 0.003f;
    /** How far below the ceiling the engine's threshold sits. */
    static constexpr float engineHeadroomDb = 2.0f;
    /** Ceiling and engine threshold while bypassed: far above any level. */
    static constexpr float bypassThresholdDb = 144.0f;

    Limiter();
    ~Limiter() override;

    int getLatencySamples() const override;
    void reset() override;
    void setSampleRate (float rate) override;
    bool processBlock (float* const* channels, int numChannels, int numSamples) override;

    /** No filter structure to pass through: the frames stay as they are. */
    bool processCompensationBlock (float* const* channels, int numChannels, int numSamples) override;

    /** The largest overshoot above full scale since the last read; there is one meter, any index reads it. */
    float readMeter (int index) override;

    /** Bypass moves the ceiling and the engine threshold to 144 dB; the lookahead delay stays. */
    void setBypassed (bool shouldBeBypassed) override;

    /** The ceiling step relaxes to one ninth in this time; the engine gets twice it for one frame,
        after which its automatic release takes over. */
    void setRelease (float seconds);

    /** The ceiling in dB; the engine works 2 dB below it. */
    void setThreshold (float decibels);

    /** Per-frame factor by which the ceiling step's reduction relaxes. */
    float getCeilingReleaseCoef() const { return ceilingReleaseCoef; }

private:
    friend DSPStage;
    /** Release or Threshold. */
    void applyParameter (int index, float real);

    /** The ceiling step's reduction in dB of one channel's sample, which becomes that channel's
        reduction; the sample is to be scaled by its gain. */
    float ceilingReduction (float sample, float& channelReduction) const;

    CompressorEngine* engine = nullptr;
    float threshold = 0.0f;
    float ceiling = 0.0f;
    /** Magnitudes below this lie clearly under the ceiling (0.09 dB of margin), so the ceiling
        step needs no logarithm for them. */
    float quietMagnitude = 0.0f;
    float engineThreshold = 0.0f;
    float meter = 0.0f;
    float sampleRate = 44100.0f;
    float release = 0.0f;
    float ceilingReleaseCoef = 0.0f;
    std::array<float, 2> reduction {};
};

static_assert (Limiter::numParameters == 2);
