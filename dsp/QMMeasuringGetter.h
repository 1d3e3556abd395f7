#pragma once

/** What the editor's meters read from the output measuring, once per timer tick. Reads are not
    passive: the peak is taken by its read, and without new audio the RMS and momentary values
    fall a step per read. */
class QMMeasuringGetter
{
public:
    virtual ~QMMeasuringGetter() = default;

    /** Short-term (3 s) loudness in LUFS; it holds its last value. */
    virtual double getShortTermLoudness() = 0;

    /** Momentary (400 ms) loudness in LUFS; falls 1 LU per read, to -200, once four reads found no new audio. */
    virtual double getMomentaryLoudness() = 0;

    /** RMS level of a channel in dB, -100 at the floor; falls by 10 % per read once four reads found no new audio. */
    virtual double getRmsDecibels (int channel) = 0;

    /** Largest sample magnitude of a channel in dB since the previous read, -100 when there was none. */
    virtual double getPeakDecibels (int channel) = 0;

    virtual bool isLoudnessOn() = 0;
    virtual bool isLevelOn() = 0;
};
