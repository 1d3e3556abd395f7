/*
 * Computes one gain for two channels from their mean absolute level and applies it to delayed
 * audio. A block passes through detectBlock, smoothBlock and gainsBlock, which hand their results
 * on in the engine's block arrays, while the envelope state and the delay lines carry over to the
 * next block. The single-frame functions run a block of one, and the four-engine version shares
 * the same helpers but smooths its envelopes side by side in SIMD lanes. An engine has to be
 * created and then initialised before audio runs, and the setters keep derived values such as
 * coefficients and delays in step with their settings.
 */
#include "CompressorEngine.h"

#include "FastMath.h"

#include <algorithm>
#include <cmath>

#include <xmmintrin.h>

namespace
{
    // A margin of 0.09 dB below the knee's lower edge: far more than the rounding of the
    // logarithm, so the shortcut never changes a result.
    constexpr float quietLevelMargin = 0.99f;

    // Turns the knee's lower edge into a linear level, so that the detector can compare without a
    // logarithm. It has to run after each change of threshold or knee. A threshold of -17 dB with
    // a 6 dB knee has its edge at -20 dB, or 0.1, and gives 0.099.
    void updateQuietLevel (CompressorCurve& curve)
    {
        curve.quietLevel = std::pow (10.0f, (curve.thresholdDb - curve.kneeDb / 2.0f) / 20.0f) * quietLevelMargin;
    }
}

int samplesOfTime (int sampleRate, float seconds)
{
    // Single precision on purpose: 0.003 s at 48000 Hz is 144 samples here, 145 in double.
    const float samples = std::ceil (static_cast<float> (sampleRate) * seconds);
    if (! (samples > 0.0f)) // negative, or not a number
        return 0;
    // The cap comes before the cast, because converting a float beyond the range of int is
    // undefined.
    return static_cast<int> (std::min (samples, static_cast<float> (DelayLine::capacity)));
}

float timeCoefficient (int sampleRate, float seconds)
{
    if (seconds == 0.0f)
        return 1.0f;
    // The step of a one-pole smoother that covers about 63% of a jump in the given time: 0.01 s at
    // 48000 Hz is 480 samples and gives about 0.00208. A time of 0 is answered above, so nothing
    // divides by zero.
    return 1.0f - std::exp (-1.0f / (static_cast<float> (sampleRate) * seconds));
}

CompressorEngine* compressorEngineCreate()
{
    // The engine holds these lines by raw pointer, so it has to be released with
    // compressorEngineFree; a plain delete would leak them.
    auto* engine = new CompressorEngine();
    engine->detectorDelay = DelayLine::create();
    engine->leftDelay = DelayLine::create();
    engine->rightDelay = DelayLine::create();
    return engine;
}

void compressorEngineInit (CompressorEngine* engine, int sampleRate, float maxLookaheadSeconds, float lookaheadSeconds,
                           float ratio, float thresholdDb, float kneeDb, float attackSeconds, float releaseSeconds,
                           float makeupDb)
{
    engine->sampleRate = sampleRate;
    engine->maxLookaheadSeconds = maxLookaheadSeconds;
    engine->lookaheadSeconds = lookaheadSeconds;
    engine->maxLookaheadSamples = std::clamp (samplesOfTime (sampleRate, maxLookaheadSeconds), 0, CompressorEngine::maxDelaySamples);
    engine->lookaheadSamples = std::clamp (samplesOfTime (sampleRate, lookaheadSeconds), 0, engine->maxLookaheadSamples);

    // The detector is delayed less than the audio, and the difference is the lookahead. At 44100
    // Hz with a maximum of 0.01 s and a lookahead of 0.005 s, the audio waits 441 samples and the
    // detector 441 - 221 = 220, so the gain reacts 221 samples before a peak comes out.
    engine->detectorDelay->reset (engine->maxLookaheadSamples - engine->lookaheadSamples);
    engine->leftDelay->reset (engine->maxLookaheadSamples);
    engine->rightDelay->reset (engine->maxLookaheadSamples);

    auto& detector = engine->detector;
    detector.envelope.state = 0.0f;
    // Set before the attack and release below, whose coefficients are computed from the detector's
    // rate.
    detector.sampleRate = sampleRate;
    detector.curve = { ratio, thresholdDb, kneeDb };
    updateQuietLevel (detector.curve);
    compressorEngineSetAttack (engine, attackSeconds);
    compressorEngineSetRelease (engine, releaseSeconds);
    detector.makeupDb = makeupDb;
}

