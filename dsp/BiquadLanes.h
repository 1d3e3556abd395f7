#pragma once

#include "ButterworthBiquad.h"

#include <emmintrin.h>
#include <immintrin.h>

/** Butterworth biquad steps for two filters at once, left and right channel in the two double
    lanes of an SSE2 register. Each lane computes exactly what ButterworthBiquad computes for its
    filter, operation for operation, so block processing gives the frame-by-frame results to the
    bit. (The build keeps floating-point contraction off, so no lane fuses a multiply and an add.) */
namespace BiquadLanes
{
    using Pair = double __attribute__ ((vector_size (16))); // [left, right], as __m128d

    /** Two biquads in the form that the low-pass, high-pass and all-pass steps share:
        v = (w1 a1 + w2 a2) + x, y = ((w1 p + v q) + w2) r, then w2 = w1, w1 = v. With p, q, r at
        k, 1, b0 it is the low-pass or high-pass step, with -a1, -a2, 1 the all-pass step; each
        step below leaves out its factor 1. */
    template <typename V>
    struct Biquads
    {
        V a1, a2, p, q, r;
        V w1, w2;
    };

    /** Four lanes: [left, right] of one filter, then [left, right] of another. Without AVX the
        compiler runs each operation as two SSE2 operations on the halves. */
    using Quad = double __attribute__ ((vector_size (32)));
    using FloatQuad = float __attribute__ ((vector_size (16)));

