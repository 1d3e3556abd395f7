#pragma once

#include "BiquadCoefficients.h"
#include "BiquadFilter.h"
#include "CrossoverShelf.h"
#include "DSPStage.h"

#include <array>
#include <cstddef>

/** Stage 4 of the chain: a low shelf, two peaking bands and a high shelf. BASS scales the gains of
    the low shelf and band 1, TREBLE those of band 2 and the high shelf, from -1 to 1; the peaking
    bands act only in the direction of their gain, so a negative amount leaves them flat. The high
    shelf is an LR4 crossover with its high part scaled, so the stage always carries the LR4
    all-pass at "Hi Freq", and its compensation gives the other path the same. */
class FourBandEQ : public DSPStage<FourBandEQ, 11, 2>
{
public:
    enum ParameterIndex
    {
        lowFreqIndex,
        lowQIndex,
        lowGainIndex,
        band1FreqIndex,
        band1QIndex,
        band1GainIndex,
        band2FreqIndex,
        band2QIndex,
        band2GainIndex,
        highFreqIndex,
        highGainIndex,
        numParameters
    };

    static constexpr std::array<ParameterSpec, numParameters> parameterSpecs {
        continuousSpec (lowFreqIndex, "Low Freq", "Hz", 10.0f, 500.0f, 60.0f, "Low Shelf filter Frequency"),
        continuousSpec (lowQIndex, "Low Q", "dB", 0.5f, 24.0f, 2.0f, "Low Shelf filter Q value"),
        continuousSpec (lowGainIndex, "Low Gain", "dB", -24.0f, 24.0f, 0.0f, "Gain level"),
        continuousSpec (band1FreqIndex, "B1 Freq", "Hz", 20.0f, 20000.0f, 120.0f, "Parametric band 1 Frequency"),
        continuousSpec (band1QIndex, "B1 Q", "dB", 0.5f, 24.0f, 2.0f, "Parametric band 1 Q value"),
        continuousSpec (band1GainIndex, "B1 Gain", "dB", -24.0f, 24.0f, 0.0f, "Parametric band 1 Gain level"),
        continuousSpec (band2FreqIndex, "B2 Freq", "Hz", 20.0f, 20000.0f, 8000.0f, "Parametric band 1 Frequency"),
        continuousSpec (band2QIndex, "B2 Q", "dB", 0.5f, 24.0f, 2.0f, "Parametric band 1 Q value"),
        continuousSpec (band2GainIndex, "B2 Gain", "dB", -24.0f, 24.0f, 0.0f, "Parametric band 1 Gain level"),
        continuousSpec (highFreqIndex, "Hi Freq", "Hz", 2000.0f, 20000.0f, 7000.0f, "High Shelf filter Frequency"),
        continuousSpec (highGainIndex, "Hi Gain", "dB", -24.0f, 24.0f, 0.0f, "High Shelf filter Gain level"),
    };

    enum AmountIndex
    {
        bassIndex,
        trebleIndex,
        numAmounts
    };

    static constexpr std::array<ParameterSpec, numAmounts> amountSpecs {
        continuousSpec (bassIndex, "BASS", "%", -1.0f, 1.0f, 0.0f, "Bass amount."),
        continuousSpec (trebleIndex, "TREBLE", "%", -1.0f, 1.0f, 0.0f, "Treble amount."),
    };

    FourBandEQ();

    /** Redesigns every band, then clears all filter memory. */
    void reset() override;

    /** Always redesigns and resets, also at the rate in force. */
    void setSampleRate (float rate) override;

    /** The three biquads, then the high shelf, per channel; more than two channels are refused. */
    bool processBlock (float* const* channels, int numChannels, int numSamples) override;

    /** The same network at unity gain: identity biquads and the LR4 all-pass at "Hi Freq". */
    bool processCompensationBlock (float* const* channels, int numChannels, int numSamples) override;

    /** Stereo: the compensation's all-pass runs beside the shelf. */
    bool processBlockAndCompensation (float* const* channels, float* const* otherChannels, int numChannels, int numSamples) override;

    /** Takes the host's 0 to 1 value as -1 to 1, stores that, and redesigns the two bands the
        amount scales; a value whose -1 to 1 form is the stored one is ignored. */
    void setAmount (int index, float value) override;
    /** The stored amount back in the host's 0 to 1 form. */
    float getAmount (int index) const override;

    /** Bypass designs every band at unity gain: the stage becomes the LR4 all-pass at "Hi Freq". */
    void setBypassed (bool shouldBeBypassed) override;

protected:
    // Protected rather than private so that tests can look into the filter networks.
    // Band 0 is the low shelf, bands 1 and 2 the peaking bands, band 3 the high shelf.
    float sampleRate = 44100.0f;
    std::array<float, 4> gains { 2.0f, 0.8f, 0.6f, 2.0f };                // dB; placeholders until the defaults are set
    std::array<float, 3> qualities { 2.0f, 2.0f, 2.0f };
    std::array<float, 4> frequencies { 80.0f, 120.0f, 7500.0f, 7000.0f }; // Hz
    float bass = 0.0f;                                                    // -1 to 1
    float treble = 0.0f;                                                  // -1 to 1
    // amounts (the base's) hold BASS and TREBLE in their -1 to 1 form.
    std::array<BiquadFilter, 6> sections;                                 // band 0 channels 0 and 1, then bands 1 and 2
    std::array<BiquadCoefficients, 3> coefficients;                       // bands 0 to 2
    std::array<BiquadFilter, 6> compensationSections;                     // same order as sections
    std::array<BiquadCoefficients, 3> unityCoefficients;                  // bands 0 to 2 at gain factor 1
    CrossoverShelf shelf;                                                 // band 3

private:
    friend DSPStage;
    /** Applies a real value to its band and redesigns that band. */
    void applyParameter (int index, float real);
    /** BASS or TREBLE, in its -1 to 1 form, redesigns the two bands it scales. */
    void applyAmount (int index, float amount);
    /** The three biquads of process over a block, channel by channel; the shelf follows. */
    void processBands (float* const* channels, int numChannels, int numSamples);
    /** Redesigns one band from its settings, its amount and the bypass flag; filter memory stays. */
    void updateBand (int band);
    void updateAllBands();
};
