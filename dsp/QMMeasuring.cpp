#include "QMMeasuring.h"

#include "Levels.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <mutex>
#include <new>

static_assert (std::atomic<double>::is_always_lock_free, "the audio thread must never wait on the meters");
static_assert (std::atomic<uint32_t>::is_always_lock_free, "the audio thread must never wait on the meters");

namespace
{
    /** Factor per read of a falling RMS display: 0.9 in single precision (0.8999999761581421). */
    constexpr double rmsDecay = static_cast<double> (0.9f);

    /** The rate as the library takes it, truncated; 0, which the library refuses, for an unusable rate. */
    unsigned long libraryRate (double rate)
    {
        // NaN fails both comparisons and gives 0, and the upper limit keeps the cast in range. A
        // rate of 44100.5 becomes 44100.
        return rate >= 1.0 && rate < 1.0e9 ? static_cast<unsigned long> (rate) : 0;
    }

    /** Mean K-weighted power from LUFS and back, as the library relates them; minus infinity is no power. */
    double loudnessToEnergy (double lufs)
    {
        // For example, -20.691 LUFS gives 10^-2 = 0.01.
        return std::pow (10.0, (lufs + 0.691) / 10.0);
    }

    double energyToLoudness (double energy)
    {
        return 10.0 * std::log10 (energy) - 0.691;
    }

    /** A new libebur128 state. The library fills tables shared by all its states each time it
        creates one, so instances prepared on two threads at once create theirs one at a time. The
        lock is this binary's own: the VST3 and the LV2 loaded in one host each have theirs, around
        the one library of the process. That is enough, as each creation writes the same values
        into those tables, and only the integrated and loudness-range modes read them, never the
        short-term mode that every state here is created in. */
    ebur128_state* createLibraryState (unsigned int numChannels, unsigned long rate)
    {
        static std::mutex creation;
        const std::scoped_lock lock (creation);
        return ebur128_init (numChannels, rate, EBUR128_MODE_S);
    }

    /** Raises a shared maximum; a concurrent take (exchange with 0) is never undone. */
    void raiseTo (std::atomic<double>& value, double candidate)
    {
        double current = value.load (std::memory_order_relaxed);
        // A failed exchange reloads current, so the candidate is tested again against the newest
        // value: if the reader has just taken the peak, it is compared with 0 and stored.
        while (candidate > current && ! value.compare_exchange_weak (current, candidate, std::memory_order_relaxed))
        {
        }
    }
}

void QMMeasuring::LoudnessStateDeleter::operator() (ebur128_state* state) const
{
    ebur128_destroy (&state);
}

// A failed allocation leaves the buffer null instead of throwing; levels are then still measured,
// while process publishes noLoudness.
QMMeasuring::QMMeasuring()
    : interleaveBuffer (new (std::nothrow) float[interleaveCapacity] {})
{
}

void QMMeasuring::init (double newSampleRate, double newRmsTime)
{
    loudnessOn = levelOn = true;
    // Must precede setSampleRate, which derives the RMS coefficient from it.
    rmsTime = newRmsTime;
    setSampleRate (newSampleRate);

    for (int channel = 0; channel < 2; ++channel)
    {
        peak[channel].store (0.0, std::memory_order_relaxed);
        meanSquare[channel] = startLevel * startLevel;
        rmsLevel[channel].store (startLevel, std::memory_order_relaxed);
    }
}

void QMMeasuring::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    // At 48000 Hz and 0.2 s the exponent is -1/9600, so the coefficient is about 0.0000521;
    // measureLevels doubles it again.
    rmsCoefficient = (1.0 - std::exp (-1.0 / (sampleRate * rmsTime))) * 0.5;
    // The negated range also catches NaN, which fails every comparison.
    if (! (rmsCoefficient > 0.0 && rmsCoefficient <= 0.5))
        rmsCoefficient = 0.5; // a rate or time that is not positive: follow x squared unsmoothed rather than diverge

    const unsigned long rate = libraryRate (sampleRate);
    // 48000 Hz gives 480 frames, 44100 Hz gives 441. At least 1, so that framesToStep stays
    // positive and the loop in process advances. Set before the states are prepared, because they
    // copy it.
    framesPerStep = std::max<int64_t> (1, static_cast<int64_t> (rate / 100));
    // 22050 Hz leaves a remainder of 50: its 220-frame steps are slightly short of 10 ms, so the
    // ring is not used.
    stepsTileTheWindows = rate % 100 == 0;
    prepareLoudnessState (stereoLoudnessState, 2, rate);
    prepareLoudnessState (monoLoudnessState, 1, rate);
    loudnessPending = true;

    shortTermLoudness.store (noLoudness, std::memory_order_relaxed);
    momentaryLoudness.store (noLoudness, std::memory_order_relaxed);
    // Makes the next momentary read drop its decaying copy and fetch the reset value.
    loudnessUpdates.fetch_add (1, std::memory_order_release);
}