    inline Pair pair (double left, double right) { return _mm_set_pd (right, left); }
    inline double leftOf (Pair v) { return _mm_cvtsd_f64 (v); }
    inline double rightOf (Pair v) { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    /** Samples enter and leave the biquads as float: each lane rounded to float, kept as double. */
    inline Pair roundToFloat (Pair v) { return _mm_cvtps_pd (_mm_cvtpd_ps (v)); }

    /** An exact 0 becomes 0.000001, as at the input of every Linkwitz-Riley half and all-pass. */
    inline Pair guard (Pair x)
    {
        const Pair zero = _mm_cmpeq_pd (x, _mm_setzero_pd());
        const Pair offset = _mm_set1_pd (static_cast<double> (0.000001f));
        return _mm_or_pd (_mm_and_pd (zero, offset), _mm_andnot_pd (zero, x));
    }

    /** A low-pass or high-pass step (q is 1 and left out), its output before the rounding to float. */
    template <typename V>
    [[gnu::always_inline]] inline V stepUnrounded (Biquads<V>& b, V x)
    {
        const V v = (b.w1 * b.a1 + b.w2 * b.a2) + x;
        const V y = ((b.w1 * b.p + v) + b.w2) * b.r;
        b.w2 = b.w1;
        b.w1 = v;
        return y;
    }

    /** A low-pass or high-pass step (q is 1 and left out). */
    template <typename V>
    [[gnu::always_inline]] inline V step (Biquads<V>& b, V x)
    {
        return roundToFloat (stepUnrounded (b, x));
    }

    /** An all-pass step (r is 1 and left out), its output before the rounding to float. */
    template <typename V>
    [[gnu::always_inline]] inline V allPassStepUnrounded (Biquads<V>& b, V x)
    {
        const V v = (b.w1 * b.a1 + b.w2 * b.a2) + x;
        const V y = (b.w1 * b.p + v * b.q) + b.w2;
        b.w2 = b.w1;
        b.w1 = v;
        return y;
    }

    /** An all-pass step (r is 1 and left out). */
    template <typename V>
    [[gnu::always_inline]] inline V allPassStep (Biquads<V>& b, V x)
    {
        return roundToFloat (allPassStepUnrounded (b, x));
    }

    /** A low-pass or high-pass biquad of each channel. */
    inline Biquads<Pair> load (const ButterworthBiquad& left, const ButterworthBiquad& right)
    {
        return { pair (left.a1, right.a1), pair (left.a2, right.a2), pair (left.k, right.k), pair (1.0, 1.0),
                 pair (left.b0, right.b0), pair (left.w1, right.w1), pair (left.w2, right.w2) };
    }

    inline void store (const Biquads<Pair>& b, ButterworthBiquad& left, ButterworthBiquad& right)
    {
        left.w = left.w1 = leftOf (b.w1);
        left.w2 = leftOf (b.w2);
        right.w = right.w1 = rightOf (b.w1);
        right.w2 = rightOf (b.w2);
    }

    /** An all-pass of each channel, with the poles of a designed biquad and a memory of its own. */
    inline Biquads<Pair> loadAllPass (const ButterworthBiquad& leftPoles, const AllPassMemory& left,
                                      const ButterworthBiquad& rightPoles, const AllPassMemory& right)
    {
        return { pair (leftPoles.a1, rightPoles.a1), pair (leftPoles.a2, rightPoles.a2), pair (-leftPoles.a1, -rightPoles.a1),
                 pair (-leftPoles.a2, -rightPoles.a2), pair (1.0, 1.0), pair (left.w1, right.w1), pair (left.w2, right.w2) };
    }

    inline void storeAllPass (const Biquads<Pair>& b, AllPassMemory& left, AllPassMemory& right)
    {
        left.w1 = leftOf (b.w1);
        left.w2 = leftOf (b.w2);
        right.w1 = rightOf (b.w1);
        right.w2 = rightOf (b.w2);
    }

    /** Two cascaded biquads with the guard before each, as a Linkwitz-Riley half runs them. */
    template <typename V>
    [[gnu::always_inline]] inline V half (Biquads<V>& first, Biquads<V>& second, V x)
    {
        return step (second, guard (step (first, guard (x))));
    }

    /** Two float samples as a pair, and back. */
    inline Pair load (const float* left, const float* right, int i)
    {
        return pair (static_cast<double> (left[i]), static_cast<double> (right[i]));
    }

    inline void store (Pair v, float* left, float* right, int i)
    {
        left[i] = static_cast<float> (leftOf (v));
        right[i] = static_cast<float> (rightOf (v));
    }

    /** Two float samples as a pair, guarded as they enter (guard of load, done on the floats). */
    inline Pair loadGuarded (const float* left, const float* right, int i)
    {
        const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
        const __m128 zero = _mm_cmpeq_ps (x, _mm_setzero_ps());
        return _mm_cvtps_pd (_mm_or_ps (_mm_and_ps (zero, _mm_set1_ps (0.000001f)), _mm_andnot_ps (zero, x)));
    }

    /** Both lanes rounded to float once: store of roundToFloat (v), without the round trip. */
    inline void storeRounded (Pair v, float* left, float* right, int i)
    {
        const __m128 f = _mm_cvtpd_ps (v);
        _mm_store_ss (left + i, f);
        _mm_store_ss (right + i, _mm_shuffle_ps (f, f, 1));
    }

    /** Two pairs of biquads as one quad: [first's left and right, second's left and right]. */
    inline Biquads<Quad> quad (const Biquads<Pair>& first, const Biquads<Pair>& second)
    {
        const auto join = [] (Pair a, Pair b) { return Quad { a[0], a[1], b[0], b[1] }; };
        return { join (first.a1, second.a1), join (first.a2, second.a2), join (first.p, second.p), join (first.q, second.q),
                 join (first.r, second.r), join (first.w1, second.w1), join (first.w2, second.w2) };
    }

    /** The memories of a quad back into its two pairs. */
    inline void split (const Biquads<Quad>& b, Biquads<Pair>& first, Biquads<Pair>& second)
    {
        first.w1 = Pair { b.w1[0], b.w1[1] };
        first.w2 = Pair { b.w2[0], b.w2[1] };
        second.w1 = Pair { b.w1[2], b.w1[3] };
        second.w2 = Pair { b.w2[2], b.w2[3] };
    }

    /** Conversions of four lanes between float and double: in code built for AVX the compiler
        makes each one instruction, otherwise two SSE2 operations on the halves; both round alike.
        (Widening lane by lane: a vector conversion the compiler splits in halves even under AVX.) */
    struct Conversions
    {
        [[gnu::always_inline]] static Quad toDouble (FloatQuad f) { return Quad { f[0], f[1], f[2], f[3] }; }
        [[gnu::always_inline]] static FloatQuad toFloat (Quad v) { return __builtin_convertvector (v, FloatQuad); }
    };

    /** guard on four float samples. */
    [[gnu::always_inline]] inline FloatQuad guard (FloatQuad x)
    {
        return x == 0.0f ? FloatQuad {} + 0.000001f : x;
    }

    /** A step of four biquads, float samples in and out, each lane as step computes it. */
    [[gnu::always_inline]] inline FloatQuad step (Biquads<Quad>& b, FloatQuad input)
    {
        const Quad x = Conversions::toDouble (guard (input));
        const Quad v = (b.w1 * b.a1 + b.w2 * b.a2) + x;
        const Quad y = ((b.w1 * b.p + v) + b.w2) * b.r;
        b.w2 = b.w1;
        b.w1 = v;
        return Conversions::toFloat (y);
    }

    [[gnu::always_inline]] inline FloatQuad allPassStep (Biquads<Quad>& b, FloatQuad input)
    {
        const Quad x = Conversions::toDouble (guard (input));
        const Quad v = (b.w1 * b.a1 + b.w2 * b.a2) + x;
        const Quad y = (b.w1 * b.p + v * b.q) + b.w2;
        b.w2 = b.w1;
        b.w1 = v;
        return Conversions::toFloat (y);
    }

    /** A step of an all-pass pair in lanes 0 and 1 and a low-pass or high-pass pair in lanes 2
        and 3 (r is 1 in the first, q in the second: all five factors are used). */
    [[gnu::always_inline]] inline FloatQuad mixedStep (Biquads<Quad>& b, FloatQuad input)
    {
        const Quad x = Conversions::toDouble (guard (input));
        const Quad v = (b.w1 * b.a1 + b.w2 * b.a2) + x;
        const Quad y = ((b.w1 * b.p + v * b.q) + b.w2) * b.r;
        b.w2 = b.w1;
        b.w1 = v;
        return Conversions::toFloat (y);
    }

    /** Lanes 0 and 1 of a, then lanes i and j of b. */
    template <int i, int j>
    [[gnu::always_inline]] inline FloatQuad lowWith (FloatQuad a, FloatQuad b)
    {
        return __builtin_shufflevector (a, b, 0, 1, 4 + i, 4 + j);
    }
}
