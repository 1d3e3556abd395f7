#pragma once

#include "FourBandCrossover.h"

#include <cstddef>

/** Helpers for the tests of the stages that split into bands. */
namespace CrossoverTestSupport
{
    /** A crossover designed, prepared and cleared as the stages do it. */
    inline FourBandCrossover referenceCrossover (float sampleRate, float f1, float f2, float f3)
    {
        FourBandCrossover crossover;
        crossover.setFrequencies (f1, f2, f3);
        crossover.setSampleRate (sampleRate);
        crossover.reset();
        return crossover;
    }

    /** Visits every biquad that a design has touched, with the index of its section. */
    template <typename Visit>
    void forEachDesignedBiquad (FourBandCrossover& crossover, Visit visit)
    {
        for (std::size_t s = 0; s < crossover.sections.size(); ++s)
        {
            for (auto& biquad : crossover.sections[s].lowBiquads)
                if (biquad.lowPassFrequency != 0.0f)
                    visit (s, biquad);
            for (auto& biquad : crossover.sections[s].highBiquads)
                if (biquad.highPassFrequency != 0.0f)
                    visit (s, biquad);
        }
    }
}
