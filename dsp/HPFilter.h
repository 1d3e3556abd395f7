#pragma once

#include "DSPStage.h"
#include "GainSmoother.h"
#include "LinkwitzRileySection.h"

#include <array>

/** Stage 0 of the chain: a 24 dB per octave (LR4) high-pass between 10 and 80 Hz. A cutoff change
    glides over 256 frames, and the filters are redesigned on every frame of the glide. */
class HPFilter final : public DSPStage<HPFilter, 1, 0>
{
public:
    static constexpr std::array<ParameterSpec, 1> parameterSpecs {
        continuousSpec (0, "Cutoff", "Hz", 10.0f, 80.0f, 30.0f, "HP Filter"),
    };

    HPFilter();

    /** Ends a glide at once and clears the filters' memory; designs stay. */
    void reset() override;

    /** A new rate redesigns every filter at it, then resets. */
    void setSampleRate (float rate) override;

    /** Advances the glide and filters each channel; the glide also runs while bypassed. */
    bool processBlock (float* const* channels, int numChannels, int numSamples) override;

    /** The LR4 all-pass at the designed cutoff: the high-pass's phase at unity gain. */
    bool processCompensationBlock (float* const* channels, int numChannels, int numSamples) override;

private:
    friend DSPStage;
    /** The Cutoff starts a glide towards it. */
    void applyParameter (int index, float real);

    /** Designs all four sections for a cutoff; an unchanged cutoff costs one comparison. */
    void updateFilters (float cutoff);

    std::array<LinkwitzRileySection, 2> highPassSections;     // per channel, high-pass half only
    std::array<LinkwitzRileySection, 2> compensationSections; // per channel, both halves
    float designedCutoff = 0.0f;                              // 0: not designed yet
    GainSmoother cutoffSmoother;                              // Hz
    float sampleRate = 0.0f;
};
