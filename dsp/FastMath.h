#pragma once

#include "InstructionSet.h"

#include <bit>
#include <cstdint>


/** The exponentials and logarithms of the per-frame signal path, evaluated in double precision
    and rounded to float: within a rounding of the C library's float functions (nearly always the
    same float), and the same to the bit for one sample and for a block, whose samples run four at a
    time in the lanes of one AVX2 register or two SSE2 registers. Arguments are finite; a logarithm's is positive. */
namespace FastMath
{
    namespace detail
    {
        using Quad = double __attribute__ ((vector_size (32)));
        using QuadBits = std::int64_t __attribute__ ((vector_size (32)));
        using FloatQuad = float __attribute__ ((vector_size (16)));
        using IntQuad = std::int32_t __attribute__ ((vector_size (16)));

        /** A constant in every lane. */
        template <typename V>
        [[gnu::always_inline]] inline V splat (double c) { return V {} + c; }

        inline std::int64_t bitsOf (double v) { return std::bit_cast<std::int64_t> (v); }
        [[gnu::always_inline]] inline QuadBits bitsOf (Quad v) { return reinterpret_cast<QuadBits> (v); }
        inline double fromBits (std::int64_t b, double) { return std::bit_cast<double> (b); }
        [[gnu::always_inline]] inline Quad fromBits (QuadBits b, Quad) { return reinterpret_cast<Quad> (b); }

        /** 2^t for t from -150 to 128 (what a float result needs): 2^n for the nearest integer
            n, times 2^f (|f| <= 0.5) by its Taylor series to the 8th term, relative error below
            6e-9 (a tenth of a float's rounding). */
        template <typename V>
        [[gnu::always_inline]] inline V exp2 (V t)
        {
            constexpr double shift = 0x1.8p52; // adding it rounds to an integer kept in the low bits
            const V shifted = t + shift;
            const V n = shifted - shift;
            const V x = (t - n) * 0.6931471805599453; // f ln 2
            V p = splat<V> (1.0 / 5040.0);
            p = p * x + 1.0 / 720.0;
            p = p * x + 1.0 / 120.0;
            p = p * x + 1.0 / 24.0;
            p = p * x + 1.0 / 6.0;
            p = p * x + 0.5;
            p = p * x + 1.0;
            p = p * x + 1.0;
            return fromBits (bitsOf (p) + (bitsOf (shifted) << 52), p);
        }

        /** ln of m in [sqrt 1/2, sqrt 2] by the series of s = (m - 1) / (m + 1), to s^11
            (relative error below 1e-10). */
        template <typename V>
        [[gnu::always_inline]] inline V logOfMantissa (V m)
        {
            const V s = (m - 1.0) / (m + 1.0);
            const V s2 = s * s;
            V p = splat<V> (1.0 / 11.0);
            p = p * s2 + 1.0 / 9.0;
            p = p * s2 + 1.0 / 7.0;
            p = p * s2 + 1.0 / 5.0;
            p = p * s2 + 1.0 / 3.0;
            p = p * s2 + 1.0;
            return 2.0 * s * p;
        }

        constexpr double log2OfE = 1.4426950408889634;
        constexpr double log2Of10 = 3.3219280948873622;
        constexpr double log10Of2 = 0.30102999566398120;
        constexpr double log10OfE = 0.43429448190325182;
        constexpr double lowestExponent = -150.0; // 2^-150 rounds to 0 as a float

        /** At least 2^-150, as maxpd takes it (a not-a-number becomes the bound). */
        [[gnu::always_inline]] inline double clampLow (double t) { return t > lowestExponent ? t : lowestExponent; }
        [[gnu::always_inline]] inline Quad clampLow (Quad t) { return t > lowestExponent ? t : splat<Quad> (lowestExponent); }

        /** A float's mantissa in [sqrt 1/2, sqrt 2] and its exponent, both as doubles. */
        inline void split (float x, double& mantissa, double& exponent)
        {
            const auto bits = std::bit_cast<std::uint32_t> (x);
            int e = static_cast<int> ((bits >> 23) & 0xffu) - 127;
            float m = std::bit_cast<float> ((bits & 0x007fffffu) | 0x3f800000u);
            if (m > 1.41421356f)
            {
                m *= 0.5f;
                ++e;
            }
            mantissa = m;
            exponent = e;
        }

