#pragma once

#include <bit>
#include <cstdint>

#include <emmintrin.h>
#include <xmmintrin.h>

/** The exponentials and logarithms of the per-frame signal path, evaluated in double precision
    and rounded to float: within a rounding of the C library's float functions (nearly always the
    same float), and the same to the bit for one sample and for a block, whose samples run two at a
    time in the lanes of an SSE2 register. Arguments are finite; a logarithm's is positive. */
namespace FastMath
{
    namespace detail
    {
        using Pair = double __attribute__ ((vector_size (16)));
        using PairBits = std::int64_t __attribute__ ((vector_size (16)));

        /** A constant in every lane. */
        template <typename V>
        inline V splat (double c) { return V {} + c; }

        inline std::int64_t bitsOf (double v) { return std::bit_cast<std::int64_t> (v); }
        inline PairBits bitsOf (Pair v) { return reinterpret_cast<PairBits> (v); }
        inline double fromBits (std::int64_t b, double) { return std::bit_cast<double> (b); }
        inline Pair fromBits (PairBits b, Pair) { return reinterpret_cast<Pair> (b); }

        /** 2^t for t from -150 to 128 (what a float result needs): 2^n for the nearest integer
            n, times 2^f (|f| <= 0.5) by its Taylor series to the 11th term, relative error
            below 3e-13. */
        template <typename V>
        inline V exp2 (V t)
        {
            constexpr double shift = 0x1.8p52; // adding it rounds to an integer kept in the low bits
            const V shifted = t + shift;
            const V n = shifted - shift;
            const V x = (t - n) * 0.6931471805599453; // f ln 2
            V p = splat<V> (1.0 / 3628800.0);
            p = p * x + 1.0 / 362880.0;
            p = p * x + 1.0 / 40320.0;
            p = p * x + 1.0 / 5040.0;
            p = p * x + 1.0 / 720.0;
            p = p * x + 1.0 / 120.0;
            p = p * x + 1.0 / 24.0;
            p = p * x + 1.0 / 6.0;
            p = p * x + 0.5;
            p = p * x + 1.0;
            p = p * x + 1.0;
            return fromBits (bitsOf (p) + (bitsOf (shifted) << 52), p);
        }

        /** ln of m in [sqrt 1/2, sqrt 2] by the series of s = (m - 1) / (m + 1), to s^15. */
        template <typename V>
        inline V logOfMantissa (V m)
        {
            const V s = (m - 1.0) / (m + 1.0);
            const V s2 = s * s;
            V p = splat<V> (1.0 / 15.0);
            p = p * s2 + 1.0 / 13.0;
            p = p * s2 + 1.0 / 11.0;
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

        template <typename V>
        inline V clampLow (V t);

        template <>
        inline double clampLow (double t) { return t > lowestExponent ? t : lowestExponent; } // as maxpd

        template <>
        inline Pair clampLow (Pair t) { return _mm_max_pd (t, _mm_set1_pd (lowestExponent)); }

        /** A float's mantissa in [sqrt 1/2, sqrt 2] and its exponent, both as doubles. */
        inline void split (float x, double& mantissa, double& exponent)
        {
            const auto bits = std::bit_cast<std::uint32_t> (x);
            int e = static_cast<int> (bits >> 23) - 127;
            float m = std::bit_cast<float> ((bits & 0x007fffffu) | 0x3f800000u);
            if (m > 1.41421356f)
            {
                m *= 0.5f;
                ++e;
            }
            mantissa = m;
            exponent = e;
        }

        template <typename Kernel>
        inline void forBlock (const float* input, float* output, int numSamples, Kernel kernel)
        {
            int i = 0;
            for (; i + 2 <= numSamples; i += 2)
            {
                const Pair result = kernel (Pair { static_cast<double> (input[i]), static_cast<double> (input[i + 1]) });
                output[i] = static_cast<float> (result[0]);
                output[i + 1] = static_cast<float> (result[1]);
            }
            for (; i < numSamples; ++i)
                output[i] = static_cast<float> (kernel (static_cast<double> (input[i])));
        }
    }

    /** e^x. */
    inline float exp (float x)
    {
        return static_cast<float> (detail::exp2 (detail::clampLow (static_cast<double> (x) * detail::log2OfE)));
    }

    /** 10^x. */
    inline float pow10 (float x)
    {
        return static_cast<float> (detail::exp2 (detail::clampLow (static_cast<double> (x) * detail::log2Of10)));
    }

    /** log10 x of a positive x. */
    inline float log10 (float x)
    {
        double mantissa, exponent;
        detail::split (x, mantissa, exponent);
        return static_cast<float> (exponent * detail::log10Of2 + detail::logOfMantissa (mantissa) * detail::log10OfE);
    }

    /** exp of each sample of a block; output may be input. */
    inline void expBlock (const float* input, float* output, int numSamples)
    {
        detail::forBlock (input, output, numSamples, [] (auto x) { return detail::exp2 (detail::clampLow (x * detail::log2OfE)); });
    }

    /** pow10 of each sample of a block; output may be input. */
    inline void pow10Block (const float* input, float* output, int numSamples)
    {
        detail::forBlock (input, output, numSamples, [] (auto x) { return detail::exp2 (detail::clampLow (x * detail::log2Of10)); });
    }

    /** log10 of each positive sample of a block; output may be input. */
    inline void log10Block (const float* input, float* output, int numSamples)
    {
        using detail::Pair;
        const auto log10Of = [] (Pair mantissa, Pair exponent) {
            return exponent * detail::log10Of2 + detail::logOfMantissa (mantissa) * detail::log10OfE;
        };
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
        {
            // split, four at a time: exponent and mantissa from the bits, the mantissa halved above sqrt 2.
            const __m128i bits = _mm_castps_si128 (_mm_loadu_ps (input + i));
            __m128i exponent = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (127));
            __m128 mantissa = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f800000)));
            const __m128 above = _mm_cmpgt_ps (mantissa, _mm_set1_ps (1.41421356f));
            mantissa = _mm_or_ps (_mm_and_ps (above, _mm_mul_ps (mantissa, _mm_set1_ps (0.5f))), _mm_andnot_ps (above, mantissa));
            exponent = _mm_sub_epi32 (exponent, _mm_castps_si128 (above)); // a true lane is -1
            const Pair low = log10Of (_mm_cvtps_pd (mantissa), _mm_cvtepi32_pd (exponent));
            const Pair high = log10Of (_mm_cvtps_pd (_mm_movehl_ps (mantissa, mantissa)), _mm_cvtepi32_pd (_mm_shuffle_epi32 (exponent, 0x0e)));
            _mm_storeu_ps (output + i, _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)));
        }
        for (; i < numSamples; ++i)
            output[i] = log10 (input[i]);
    }
}