void QMMeasuring::process (float** channels, int numChannels, int numSamples)
{
    if (loudnessOn || levelOn)
    {
        // A null channel array counts as no channels and hence no frames; the loop is skipped, but
        // the block still counts as an update.
        const int n = channels != nullptr ? std::clamp (numChannels, 0, 2) : 0;
        const int frames = n > 0 ? std::max (numSamples, 0) : 0;
        LoudnessState& loudness = n == 1 ? monoLoudnessState : stereoLoudnessState;
        const bool measureLoudness = loudnessOn && interleaveBuffer != nullptr && loudness.library != nullptr;
        const int framesPerPiece = interleaveCapacity / std::max (n, 1);
        double blockPeak[2] { 0.0, 0.0 };
        bool stepped = false;
        bool loudnessFailed = false;

        // Pieces fit the interleave buffer and end on the loudness steps.
        for (int start = 0; start < frames;)
        {
            int length = std::min (framesPerPiece, frames - start);
            // With 480 frames to the step, a block of 512 is split into 480 and 32, and 448 remain
            // for the next block.
            if (measureLoudness)
                length = static_cast<int> (std::min<int64_t> (length, loudness.framesToStep));

            // Must come before the library call, which reads the interleaved samples written here.
            measureLevels (channels, n, start, length, blockPeak);

            if (measureLoudness)
            {
                // A failure is only remembered, so that peak and RMS still cover the rest of the
                // block.
                if (ebur128_add_frames_float (loudness.library.get(), interleaveBuffer.get(), static_cast<size_t> (length)) != EBUR128_SUCCESS)
                    loudnessFailed = true;
                loudness.framesToStep -= length;
                if (loudness.framesToStep == 0)
                {
                    loudness.framesToStep = framesPerStep;
                    if (stepsTileTheWindows && ! recordStep (loudness))
                        loudnessFailed = true;
                    stepped = true;
                }
            }
            start += length;
        }

        if (levelOn)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                raiseTo (peak[channel], blockPeak[channel]);
                rmsLevel[channel].store (std::sqrt (meanSquare[channel]), std::memory_order_relaxed);
            }
        }

        if (loudnessOn)
        {
            if (! measureLoudness || loudnessFailed)
            {
                shortTermLoudness.store (noLoudness, std::memory_order_relaxed);
                momentaryLoudness.store (noLoudness, std::memory_order_relaxed);
            }
            else if (stepped || loudnessPending)
            {
                // The ring is used only if this block completed a step; a pending first block
                // shorter than a step asks the library directly.
                publishLoudness (loudness, stepped && stepsTileTheWindows);
            }
            loudnessPending = false;
        }
    }

    // Incremented after the values are stored, so a reader that acquires the new count sees this
    // block's results or later ones.
    blocksProcessed.fetch_add (1, std::memory_order_release);
    loudnessUpdates.fetch_add (1, std::memory_order_release);
}

double QMMeasuring::getShortTermLoudness()
{
    return shortTermLoudness.load (std::memory_order_relaxed);
}

