#pragma once

#include "CompressorEngine.h"
#include "DSPStage.h"
#include "FourBandCrossover.h"

#include <array>

/** Four-band compressor: a crossover splits each channel, one engine per band compresses the band
    (linked across the two channels), and the bands are summed again. Each band has the single-band
    compressor's eight settings and an amount of its own; with nothing compressed the stage is the
    crossover all-pass delayed by its latency. */
class MultibandCompressor : public DSPStage<MultibandCompressor, 35, 4>
{
public:
    static constexpr int numBands = 4;

    /** One band's settings, in the order of its stage parameters. */
    enum BandSetting
    {
        thresholdSetting,
        attackSetting,
        releaseSetting,
        ratioSetting,
        kneeSetting,
        makeupSetting,
        autoreleaseSetting,
        lookaheadSetting,
        numBandSettings
    };

    enum ParameterIndex
    {
        crossover1Index = numBands * numBandSettings,
        crossover2Index,
        crossover3Index,
        numParameters
    };

    /** Stage parameter index of a band's setting (band 0 lowest). */
    static constexpr int parameterIndex (int band, BandSetting setting) { return numBandSettings * band + setting; }

    // Each band takes the single-band compressor's settings, bounds and defaults.
    static constexpr std::array<ParameterSpec, numParameters> parameterSpecs {
        continuousSpec (0, "B1 Threshold", "dB", -48.0f, 18.0f, 0.0f),
        continuousSpec (1, "B1 Attack", "s", 0.001f, 0.2f, 0.05f),
        continuousSpec (2, "B1 Release", "s", 0.001f, 0.5f, 0.15f),
        continuousSpec (3, "B1 Ratio", "", 1.0f, 16.0f, 2.0f),
        continuousSpec (4, "B1 Knee", "dB", 0.0f, 18.0f, 2.0f),
        continuousSpec (5, "B1 Makeup", "dB", 0.0f, 24.0f, 0.0f),
        continuousSpec (6, "B1 Autorelease", "%", 0.0f, 1.0f, 0.0f),
        continuousSpec (7, "B1 Lookahead", "s", 0.0f, 0.02f, 0.0f),

        continuousSpec (8, "B2 Threshold", "dB", -48.0f, 18.0f, 0.0f),
        continuousSpec (9, "B2 Attack", "s", 0.001f, 0.2f, 0.05f),
        continuousSpec (10, "B2 Release", "s", 0.001f, 0.5f, 0.15f),
        continuousSpec (11, "B2 Ratio", "", 1.0f, 16.0f, 2.0f),
        continuousSpec (12, "B2 Knee", "dB", 0.0f, 18.0f, 2.0f),
        continuousSpec (13, "B2 Makeup", "dB", 0.0f, 24.0f, 0.0f),
        continuousSpec (14, "B2 Autorelease", "%", 0.0f, 1.0f, 0.0f),
        continuousSpec (15, "B2 Lookahead", "s", 0.0f, 0.02f, 0.0f),

        continuousSpec (16, "B3 Threshold", "dB", -48.0f, 18.0f, 0.0f),
        continuousSpec (17, "B3 Attack", "s", 0.001f, 0.2f, 0.05f),
        continuousSpec (18, "B3 Release", "s", 0.001f, 0.5f, 0.15f),
        continuousSpec (19, "B3 Ratio", "", 1.0f, 16.0f, 2.0f),
        continuousSpec (20, "B3 Knee", "dB", 0.0f, 18.0f, 2.0f),
        continuousSpec (21, "B3 Makeup", "dB", 0.0f, 24.0f, 0.0f),
        continuousSpec (22, "B3 Autorelease", "%", 0.0f, 1.0f, 0.0f),
        continuousSpec (23, "B3 Lookahead", "s", 0.0f, 0.02f, 0.0f),

        continuousSpec (24, "B4 Threshold", "dB", -48.0f, 18.0f, 0.0f),
        continuousSpec (25, "B4 Attack", "s", 0.001f, 0.2f, 0.05f),
        continuousSpec (26, "B4 Release", "s", 0.001f, 0.5f, 0.15f),
        continuousSpec (27, "B4 Ratio", "", 1.0f, 16.0f, 2.0f),
        continuousSpec (28, "B4 Knee", "dB", 0.0f, 18.0f, 2.0f),
        continuousSpec (29, "B4 Makeup", "dB", 0.0f, 24.0f, 0.0f),
        continuousSpec (30, "B4 Autorelease", "%", 0.0f, 1.0f, 0.0f),
        continuousSpec (31, "B4 Lookahead", "s", 0.0f, 0.02f, 0.0f),

        continuousSpec (crossover1Index, "Crossover 1", "Hz", 20.0f, 10000.0f, 180.0f),
        continuousSpec (crossover2Index, "Crossover 2", "Hz", 20.0f, 10000.0f, 1000.0f),
        continuousSpec (crossover3Index, "Crossover 3", "Hz", 20.0f, 10000.0f, 6000.0f),
    };

