#pragma once

// Threads: the one class in dsp/ that two threads share. The audio thread calls setSampleRate and
// process; the editor's timer calls the getters, which also count the reads and run the decays.
// Measured values cross in atomics; the countdowns and the decaying copies belong to the reader.
// Neither side locks, and process allocates nothing.

#include "QMMeasuringGetter.h"

#include <ebur128.h>

#include <atomic>
#include <cstdint>
#include <memory>

/** Measures the plug-in's output for the meters: per channel the peak and an RMS level (0.2 s in
    this system), for the whole signal the EBU R128 momentary and short-term loudness. */
class QMMeasuring : public QMMeasuringGetter
{
public:
    /** Floats in the interleave buffer: 16384 stereo frames; longer blocks go to the loudness state in pieces. */
    static constexpr int interleaveCapacity = 32768;
    /** Reads that return a block's values before the RMS and momentary loudness start to fall. */
    static constexpr int readsBeforeDecay = 4;
    /** Value of either loudness before its first measurement and when no loudness state is usable. */
    static constexpr double noLoudness = -200.0;
    /** RMS level before any audio, below the -100 dB floor of the readings. */
    static constexpr double startLevel = 1.0e-7;

    QMMeasuring();
    QMMeasuring (const QMMeasuring&) = delete;
    QMMeasuring& operator= (const QMMeasuring&) = delete;

    /** Turns measuring on, sets the RMS time and the rate; clears the levels. Called once by the owner. */
    void init (double newSampleRate, double newRmsTime);

    /** Follows a new rate: RMS coefficient and loudness states (which it may allocate); both loudness values read -200 until the next block. */
    void setSampleRate (double newSampleRate);

    /** Measures one output block of 1 or 2 channels (more are measured as their first two). */
    void process (float** channels, int numChannels, int numSamples);

    double getShortTermLoudness() override;
    double getMomentaryLoudness() override;
    double getRmsDecibels (int channel) override;
    double getPeakDecibels (int channel) override;
    bool isLoudnessOn() override;
    bool isLevelOn() override;

    ~QMMeasuring() override;

private:
    struct LoudnessStateDeleter
    {
        void operator() (ebur128_state* state) const;
    };

    /** A libebur128 state and the K-weighted energy of its last 300 steps of 10 ms. Where the steps
        tile the library's windows exactly (rates in whole 100 Hz), the momentary and short-term
        loudness are the means of the last 40 steps and of all 300: the library's own values, without
        the library summing 3 s of audio at every query. */
    struct LoudnessState
    {
        static constexpr int steps = 300;
        static constexpr int momentarySteps = 40;

        std::unique_ptr<ebur128_state, LoudnessStateDeleter> library; // null while the library cannot provide one
        double stepEnergy[steps] {};
        int newestStep = 0;
        int64_t framesToStep = 0;
    };

    void prepareLoudnessState (LoudnessState& loudness, unsigned int numChannels, unsigned long rate);
    void measureLevels (float** channels, int numChannels, int start, int length, double* blockPeak);
    static bool recordStep (LoudnessState& loudness);
    void publishLoudness (const LoudnessState& loudness, bool fromSteps);

    // Set by init, before the editor exists; read by both threads.
    bool loudnessOn = false;
    bool levelOn = false;

    // Audio thread only.
    std::unique_ptr<float[]> interleaveBuffer;
    double rmsCoefficient = 0.0;           // half the mean-square coefficient: (1 - exp(-1 / (rate x time))) x 0.5
    double sampleRate = 0.0;
    double rmsTime = 0.0;
    double meanSquare[2] { startLevel * startLevel, startLevel * startLevel }; // running mean of x squared; its root is the RMS level
    LoudnessState monoLoudnessState;
    LoudnessState stereoLoudnessState;
    int64_t framesPerStep = 1;             // 10 ms, as the library counts it: the loudness is asked once per step
    bool stepsTileTheWindows = false;
    bool loudnessPending = false;          // the first block after a rate change is measured at once

    // Written by the audio thread, read by the editor's timer.
    std::atomic<double> peak[2] { 0.0, 0.0 };  // largest magnitude since it was last taken; the reader takes it by exchange
    std::atomic<double> rmsLevel[2] { startLevel, startLevel };
    std::atomic<double> shortTermLoudness { noLoudness };
    std::atomic<double> momentaryLoudness { noLoudness };
    std::atomic<uint32_t> blocksProcessed { 0 };  // a change restarts the RMS countdown
    std::atomic<uint32_t> loudnessUpdates { 0 };  // blocks and rate changes: a change restarts the loudness countdown

    // The editor's timer only.
    double rmsDisplay[2] { startLevel, startLevel };
    double momentaryDisplay = noLoudness;
    int rmsCountdown = readsBeforeDecay;
    int loudnessCountdown = readsBeforeDecay;
    uint32_t blocksSeenByRms = 0;
    uint32_t loudnessUpdatesSeen = 0;
};