double QMMeasuring::getMomentaryLoudness()
{
    const uint32_t updates = loudnessUpdates.load (std::memory_order_acquire);
    // Tested for inequality, so the counter may wrap around.
    if (updates != loudnessUpdatesSeen)
    {
        loudnessUpdatesSeen = updates;
        loudnessCountdown = readsBeforeDecay;
        momentaryDisplay = momentaryLoudness.load (std::memory_order_relaxed);
    }

    // The read that fetches a value uses up a count too: reads one to four return, say, -20, and
    // the fifth returns -21.
    if (loudnessCountdown > 0)
        --loudnessCountdown;
    else
        momentaryDisplay = std::max (momentaryDisplay - 1.0, noLoudness);
    return momentaryDisplay;
}

double QMMeasuring::getRmsDecibels (int channel)
{
    if (channel < 0 || channel > 1)
        return -100.0;

    const uint32_t blocks = blocksProcessed.load (std::memory_order_acquire);
    // Both channels are refreshed together and share one countdown, so a call for either channel
    // uses up a count or lowers both displays.
    if (blocks != blocksSeenByRms)
    {
        blocksSeenByRms = blocks;
        rmsCountdown = readsBeforeDecay;
        rmsDisplay[0] = rmsLevel[0].load (std::memory_order_relaxed);
        rmsDisplay[1] = rmsLevel[1].load (std::memory_order_relaxed);
    }

    if (rmsCountdown > 0)
    {
        --rmsCountdown;
    }
    else
    {
        // A factor of 0.9 lowers the level by about 0.92 dB.
        rmsDisplay[0] *= rmsDecay;
        rmsDisplay[1] *= rmsDecay;
    }
    return gainToDb (static_cast<float> (rmsDisplay[channel]));
}

double QMMeasuring::getPeakDecibels (int channel)
{
    if (channel < 0 || channel > 1)
        return -100.0;
    return gainToDb (static_cast<float> (peak[channel].exchange (0.0, std::memory_order_relaxed)));
}

bool QMMeasuring::isLoudnessOn()
{
    return loudnessOn;
}

bool QMMeasuring::isLevelOn()
{
    return levelOn;
}

QMMeasuring::~QMMeasuring() = default;

void QMMeasuring::prepareLoudnessState (LoudnessState& loudness, unsigned int numChannels, unsigned long rate)
{
    if (loudness.library != nullptr)
    {
        const int result = ebur128_change_parameters (loudness.library.get(), numChannels, rate);
        if (result == EBUR128_ERROR_NO_CHANGE)
            return; // the library keeps its windows, and so do the steps
        if (result != EBUR128_SUCCESS)
            loudness.library.reset(); // a state that failed to change is unusable; the library says to destroy it
    }
    if (loudness.library == nullptr)
        loudness.library.reset (createLibraryState (numChannels, rate));

    std::fill (std::begin (loudness.stepEnergy), std::end (loudness.stepEnergy), 0.0);
    loudness.newestStep = 0;
    loudness.framesToStep = framesPerStep;
}

