#include "BiquadFilter.h"

void BiquadFilter::setCoefficients (const BiquadCoefficients& coefficients)
{
    b0 = coefficients.b0;
    b1 = coefficients.b1;
    b2 = coefficients.b2;
    a1 = coefficients.a1;
    a2 = coefficients.a2;
}
