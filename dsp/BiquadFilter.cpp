/*
 * Runs a cascade of biquads for two channels at once, left in the low lane and right in the high
 * lane of SSE2 registers. processPairs copies coefficients and state into local lanes, takes each
 * sample through the whole cascade before the next, and at the end writes back only the state, so
 * the following block carries on from there.
 */
#include "BiquadFilter.h"

#include "BiquadLanes.h"

void BiquadFilter::setCoefficients (const BiquadCoefficients& coefficients)
{
    b0 = coefficients.b0;
    b1 = coefficients.b1;
    b2 = coefficients.b2;
    a1 = coefficients.a1;
    a2 = coefficients.a2;
}

void BiquadFilter::processPairs (BiquadFilter* const* lefts, BiquadFilter* const* rights, int numFilters,
                                 float* leftSamples, float* rightSamples, int numSamples)
{
    using BiquadLanes::pair;
    struct Lanes
    {
        BiquadLanes::Pair b0, b1, b2, a1, a2, s1, s2;
    };
    constexpr int maxFilters = 4;
    Lanes lanes[maxFilters];
    for (int f = 0; f < numFilters; ++f)
    {
        const auto& l = *lefts[f];
        const auto& r = *rights[f];
        lanes[f] = { pair (l.b0, r.b0), pair (l.b1, r.b1), pair (l.b2, r.b2), pair (l.a1, r.a1), pair (l.a2, r.a2),
                     pair (l.s1, r.s1), pair (l.s2, r.s2) };
    }
    // All bits but the sign, so that the and below yields absolute values.
    const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffff));
    const auto stateFlush = _mm_set1_pd (stateFlushLevel);
    const auto outputFlush = _mm_set1_pd (flushLevel);

    for (int i = 0; i < numSamples; ++i)
    {
        auto x = BiquadLanes::load (leftSamples, rightSamples, i);
        for (int f = 0; f < numFilters; ++f)
        {
            auto& b = lanes[f];
            // The order matters: y needs the old s1, and the new s1 needs the old s2.
            const auto y = b.b0 * x + b.s1;
            b.s1 = (b.b1 * x - b.a1 * y) + b.s2;
            b.s2 = b.b2 * x - b.a2 * y;
            // Per lane: the state cleared unless either value is above the flush level (a NaN is not).
            const auto keep = _mm_or_pd (_mm_cmpgt_pd (_mm_and_pd (b.s1, absMask), stateFlush),
                                         _mm_cmpgt_pd (_mm_and_pd (b.s2, absMask), stateFlush));
            b.s1 = _mm_and_pd (b.s1, keep);
            b.s2 = _mm_and_pd (b.s2, keep);
            // A y within the flush level, or a NaN, fails both comparisons and becomes 0. Rounding
            // to float here gives the next filter the same input as chained step calls would.
            const auto audible = _mm_or_pd (_mm_cmplt_pd (y, -outputFlush), _mm_cmpgt_pd (y, outputFlush));
            x = BiquadLanes::roundToFloat (_mm_and_pd (y, audible));
        }
        BiquadLanes::store (x, leftSamples, rightSamples, i);
    }

    for (int f = 0; f < numFilters; ++f)
    {
        lefts[f]->s1 = BiquadLanes::leftOf (lanes[f].s1);
        lefts[f]->s2 = BiquadLanes::leftOf (lanes[f].s2);
        rights[f]->s1 = BiquadLanes::rightOf (lanes[f].s1);
        rights[f]->s2 = BiquadLanes::rightOf (lanes[f].s2);
    }
}