void QMMeasuring::measureLevels (float** channels, int numChannels, int start, int length, double* blockPeak)
{
    float* const interleaved = interleaveBuffer.get();
    const double meanSquareCoefficient = 2.0 * rmsCoefficient;
    // Worked on in locals and written back only when levels are on; a channel absent from the
    // block keeps its mean.
    double meanSquareOfChannel[2] { meanSquare[0], meanSquare[1] };
    float largest[2] { 0.0f, 0.0f };

    if (numChannels == 2)
    {
        // Stereo in the lanes of SSE2 registers, each lane as the loop below computes it.
        const __m128 largestFinite = _mm_set1_ps (std::numeric_limits<float>::max());
        const __m128 infinity = _mm_set1_ps (std::numeric_limits<float>::infinity());
        const __m128 magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128d coefficient = _mm_set1_pd (meanSquareCoefficient);
        __m128d meanSquares = _mm_set_pd (meanSquareOfChannel[1], meanSquareOfChannel[0]);
        __m128 largestLanes = _mm_setzero_ps();
        for (int i = 0; i < length; ++i)
        {
            // Lane 0 holds the first channel, lane 1 the second; the upper two lanes are zero.
            const __m128 x = _mm_unpacklo_ps (_mm_load_ss (channels[0] + start + i), _mm_load_ss (channels[1] + start + i));
            const __m128 magnitude = _mm_and_ps (x, magnitudeBits);
            const __m128 finite = _mm_cmple_ps (magnitude, largestFinite); // false for infinities and NaNs
            const __m128 measured = _mm_and_ps (finite, x);
            // A non-finite lane becomes infinity and stays so for the rest of the piece, since no
            // later magnitude exceeds it.
            largestLanes = _mm_or_ps (_mm_and_ps (finite, _mm_max_ps (magnitude, largestLanes)), _mm_andnot_ps (finite, infinity));
            const __m128d wide = _mm_cvtps_pd (measured);
            meanSquares = _mm_add_pd (meanSquares, _mm_mul_pd (_mm_sub_pd (_mm_mul_pd (wide, wide), meanSquares), coefficient));
            if (interleaved != nullptr)
                _mm_storel_pi (reinterpret_cast<__m64*> (interleaved + 2 * i), measured);
        }
        _mm_storeu_pd (meanSquareOfChannel, meanSquares);
        largest[0] = _mm_cvtss_f32 (largestLanes);
        largest[1] = _mm_cvtss_f32 (_mm_shuffle_ps (largestLanes, largestLanes, 1));
    }
    // The channels side by side, so that their running means overlap.
    for (int i = 0; numChannels != 2 && i < length; ++i)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            // A non-finite sample is an over for the peak and silence for the averages, which it
            // would otherwise poison for good.
            const float x = channels[channel][start + i];
            const bool finite = std::isfinite (x);
            const float measured = finite ? x : 0.0f;
            largest[channel] = finite ? std::max (largest[channel], std::abs (x)) : std::numeric_limits<float>::infinity();
            // Moves the mean towards x squared by the coefficient; at the fallback of 0.5, doubled
            // to 1, it becomes x squared itself.
            meanSquareOfChannel[channel] += (static_cast<double> (measured) * measured - meanSquareOfChannel[channel]) * meanSquareCoefficient;
            if (interleaved != nullptr)
                interleaved[i * numChannels + channel] = measured;
        }
    }

    if (levelOn)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            meanSquare[channel] = meanSquareOfChannel[channel];
            blockPeak[channel] = std::max (blockPeak[channel], static_cast<double> (largest[channel]));
        }
    }
}

bool QMMeasuring::recordStep (LoudnessState& loudness)
{
    double stepLoudness = 0.0;
    // Asks for the last 10 ms, so it must run just as a step completes, before further frames are
    // added.
    if (ebur128_loudness_window (loudness.library.get(), 10, &stepLoudness) != EBUR128_SUCCESS)
        return false;
    // Advancing first makes the new step overwrite the oldest of the 300.
    loudness.newestStep = (loudness.newestStep + 1) % LoudnessState::steps;
    // Stored as power because loudness in LUFS cannot be averaged directly.
    loudness.stepEnergy[loudness.newestStep] = loudnessToEnergy (stepLoudness);
    return true;
}

void QMMeasuring::publishLoudness (const LoudnessState& loudness, bool fromSteps)
{
    double shortTerm = noLoudness;
    double momentary = noLoudness;
    if (fromSteps)
    {
        double sum = 0.0;
        for (int back = 0; back < LoudnessState::steps; ++back)
        {
            // Adding steps keeps the index from going negative: newest 0 and back 1 give 299.
            sum += loudness.stepEnergy[(loudness.newestStep - back + LoudnessState::steps) % LoudnessState::steps];
            // Walking back from the newest step, the first 40 terms are the momentary window, so
            // one pass serves both means.
            if (back + 1 == LoudnessState::momentarySteps)
                momentary = energyToLoudness (sum / LoudnessState::momentarySteps);
        }
        shortTerm = energyToLoudness (sum / LoudnessState::steps);
    }
    else
    {
        // At rates whose 10 ms is not the library's, and before the first step, the library sums its windows itself.
        if (ebur128_loudness_shortterm (loudness.library.get(), &shortTerm) != EBUR128_SUCCESS)
            shortTerm = noLoudness;
        if (ebur128_loudness_momentary (loudness.library.get(), &momentary) != EBUR128_SUCCESS)
            momentary = noLoudness;
    }
    shortTermLoudness.store (shortTerm, std::memory_order_relaxed);
    momentaryLoudness.store (momentary, std::memory_order_relaxed);
}