void compressorEngineFree (CompressorEngine* engine)
{
    if (engine == nullptr)
        return;
    DelayLine::free (engine->detectorDelay);
    DelayLine::free (engine->leftDelay);
    DelayLine::free (engine->rightDelay);
    delete engine;
}

void compressorEngineSetSampleRate (CompressorEngine* engine, int sampleRate)
{
    engine->sampleRate = sampleRate;
    // The maximum comes first: compressorEngineSetLookahead clamps to it and derives the
    // detector's delay from it.
    engine->maxLookaheadSamples = std::clamp (samplesOfTime (sampleRate, engine->maxLookaheadSeconds), 0, CompressorEngine::maxDelaySamples);
    compressorEngineSetLookahead (engine, engine->lookaheadSeconds);
    engine->leftDelay->setDelay (engine->maxLookaheadSamples);
    engine->rightDelay->setDelay (engine->maxLookaheadSamples);

    engine->detector.sampleRate = sampleRate;
    // The times in seconds stay as they were; setting them again renews the coefficients for the
    // new rate.
    compressorEngineSetAttack (engine, engine->detector.envelope.attackSeconds);
    compressorEngineSetRelease (engine, engine->detector.envelope.releaseSeconds);
}

void compressorEngineSetLookahead (CompressorEngine* engine, float seconds)
{
    engine->lookaheadSeconds = seconds;
    // Holding the lookahead to the maximum keeps the detector's delay below from going negative.
    engine->lookaheadSamples = std::clamp (samplesOfTime (engine->sampleRate, seconds), 0, engine->maxLookaheadSamples);
    engine->detectorDelay->setDelay (engine->maxLookaheadSamples - engine->lookaheadSamples);
}

void compressorEngineReset (CompressorEngine* engine)
{
    engine->leftDelay->clear();
    engine->rightDelay->clear();
}

void compressorEngineSetAttack (CompressorEngine* engine, float seconds)
{
    auto& envelope = engine->detector.envelope;
    envelope.attackSeconds = seconds;
    envelope.attackCoef = timeCoefficient (engine->detector.sampleRate, seconds);
}

void compressorEngineSetRelease (CompressorEngine* engine, float seconds)
{
    auto& envelope = engine->detector.envelope;
    envelope.releaseSeconds = seconds;
    envelope.releaseCoef = timeCoefficient (engine->detector.sampleRate, seconds);
}

void compressorEngineSetThreshold (CompressorEngine* engine, float decibels)
{
    engine->detector.curve.thresholdDb = decibels;
    updateQuietLevel (engine->detector.curve);
}

void compressorEngineSetRatio (CompressorEngine* engine, float ratio)
{
    // The quiet level depends only on threshold and knee, so it needs no update here.
    engine->detector.curve.ratio = ratio;
}

void compressorEngineSetKnee (CompressorEngine* engine, float decibels)
{
    engine->detector.curve.kneeDb = decibels;
    updateQuietLevel (engine->detector.curve);
}

void compressorEngineSetMakeup (CompressorEngine* engine, float decibels)
{
    engine->detector.makeupDb = decibels;
}

namespace
{
    using FastMath::detail::FloatQuad;
    using FastMath::detail::IntQuad;

    /** The curve of a level, for one float and for four (each lane as one float). Quiet levels
        (0, or clearly under the knee) give 0 without their logarithm mattering. */
    struct CurveKernel
    {
        float thresholdDb, halfKnee, kneeDb, slope, quietLevel;

        // The slope is the gain change per dB above the threshold: a ratio of 4 gives -0.75, a
        // ratio of 1 gives 0.
        explicit CurveKernel (const CompressorCurve& curve)
            : thresholdDb (curve.thresholdDb), halfKnee (curve.kneeDb / 2.0f), kneeDb (curve.kneeDb),
              slope (1.0f / curve.ratio - 1.0f), quietLevel (curve.quietLevel)
        {
        }

