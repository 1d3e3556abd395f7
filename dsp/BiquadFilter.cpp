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

void BiquadFilter::processPair (BiquadFilter& left, BiquadFilter& right, float* leftSamples, float* rightSamples, int numSamples)
{
    using BiquadLanes::pair;
    const auto b0 = pair (left.b0, right.b0);
    const auto b1 = pair (left.b1, right.b1);
    const auto b2 = pair (left.b2, right.b2);
    const auto a1 = pair (left.a1, right.a1);
    const auto a2 = pair (left.a2, right.a2);
    auto s1 = pair (left.s1, right.s1);
    auto s2 = pair (left.s2, right.s2);
    const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffff));
    const auto stateFlush = _mm_set1_pd (stateFlushLevel);
    const auto outputFlush = _mm_set1_pd (flushLevel);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = BiquadLanes::load (leftSamples, rightSamples, i);
        const auto y = b0 * x + s1;
        s1 = (b1 * x - a1 * y) + s2;
        s2 = b2 * x - a2 * y;
        // Per lane: the state cleared unless either value is above the flush level (a NaN is not).
        const auto keep = _mm_or_pd (_mm_cmpgt_pd (_mm_and_pd (s1, absMask), stateFlush), _mm_cmpgt_pd (_mm_and_pd (s2, absMask), stateFlush));
        s1 = _mm_and_pd (s1, keep);
        s2 = _mm_and_pd (s2, keep);
        const auto audible = _mm_or_pd (_mm_cmplt_pd (y, -outputFlush), _mm_cmpgt_pd (y, outputFlush));
        BiquadLanes::store (_mm_and_pd (y, audible), leftSamples, rightSamples, i);
    }

    left.s1 = BiquadLanes::leftOf (s1);
    left.s2 = BiquadLanes::leftOf (s2);
    right.s1 = BiquadLanes::rightOf (s1);
    right.s2 = BiquadLanes::rightOf (s2);
}
