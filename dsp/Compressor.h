#pragma once

#include "CompressorEngine.h"
#include "DSPStage.h"

#include <array>

/** Single-band compressor with linked stereo detection and lookahead. Its one amount, COMP, moves
    threshold, makeup and knee from neutral (0 dB, no makeup, no knee) to their set values. */
class Compressor : public DSPStage<Compressor, 8, 1>
{
public:
    enum ParameterIndex
    {
        thresholdIndex,
        attackIndex,
        releaseIndex,
        ratioIndex,
        kneeIndex,
        makeupIndex,
        autoreleaseIndex,
        lookaheadIndex,
        numParameters
    };

    static constexpr std::array<ParameterSpec, numParameters> parameterSpecs {
        continuousSpec (thresholdIndex, "Threshold", "dB", -48.0f, 18.0f, 0.0f),
        continuousSpec (attackIndex, "Attack", "s", 0.001f, 0.2f, 0.05f),
        continuousSpec (releaseIndex, "Release", "s", 0.001f, 0.5f, 0.15f),
        continuousSpec (ratioIndex, "Ratio", "", 1.0f, 16.0f, 2.0f),
        continuousSpec (kneeIndex, "Knee", "dB", 0.0f, 18.0f, 2.0f),
        continuousSpec (makeupIndex, "Makeup", "dB", 0.0f, 24.0f, 0.0f),
        continuousSpec (autoreleaseIndex, "Autorelease", "%", 0.0f, 1.0f, 0.0f),
        continuousSpec (lookaheadIndex, "Lookahead", "s", 0.0f, 0.02f, 0.0f),
    };

    static constexpr int numAmounts = 1;
    static constexpr std::array<ParameterSpec, numAmounts> amountSpecs {
        continuousSpec (0, "COMP", "%", 0.0f, 1.0f, 0.0f, "Compression amount."),
    };

    /** The audio delay, and so the latency; a longer Lookahead is held to it. */
    static constexpr float maxLookaheadSeconds = 0.01f;
    /** Engine threshold while bypassed: far above any level, so the gain returns to 1. */
    static constexpr float bypassThresholdDb = 144.0f;

    Compressor();
    ~Compressor() override;

    int getLatencySamples() const override;
    void reset() override;
    void setSampleRate (float rate) override;
    bool processBlock (float* const* channels, int numChannels, int numSamples) override;

    /** No filter structure to pass through: the frames stay as they are. */
    bool processCompensationBlock (float* const* channels, int numChannels, int numSamples) override;

    /** The largest gain-reduction fraction since the last read; there is one meter, any index reads it. */
    float readMeter (int index) override;

    /** Bypass moves the engine threshold to 144 dB and the makeup to 0; the lookahead delay stays. */
    void setBypassed (bool shouldBeBypassed) override;

private:
    friend DSPStage;
    void applyParameter (int index, float real);
    /** COMP moves threshold, makeup and knee. */
    void applyAmount (int index, float value);
    void applyThreshold();
    void applyMakeup();
    void applyKnee();
    float releaseSeconds() const;

    CompressorEngine* engine = nullptr;
    float appliedAmount = 0.0f;
    float threshold = 0.0f;
    float makeup = 0.0f;
    float knee = 0.0f;
    bool autorelease = false;
    float meter = 0.0f;
    float sampleRate = 0.0f;
};

static_assert (Compressor::numParameters == 8 && Compressor::numAmounts == 1);