        // With four lanes the comparisons give a mask per lane and each ?: selects lane by lane,
        // so both sides are computed and the unwanted one is dropped.
        template <typename F>
        [[gnu::always_inline]] F operator() (F level) const
        {
            const F magnitude = magnitudeOf (level);
            const auto quiet = level == 0.0f || magnitude < quietLevel;
            if (allOf (quiet))
                return F {}; // what the selection below gives, without the logarithm
            // Quiet lanes take the logarithm of 1 instead of a possible 0; their result is
            // replaced by 0 at the end.
            const F levelDb = 20.0f * FastMath::detail::toFloat (FastMath::detail::Log10Kernel {} (quiet ? 1.0f + F {} : magnitude));
            const F straight = (levelDb - thresholdDb) * slope;
            const F intoKnee = levelDb - thresholdDb + halfKnee;
            // A parabola that leaves 0 at the lower edge of the knee and meets the straight line
            // at the upper one. With a threshold of -20 dB, a 6 dB knee and a ratio of 4, a level
            // of -23 dB gives 0, -20 dB gives -0.5625 dB and -17 dB gives 36 x -0.75 / 12 = -2.25
            // dB, the same as 3 x -0.75.
            const F knee = intoKnee * intoKnee * slope / (2.0f * kneeDb);
            const auto under = quiet || thresholdDb - halfKnee > levelDb;
            // With a knee of 0 the parabola divides by zero, but it is not selected then: a level
            // is either under the threshold or at least equal to it.
            return under ? F {} : (levelDb >= thresholdDb + halfKnee ? straight : knee);
        }

        [[gnu::always_inline]] static float magnitudeOf (float v) { return std::fabs (v); }
        [[gnu::always_inline]] static FloatQuad magnitudeOf (FloatQuad v)
        {
            // Clears the sign bit of each lane, which is the absolute value of a float.
            return reinterpret_cast<FloatQuad> (reinterpret_cast<IntQuad> (v) & 0x7fffffff);
        }

        [[gnu::always_inline]] static bool allOf (bool condition) { return condition; }
        [[gnu::always_inline]] static bool allOf (IntQuad condition)
        {
            // The mask collects the top bit of each lane, and a true lane has all bits set, so 0xf
            // means that all four are true.
            return _mm_movemask_ps (reinterpret_cast<__m128> (condition)) == 0xf;
        }
    };
}

float compressorEngineGain (const CompressorCurve& curve, float level)
{
    // The same kernel as the block path, so the curve has one definition for single levels and for
    // blocks.
    return CurveKernel (curve) (level);
}

CompressorDetection compressorEngineDetect (CompressorDetector& detector, float level)
{
    const float gainChange = compressorEngineGain (detector.curve, level);
    const float squared = gainChange * gainChange;

    auto& envelope = detector.envelope;
    // The envelope smooths the square of the gain change, so the sign drops out and a growing
    // reduction counts as attack. From a state of 0, a change of -6 dB with an attack coefficient
    // of 0.25 gives 0.25 x 36 = 9, a reduction of 3 dB.
    const float coef = squared > envelope.state ? envelope.attackCoef : envelope.releaseCoef;
    envelope.state = (1.0f - coef) * envelope.state + coef * squared;

    const float reductionDb = std::sqrt (envelope.state);
    if (reductionDb == 0.0f && detector.makeupDb == 0.0f)
        return { 1.0f, 0.0f }; // 10^0, without the power
    // Makeup of 6 dB against a reduction of 12 dB leaves -6 dB, a gain of about 0.501.
    return { FastMath::pow10 ((detector.makeupDb - reductionDb) / 20.0f), reductionDb };
}


void compressorEngineProcessFrame (CompressorEngine* engine, float& left, float& right, bool autorelease, float& meter)
{
    const auto frame = compressorEngineRunFrame (engine, left, right, autorelease);
    meter = frame.meter;
    left = frame.delayedLeft * frame.gain;
    right = frame.delayedRight * frame.gain;
}

namespace
{
    /** Steps 1 to 3 of a frame for a block: the delayed samples and the curve's gain changes. */
    void detectBlock (CompressorEngine* engine, const float* left, const float* right, int numFrames)
    {
        auto& block = engine->block;
        engine->leftDelay->process (left, block.delayedLeft.data(), numFrames);
        engine->rightDelay->process (right, block.delayedRight.data(), numFrames);
        // gainChanges serves three steps in place: it holds the levels, then the delayed levels,
        // then the curve's results. Taking absolute values before the sum keeps channels of
        // opposite phase from cancelling: 0.5 and -0.3 give 0.4.
        for (int i = 0; i < numFrames; ++i)
            block.gainChanges[static_cast<size_t> (i)] = (std::fabs (left[i]) + std::fabs (right[i])) * 0.5f;
        engine->detectorDelay->process (block.gainChanges.data(), block.gainChanges.data(), numFrames);
        FastMath::mapBlock (block.gainChanges.data(), block.gainChanges.data(), numFrames, CurveKernel (engine->detector.curve));
    }

