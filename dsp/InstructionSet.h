#pragma once

/** Which of the wider instruction sets this processor has, asked once. The build targets SSE2,
    which every x86-64 processor has; code for wider sets runs only where this says so, and gives
    the same results to the bit. */
namespace InstructionSet
{
    bool hasAvx2();

    /** Tests: hasAvx2 answers false while held, so that the SSE2 code can be compared with the AVX2 code. */
    struct Sse2Only
    {
        Sse2Only();
        ~Sse2Only();
        Sse2Only (const Sse2Only&) = delete;
        Sse2Only& operator= (const Sse2Only&) = delete;
    };
}