    static constexpr int numAmounts = numBands;
    static constexpr std::array<ParameterSpec, numAmounts> amountSpecs {
        continuousSpec (0, "LOW", "%", 0.0f, 1.0f, 0.0f, "Low band compression amount."),
        continuousSpec (1, "LOW MID", "%", 0.0f, 1.0f, 0.0f, "Low mid band compression amount."),
        continuousSpec (2, "HIGH MID", "%", 0.0f, 1.0f, 0.0f, "High mid band compression amount."),
        continuousSpec (3, "HIGH", "%", 0.0f, 1.0f, 0.0f, "High band compression amount."),
    };

    /** The audio delay of every band, and so the latency; a longer Lookahead is held to it. */
    static constexpr float maxLookaheadSeconds = 0.01f;
    /** Engine threshold while bypassed: far above any level, so the gain returns to 1. */
    static constexpr float bypassThresholdDb = 144.0f;

    MultibandCompressor();
    ~MultibandCompressor() override;

    int getLatencySamples() const override;
    void reset() override;
    void setSampleRate (float rate) override;

    /** Bands are compressed and metered whether they are heard or not; bypass hears all four. */
    bool processBlock (float* const* channels, int numChannels, int numSamples) override;

    /** The band sum of the same crossover, nothing compressed and no delay. */
    bool processCompensationBlock (float* const* channels, int numChannels, int numSamples) override;

    /** Stereo: the compensation's all-passes run beside the split. */
    bool processBlockAndCompensation (float* const* channels, float* const* otherChannels, int numChannels, int numSamples) override;
    /** The band's largest gain-reduction fraction since its last read. */
    float readMeter (int band) override;

    /** Bypass moves every engine threshold to 144 dB and every makeup to 0; the lookahead delay stays. */
    void setBypassed (bool shouldBeBypassed) override;

private:
    friend struct MultibandCompressorProbe; // lets the tests look at the networks' designs
    friend DSPStage;

    /** A crossover frequency designs all four networks; a band setting acts on its engine. */
    void applyParameter (int index, float real);
    /** A band's amount moves its threshold, makeup and knee. */
    void applyAmount (int band, float value);

    /** processBlock over the pieces of a block; with compensated channels (stereo), their
        processCompensationBlock beside it. */
    void processPieces (float* const* channels, float* const* compensated, int numChannels, int numSamples);
    void applyBandSetting (int band, int setting, float real);
    void applyThreshold (int band);
    void applyMakeup (int band);
    void applyKnee (int band);
    float releaseSeconds (int band) const;

    std::array<float, 3> crossoverFrequencies {};
    std::array<bool, numBands> autorelease {};
    std::array<CompressorEngine*, numBands> engines {};
    std::array<FourBandCrossover, 2> crossovers;             // process, one per channel
    std::array<FourBandCrossover, 2> compensationCrossovers; // processCompensation, one per channel
    std::array<float, numBands> appliedAmounts {};
    std::array<float, numBands> makeups {};
    std::array<float, numBands> thresholds {};
    std::array<float, numBands> knees {};
    std::array<float, numBands> meters {};
    /** Per channel, the crossover's all-pass delayed as the bands are: while every band is heard
        the output is it plus each band's gain change, so that at unity gain the stage is exactly
        the all-pass its compensation path gives. Owned. */
    std::array<DelayLine*, 2> allPassDelays {};
    /** The bands and band sums of a piece of a block. */
    FourBandCrossover::PairBlocks<maxPieceFrames> split {};

public:
    /** Per band, the band is heard. The processor copies its band switches here on the audio thread. */
    std::array<bool, numBands> bandEnabled { true, true, true, true };

private:
    float sampleRate = 0.0f;
};

static_assert (MultibandCompressor::numParameters == 35 && MultibandCompressor::numAmounts == 4);