    /** The automatic release, as a frame sets it once it has been detected. */
    void applyAutorelease (CompressorEngine* engine, bool autorelease)
    {
        // The comparison saves computing the exponential again for each block once the automatic
        // release is in force.
        if (autorelease && engine->detector.envelope.releaseSeconds != CompressorEngine::autoReleaseSeconds)
            compressorEngineSetRelease (engine, CompressorEngine::autoReleaseSeconds);
    }

    /** The frames from first on through one envelope: the reductions in dB, frame by frame. */
    void smoothBlock (CompressorEngine* engine, int first, int numFrames)
    {
        // numFrames is the end index, not a count from first, so a start of 1 in a block of one
        // does nothing. The state is loaded here and stored back at the end, which lets
        // consecutive calls continue one envelope.
        auto& block = engine->block;
        auto& envelope = engine->detector.envelope;
        const float attack = envelope.attackCoef;
        const float release = envelope.releaseCoef;
        // 1 - coef of either coefficient, taken before the loop: the same values, off the chain
        // from one frame's state to the next.
        const float keptOnAttack = 1.0f - attack;
        const float keptOnRelease = 1.0f - release;
        float state = envelope.state;
        for (auto i = static_cast<size_t> (first); i < static_cast<size_t> (numFrames); ++i)
        {
            const float squared = block.gainChanges[i] * block.gainChanges[i];
            const bool attacking = squared > state;
            state = (attacking ? keptOnAttack : keptOnRelease) * state + (attacking ? attack : release) * squared;
            block.reductions[i] = std::sqrt (state);
        }
        envelope.state = state;
    }

    /** Step 5 onwards for a block: each frame's gain; returns the block's largest meter value. The
        meter is a rising function of the reduction, so its power is taken once, of the largest. */
    float gainsBlock (CompressorEngine* engine, int numFrames)
    {
        auto& block = engine->block;
        // The gains array first receives the exponents, makeup less reduction over 20, and is then
        // raised to powers of ten in place.
        const float makeupDb = engine->detector.makeupDb;
        // Four frames at a time: the largest of each lane (a NaN reduction never taken, as with
        // std::max), then the largest of the lanes; the same largest value in any order.
        const __m128 makeup = _mm_set1_ps (makeupDb);
        const __m128 twenty = _mm_set1_ps (20.0f);
        __m128 largest = _mm_setzero_ps();
        auto i = size_t { 0 };
        for (; i + 4 <= static_cast<size_t> (numFrames); i += 4)
        {
            const __m128 reduction = _mm_loadu_ps (block.reductions.data() + i);
            // The operand order matters: when either value is NaN this instruction returns the
            // second, so the largest value so far is kept.
            largest = _mm_max_ps (reduction, largest);
            _mm_storeu_ps (block.gains.data() + i, _mm_div_ps (_mm_sub_ps (makeup, reduction), twenty));
        }
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, largest);
        float largestReduction = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
        // The frames left over from the groups of four: of 10 frames, the last 2.
        for (; i < static_cast<size_t> (numFrames); ++i)
        {
            largestReduction = std::max (largestReduction, block.reductions[i]);
            block.gains[i] = (makeupDb - block.reductions[i]) / 20.0f;
        }
        if (largestReduction == 0.0f && makeupDb == 0.0f)
            std::fill (block.gains.begin(), block.gains.begin() + numFrames, 1.0f); // 10^0, without the powers
        else
            FastMath::pow10Block (block.gains.data(), block.gains.data(), numFrames);
        // Makeup is left out, so the meter shows the reduction alone: 20 dB gives 1 - 0.1 = 0.9.
        return largestReduction == 0.0f ? 0.0f : 1.0f - FastMath::pow10 (-largestReduction / 20.0f);
    }
}

float compressorEngineRunBlock (CompressorEngine* engine, const float* left, const float* right, int numFrames, bool autorelease)
{
    if (numFrames <= 0)
        return 0.0f;
    detectBlock (engine, left, right, numFrames);
    // The first frame detects with the release in force; an automatic release applies after it.
    smoothBlock (engine, 0, 1);
    // smoothBlock reads the coefficients when it starts, so the change of release has to fall
    // between the two calls. This order gives the same result as running the frames one at a time.
    applyAutorelease (engine, autorelease);
    smoothBlock (engine, 1, numFrames);
    return gainsBlock (engine, numFrames);
}