        /** The mantissa and exponent of four floats, as split gives them one by one. */
        [[gnu::always_inline]] inline void split (FloatQuad x, Quad& mantissa, Quad& exponent)
        {
            const auto bits = reinterpret_cast<IntQuad> (x);
            IntQuad e = ((bits >> 23) & 0xff) - 127;
            FloatQuad m = reinterpret_cast<FloatQuad> ((bits & 0x007fffff) | 0x3f800000);
            const IntQuad above = m > 1.41421356f;
            m = above ? m * 0.5f : m;
            e = e - above; // a true lane is -1
            mantissa = Quad { m[0], m[1], m[2], m[3] };
            exponent = Quad { static_cast<double> (e[0]), static_cast<double> (e[1]), static_cast<double> (e[2]), static_cast<double> (e[3]) };
        }

        [[gnu::always_inline]] inline double toDouble (float x) { return x; }
        // Widened lane by lane: under AVX one instruction, where a vector conversion takes four.
        [[gnu::always_inline]] inline Quad toDouble (FloatQuad x) { return Quad { x[0], x[1], x[2], x[3] }; }
        [[gnu::always_inline]] inline float toFloat (double x) { return static_cast<float> (x); }
        [[gnu::always_inline]] inline float toFloat (float x) { return x; }
        [[gnu::always_inline]] inline FloatQuad toFloat (Quad x) { return __builtin_convertvector (x, FloatQuad); }
        [[gnu::always_inline]] inline FloatQuad toFloat (FloatQuad x) { return x; }

        /** kernel on each sample of a block, four at a time, then one at a time. */
        template <typename Kernel>
        [[gnu::always_inline]] inline void forBlock (const float* input, float* output, int numSamples, const Kernel& kernel)
        {
            int i = 0;
            for (; i + 4 <= numSamples; i += 4)
            {
                FloatQuad x;
                __builtin_memcpy (&x, input + i, sizeof (x));
                const FloatQuad y = toFloat (kernel (x));
                __builtin_memcpy (output + i, &y, sizeof (y));
            }
            for (; i < numSamples; ++i)
                output[i] = toFloat (kernel (input[i]));
        }

        template <typename Kernel>
        void sse2Block (const float* input, float* output, int numSamples, const Kernel& kernel)
        {
            forBlock (input, output, numSamples, kernel);
        }

        template <typename Kernel>
        [[gnu::target ("avx2")]] void avx2Block (const float* input, float* output, int numSamples, const Kernel& kernel)
        {
            forBlock (input, output, numSamples, kernel);
        }

        /** The kernels of the block functions, for a float and for four. */
        struct ExpKernel
        {
            template <typename F>
            [[gnu::always_inline]] auto operator() (F x) const { return exp2 (clampLow (toDouble (x) * log2OfE)); }
        };

        struct Pow10Kernel
        {
            template <typename F>
            [[gnu::always_inline]] auto operator() (F x) const { return exp2 (clampLow (toDouble (x) * log2Of10)); }
        };

        struct Log10Kernel
        {
            template <typename F>
            [[gnu::always_inline]] auto operator() (F x) const
            {
                decltype (toDouble (x)) mantissa, exponent;
                split (x, mantissa, exponent);
                return exponent * log10Of2 + logOfMantissa (mantissa) * log10OfE;
            }
        };
    }

    /** e^x. */
    inline float exp (float x) { return static_cast<float> (detail::ExpKernel {} (x)); }

    /** 10^x. */
    inline float pow10 (float x) { return static_cast<float> (detail::Pow10Kernel {} (x)); }

    /** log10 x of a positive x. */
    inline float log10 (float x) { return static_cast<float> (detail::Log10Kernel {} (x)); }

    /** A kernel (a function object of a float and of four, each lane exactly as one float, kept
        inline with gnu::always_inline) on each sample of a block, four at a time, with AVX2 where
        the processor has it; output may be input. */
    template <typename Kernel>
    void mapBlock (const float* input, float* output, int numSamples, const Kernel& kernel)
    {
        if (InstructionSet::hasAvx2())
            detail::avx2Block (input, output, numSamples, kernel);
        else
            detail::sse2Block (input, output, numSamples, kernel);
    }

    /** exp, pow10 and log10 of each sample of a block; output may be input. */
    void expBlock (const float* input, float* output, int numSamples);
    void pow10Block (const float* input, float* output, int numSamples);
    void log10Block (const float* input, float* output, int numSamples);
}
