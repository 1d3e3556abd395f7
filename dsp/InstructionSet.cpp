#include "InstructionSet.h"

#include <atomic>

namespace
{
    // Asked before main, so the processor model is read first (the compiler's runtime may not have yet).
    const bool processorHasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    std::atomic<bool> sse2Only { false };
}

bool InstructionSet::hasAvx2()
{
    return processorHasAvx2 && ! sse2Only.load (std::memory_order_relaxed);
}

InstructionSet::Sse2Only::Sse2Only()
{
    sse2Only.store (true);
}

InstructionSet::Sse2Only::~Sse2Only()
{
    sse2Only.store (false);
}