CompressorFrame compressorEngineRunFrame (CompressorEngine* engine, float left, float right, bool autorelease)
{
    const float meter = compressorEngineRunBlock (engine, &left, &right, 1, autorelease);
    const auto& block = engine->block;
    return { block.delayedLeft[0], block.delayedRight[0], block.gains[0], meter };
}

void compressorEngineRunBlocks (const std::array<CompressorEngine*, 4>& engines, const std::array<const float*, 4>& lefts,
                                const std::array<const float*, 4>& rights, int numFrames, const std::array<bool, 4>& autorelease,
                                std::array<float, 4>& meters)
{
    // Cleared before the early return, so that an empty block reports 0 for each engine.
    meters.fill (0.0f);
    if (numFrames <= 0)
        return;

    for (size_t e = 0; e < 4; ++e)
    {
        // The engines have to be four different ones, since each keeps its samples and results in
        // its own block. The first frame is smoothed here one engine at a time because the
        // automatic release may change a coefficient after it; from then on the coefficients are
        // constant and can be loaded once.
        detectBlock (engines[e], lefts[e], rights[e], numFrames);
        smoothBlock (engines[e], 0, 1);
        applyAutorelease (engines[e], autorelease[e]);
    }

    // Each lane is one engine's envelope, the same operations as smoothBlock's.
    const auto lanes = [&engines] (auto value) {
        // setr puts the first engine in the lowest lane, so the arrays stored from a register
        // below are indexed by engine.
        return _mm_setr_ps (value (*engines[0]), value (*engines[1]), value (*engines[2]), value (*engines[3]));
    };
    const __m128 attack = lanes ([] (const CompressorEngine& e) { return e.detector.envelope.attackCoef; });
    const __m128 release = lanes ([] (const CompressorEngine& e) { return e.detector.envelope.releaseCoef; });
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 keptOnAttack = _mm_sub_ps (one, attack);
    const __m128 keptOnRelease = _mm_sub_ps (one, release);
    __m128 state = lanes ([] (const CompressorEngine& e) { return e.detector.envelope.state; });
    for (auto i = size_t { 1 }; i < static_cast<size_t> (numFrames); ++i)
    {
        const __m128 gainChange = lanes ([i] (const CompressorEngine& e) { return e.block.gainChanges[i]; });
        const __m128 squared = _mm_mul_ps (gainChange, gainChange);
        const __m128 attacking = _mm_cmpgt_ps (squared, state);
        // Selects by mask: lanes that are attacking are all ones and take the attack coefficient,
        // the others take the release.
        const __m128 coef = _mm_or_ps (_mm_and_ps (attacking, attack), _mm_andnot_ps (attacking, release));
        const __m128 kept = _mm_or_ps (_mm_and_ps (attacking, keptOnAttack), _mm_andnot_ps (attacking, keptOnRelease));
        state = _mm_add_ps (_mm_mul_ps (kept, state), _mm_mul_ps (coef, squared));
        alignas (16) float reductions[4];
        _mm_store_ps (reductions, _mm_sqrt_ps (state));
        for (size_t e = 0; e < 4; ++e)
            engines[e]->block.reductions[i] = reductions[e];
    }
    alignas (16) float states[4];
    _mm_store_ps (states, state);

    for (size_t e = 0; e < 4; ++e)
    {
        // A block of one frame has its state stored by smoothBlock already; in a longer one the
        // lanes are handed back, so that the next block continues from there.
        if (numFrames > 1)
            engines[e]->detector.envelope.state = states[e];
        meters[e] = gainsBlock (engines[e], numFrames);
    }
}

float compressorEngineProcessBlock (CompressorEngine* engine, float* left, const float* right, float* rightOut, int numFrames,
                                    bool autorelease)
{
    const float meter = compressorEngineRunBlock (engine, left, right, numFrames, autorelease);
    const auto& block = engine->block;
    // Writing starts only after the run has read its whole input, so right may be the same buffer
    // as left, as it is for mono, and rightOut the same as right.
    for (auto i = size_t { 0 }; i < static_cast<size_t> (numFrames); ++i)
        left[i] = block.delayedLeft[i] * block.gains[i];
    // Mono has no right output, though its right delay line has still been fed.
    if (rightOut != nullptr)
        for (auto i = size_t { 0 }; i < static_cast<size_t> (numFrames); ++i)
            rightOut[i] = block.delayedRight[i] * block.gains[i];
    return meter;
}
