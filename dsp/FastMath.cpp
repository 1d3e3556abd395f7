/*
 * Maps the exponential and logarithm kernels over sample blocks, with AVX2 or SSE2 picked on each
 * call.
 */
#include "FastMath.h"

void FastMath::expBlock (const float* input, float* output, int numSamples)
{
    mapBlock (input, output, numSamples, detail::ExpKernel {});
}

void FastMath::pow10Block (const float* input, float* output, int numSamples)
{
    mapBlock (input, output, numSamples, detail::Pow10Kernel {});
}

void FastMath::log10Block (const float* input, float* output, int numSamples)
{
    // A zero sample splits into mantissa 1 and exponent -127, giving about -38.23.
    mapBlock (input, output, numSamples, detail::Log10Kernel {});
}
