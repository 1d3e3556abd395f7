#pragma once

#include "DSPStage.h"
#include "FourBandCrossover.h"

#include <array>

/** Four-band saturation for the parallel path: each band, driven by its own and a common input gain,
    passes an exponential soft clipper; the clipped sum, after an output gain, is blended with the
    unclipped band sum by Mix. DIST scales the three gains in dB from 0 to their set values; the
    clipper stays in the signal whenever the stage is not bypassed. */
class Distortion : public DSPStage<Distortion, 10, 1>
{
public:
    static constexpr int numBands = 4;

    enum ParameterIndex
    {
        crossover1Index,
        crossover2Index,
        crossover3Index,
        mixIndex,
        gainBand1Index,
        gainBand2Index,
        gainBand3Index,
        gainBand4Index,
        inputGainIndex,
        outputGainIndex,
        numParameters
    };

    static constexpr std::array<ParameterSpec, numParameters> parameterSpecs {
        continuousSpec (crossover1Index, "Crossover 1", "Hz", 20.0f, 10000.0f, 100.0f),
        continuousSpec (crossover2Index, "Crossover 2", "Hz", 20.0f, 10000.0f, 1000.0f),
        continuousSpec (crossover3Index, "Crossover 3", "Hz", 20.0f, 10000.0f, 7000.0f),
        continuousSpec (mixIndex, "Mix", "", 0.0f, 1.0f, 1.0f),
        continuousSpec (gainBand1Index, "Gain Band 1", "dB", -36.0f, 36.0f, 0.0f),
        continuousSpec (gainBand2Index, "Gain Band 2", "dB", -36.0f, 36.0f, 0.0f),
        continuousSpec (gainBand3Index, "Gain Band 3", "dB", -36.0f, 36.0f, 0.0f),
        continuousSpec (gainBand4Index, "Gain Band 4", "dB", -36.0f, 36.0f, 0.0f),
        continuousSpec (inputGainIndex, "Input Gain", "dB", -36.0f, 36.0f, 0.0f),
        continuousSpec (outputGainIndex, "Output Gain", "dB", -36.0f, 36.0f, 0.0f),
    };

    static constexpr int numAmounts = 1;
    static constexpr std::array<ParameterSpec, numAmounts> amountSpecs {
        continuousSpec (0, "DIST", "%", 0.0f, 1.0f, 0.0f, "Distortion amount."),
    };

    Distortion();
    ~Distortion() override = default;

    void reset() override;
    void setSampleRate (float rate) override;
    bool processBlock (float* const* channels, int numChannels, int numSamples) override;

    /** The band sum of the same crossover, unclipped; bypass changes nothing here. */
    bool processCompensationBlock (float* const* channels, int numChannels, int numSamples) override;

    /** The exponential soft clipper: odd, slope 1 at 0, tending to +-1. */
    static float clip (float v);

    /** clip of drive times each sample of a block (at most maxPieceFrames), in place. */
    static void clipBlock (float drive, float* samples, int numSamples);

private:
    friend struct DistortionProbe; // lets the tests look at the networks' designs
    friend DSPStage;

    /** Applies a real value; the crossover frequencies redesign all four networks. */
    void applyParameter (int index, float real);
    /** DIST scales the gains. */
    void applyAmount (int index, float value);

    /** Passes the three frequencies to all four networks, so the two paths always split alike. */
    void updateCrossovers();
    /** Recomputes the band drives and the final gain from the gains in dB and DIST. */
    void updateGains();

    float inputGain = 0.0f;  // dB
    float outputGain = 0.0f; // dB
    std::array<float, numBands> bandGains {}; // dB, band 1 lowest
    float mix = 0.0f;        // 0 dry to 1 wet
    std::array<float, 3> crossoverFrequencies {};
    std::array<FourBandCrossover, 2> crossovers;             // process, one per channel
    std::array<FourBandCrossover, 2> compensationCrossovers; // processCompensation, one per channel
    float sampleRate = 0.0f;
    // The linear gains of the settings above, scaled by DIST; kept in step with them, so that
    // processing a frame takes exponentials only in the clipper.
    std::array<float, numBands> drives {};   // band gain times input gain
    float finalGain = 1.0f;                  // output gain
    /** The bands and dry signals of a piece of a block. */
    FourBandCrossover::PairBlocks<maxPieceFrames> split {};
};
