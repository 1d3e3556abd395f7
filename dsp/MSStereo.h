#pragma once

#include "DSPStage.h"
#include "FourBandCrossover.h"

#include <array>
#include <cstddef>

/** Stage 3 of the chain: splits mid (L + R) and side (L - R) into four bands at "Low Freq", 1500 Hz
    and "High Freq", scales the side's low and high bands and the whole side, and the mid by smaller
    opposite gains. STEREO moves every gain from 0 dB to its set value. Stereo only: any other
    channel count is refused, in the compensation path too, so that both paths stay alike. */
class MSStereo : public DSPStage<MSStereo, 5, 1>
{
public:
    enum ParameterIndex
    {
        sidesGainIndex,
        highFreqIndex,
        highGainIndex,
        lowFreqIndex,
        lowGainIndex,
        numParameters
    };

    static constexpr std::array<ParameterSpec, numParameters> parameterSpecs {
        continuousSpec (sidesGainIndex, "Sides Gain", "dB", -12.0f, 12.0f, 0.0f, "Side channel gain level"),
        continuousSpec (highFreqIndex, "High Freq", "Hz", 2000.0f, 20000.0f, 9000.0f, "High shelf split frequency"),
        continuousSpec (highGainIndex, "High Gain", "dB", -12.0f, 12.0f, 0.0f, "High shelf gain"),
        continuousSpec (lowFreqIndex, "Low Freq", "Hz", 20.0f, 1000.0f, 100.0f, "Low shelf split frequency"),
        continuousSpec (lowGainIndex, "Low Gain", "dB", -36.0f, 36.0f, 0.0f, "Low shelf gain"),
    };

    static constexpr int numAmounts = 1;
    static constexpr std::array<ParameterSpec, numAmounts> amountSpecs {
        continuousSpec (0, "STEREO", "%", 0.0f, 1.0f, 0.0f,
                        "Stereo algoritm amount. This parameter is not neccessary reflecting the stereo spread."),
    };

    /** The fixed middle crossover, Hz. */
    static constexpr float middleFrequency = 1500.0f;

    MSStereo();

    /** Clears all four crossovers' memory; designs stay. */
    void reset() override;

    /** A new rate redesigns every crossover at it, then resets. */
    void setSampleRate (float rate) override;

    /** Two channels only; any other count is refused with the frame untouched. */
    bool processBlock (float* const* channels, int numChannels, int numSamples) override;

    /** Each channel through the all-pass of the three crossovers; two channels only, as process. */
    bool processCompensationBlock (float* const* channels, int numChannels, int numSamples) override;

    /** The compensation's all-passes run beside the split. */
    bool processBlockAndCompensation (float* const* channels, float* const* otherChannels, int numChannels, int numSamples) override;

    /** Bypass scales every gain to 0 dB; the crossovers stay in the signal. */
    void setBypassed (bool shouldBeBypassed) override;

protected:
    // Protected rather than private so that tests can look into the filter networks.
    std::array<FourBandCrossover, 2> crossovers;             // [0] mid, [1] side
    std::array<FourBandCrossover, 2> compensationCrossovers; // per channel
    float lowFreq = 0.0f;                                    // Hz
    float highFreq = 0.0f;                                   // Hz
    float lowGain = 0.0f;                                    // dB, side low band
    float highGain = 0.0f;                                   // dB, side high band
    float sidesGain = 0.0f;                                  // dB, whole side
    float amount = 0.0f;                                     // STEREO, 0 to 1
    float sampleRate = 0.0f;                                 // Hz
    // The linear gains of the settings above, scaled by the amount; kept in step with them, so
    // that processing a frame takes no exponential.
    float sideLowGain = 1.0f;
    float sideHighGain = 1.0f;
    float sideGain = 1.0f;
    float midLowGain = 1.0f;
    float midHighGain = 1.0f;
    float midGain = 1.0f;
    /** Mid and side of a piece of a block, then their bands. */
    std::array<float, maxPieceFrames> mids {};
    std::array<float, maxPieceFrames> sides {};
    FourBandCrossover::PairBlocks<maxPieceFrames> split {};

private:
    friend DSPStage;
    /** Applies a real value; only the two frequencies redesign the crossovers. */
    void applyParameter (int index, float real);
    /** STEREO is used as it comes, 0 to 1; a gain change redesigns nothing. */
    void applyAmount (int index, float value);
    /** processBlock over the pieces of a block; with compensated channels, their
        processCompensationBlock beside it. */
    void processPieces (float* const* channels, float* const* compensated, int numSamples);
    /** Designs all four crossovers at the current frequencies; unchanged ones redesign nothing. */
    void updateCrossovers();
    /** Recomputes the six linear gains from the gains in dB, the amount and the bypass state. */
    void updateGains();
};
