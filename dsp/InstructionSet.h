#pragma once

#include <atomic>

/** Which of the wider instruction sets this processor has, asked once. The build targets SSE2,
    which every x86-64 processor has; code for wider sets runs only where this says so, and gives
    the same results to the bit. */
namespace InstructionSet
{
    namespace detail
    {
        // Asked before main, so the processor model is read first (the compiler's runtime may not have yet).
        inline const bool processorHasAvx2 = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") != 0;
        }();

        inline std::atomic<bool> sse2Only { false };
    }

    inline bool hasAvx2()
    {
        return detail::processorHasAvx2 && ! detail::sse2Only.load (std::memory_order_relaxed);
    }

    /** Tests: hasAvx2 answers false while held, so that the SSE2 code can be compared with the AVX2 code. */
    struct Sse2Only
    {
        Sse2Only() { detail::sse2Only.store (true); }
        ~Sse2Only() { detail::sse2Only.store (false); }
        Sse2Only (const Sse2Only&) = delete;
        Sse2Only& operator= (const Sse2Only&) = delete;
    };
}
