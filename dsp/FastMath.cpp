#include "FastMath.h"

#include "InstructionSet.h"

namespace
{
    template <typename Kernel>
    void sse2Block (const float* input, float* output, int numSamples)
    {
        FastMath::detail::forBlock (input, output, numSamples, Kernel {});
    }

    template <typename Kernel>
    [[gnu::target ("avx2")]] void avx2Block (const float* input, float* output, int numSamples)
    {
        FastMath::detail::forBlock (input, output, numSamples, Kernel {});
    }

    template <typename Kernel>
    void block (const float* input, float* output, int numSamples)
    {
        if (InstructionSet::hasAvx2())
            avx2Block<Kernel> (input, output, numSamples);
        else
            sse2Block<Kernel> (input, output, numSamples);
    }
}

void FastMath::expBlock (const float* input, float* output, int numSamples)
{
    block<detail::ExpKernel> (input, output, numSamples);
}

void FastMath::pow10Block (const float* input, float* output, int numSamples)
{
    block<detail::Pow10Kernel> (input, output, numSamples);
}

void FastMath::log10Block (const float* input, float* output, int numSamples)
{
    block<detail::Log10Kernel> (input, output, numSamples);
}
