#pragma once

#include "BiquadCoefficients.h"

// The equaliser's cookbook designs. The gain factor is the band's linear gain; its square root is
// the cookbook's A. Frequencies are held between 2 Hz and just below half the rate, so that every
// design is stable at any host rate. Computed in double: see BiquadFilter.

/** A peaking band: gainFactor at frequency, unity far from it. */
BiquadCoefficients designPeakingBiquad (double sampleRate, double frequency, double q, float gainFactor);

/** A low shelf: gainFactor at direct current, unity far above frequency. */
BiquadCoefficients designShelvingBiquad (double sampleRate, double frequency, double q, float gainFactor);
