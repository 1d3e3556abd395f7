#pragma once

#include "DelayLine.h"

#include <array>

/** The static curve: gain change in dB for a level. */
struct CompressorCurve
{
    float ratio = 1.0f;
    float thresholdDb = 0.0f;
    float kneeDb = 0.0f;
    /** Levels below this lie clearly under the knee, so the curve answers 0 without a logarithm;
        0 (never taken) until the engine computes it. */
    float quietLevel = 0.0f;
};

/** Attack/release smoothing of the squared gain change. */
struct CompressorEnvelope
{
    float attackSeconds = 0.0f;
    float releaseSeconds = 0.0f;
    float attackCoef = 1.0f;
    float releaseCoef = 1.0f;
    float state = 0.0f;
};

/** The gain computer: curve, smoothing and makeup. */
struct CompressorDetector
{
    int sampleRate = 44100;
    float makeupDb = 0.0f;
    CompressorCurve curve;
    CompressorEnvelope envelope;
};

/** The compressor core of the dynamics stages: a lookahead delay on the audio, a linked detector on
    the mean absolute level of both channels, one gain for both. Created and freed by its stage. */
struct CompressorEngine
{
    static constexpr int maxDelaySamples = DelayLine::capacity - 1;
    /** Release time that the automatic release applies on every frame. */
    static constexpr float autoReleaseSeconds = 0.013654985f;

    int sampleRate = 44100;
    int maxLookaheadSamples = 0;
    int lookaheadSamples = 0;
    float maxLookaheadSeconds = 0.0f;
    float lookaheadSeconds = 0.0f;
    DelayLine* detectorDelay = nullptr;
    DelayLine* leftDelay = nullptr;
    DelayLine* rightDelay = nullptr;
    CompressorDetector detector;

    /** Blocks are run in pieces of at most this many frames. */
    static constexpr int maxBlockFrames = 256;
    using BlockFrames = std::array<float, maxBlockFrames>;

    /** A block run by compressorEngineRunBlock, frame by frame: the delayed samples and the
        gain to apply to them; the detector's gain changes and reductions on the way. */
    struct Block
    {
        BlockFrames delayedLeft, delayedRight, gainChanges, reductions, gains;
    } block;
};

/** Whole samples of a time at a rate: ceil(rate x seconds) in float, 0 when negative. */
int samplesOfTime (int sampleRate, float seconds);

/** Smoothing coefficient of a time: 1 for exactly 0 (instant). */
float timeCoefficient (int sampleRate, float seconds);

CompressorEngine* compressorEngineCreate();
void compressorEngineInit (CompressorEngine* engine, int sampleRate, float maxLookaheadSeconds, float lookaheadSeconds,
                           float ratio, float thresholdDb, float kneeDb, float attackSeconds, float releaseSeconds,
                           float makeupDb);
void compressorEngineFree (CompressorEngine* engine);

/** New rate: delays and coefficients recomputed, delay contents and envelope kept. */
void compressorEngineSetSampleRate (CompressorEngine* engine, int sampleRate);

/** How far the detector sees ahead; the audio delay, and so the latency, stays. */
void compressorEngineSetLookahead (CompressorEngine* engine, float seconds);

/** Clears the audio delays; a gain reduction in progress survives. */
void compressorEngineReset (CompressorEngine* engine);

void compressorEngineSetAttack (CompressorEngine* engine, float seconds);
void compressorEngineSetRelease (CompressorEngine* engine, float seconds);
void compressorEngineSetThreshold (CompressorEngine* engine, float decibels);
void compressorEngineSetRatio (CompressorEngine* engine, float ratio);
void compressorEngineSetKnee (CompressorEngine* engine, float decibels);
void compressorEngineSetMakeup (CompressorEngine* engine, float decibels);

/** Gain change in dB (0 or negative) of the curve for a linear level. */
float compressorEngineGain (const CompressorCurve& curve, float level);

struct CompressorDetection
{
    float gain;        // linear, makeup included
    float reductionDb; // 0 or more
};

/** Smooths the curve's gain change for a level and returns the gain to apply. */
CompressorDetection compressorEngineDetect (CompressorDetector& detector, float level);

/** One frame through the engine, before the gain is applied. */
struct CompressorFrame
{
    float delayedLeft;
    float delayedRight;
    float gain;  // linear, makeup included
    float meter; // the fraction of the level the reduction removes
};

/** Runs one frame (a block of one): the delayed samples, and the gain to apply to them. */
CompressorFrame compressorEngineRunFrame (CompressorEngine* engine, float left, float right, bool autorelease);

/** Processes one frame in place; meter becomes the fraction of the level the reduction removes. */
void compressorEngineProcessFrame (CompressorEngine* engine, float& left, float& right, bool autorelease, float& meter);

/** Runs up to maxBlockFrames frames, each exactly as compressorEngineRunFrame: the delayed samples
    and gains land in the engine's block; returns the largest meter value of the block (0 for none). */
float compressorEngineRunBlock (CompressorEngine* engine, const float* left, const float* right, int numFrames, bool autorelease);

/** compressorEngineRunBlock of four engines at once, their detectors side by side in the lanes of
    one register; their largest meter values land in meters. */
void compressorEngineRunBlocks (const std::array<CompressorEngine*, 4>& engines, const std::array<const float*, 4>& lefts,
                                const std::array<const float*, 4>& rights, int numFrames, const std::array<bool, 4>& autorelease,
                                std::array<float, 4>& meters);

/** Up to maxBlockFrames frames in place, each exactly as compressorEngineProcessFrame (a mono
    caller gives the same samples twice and no right output); returns the block's largest meter value. */
float compressorEngineProcessBlock (CompressorEngine* engine, float* left, const float* right, float* rightOut, int numFrames,
                                    bool autorelease);
