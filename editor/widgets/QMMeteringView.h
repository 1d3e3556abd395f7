#pragma once

#include "EComponent.h"
#include "QMMeteringDelegate.h"

#include "QMMeasuringGetter.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The output meter: a bar of the momentary loudness with a line at the largest short-term
    loudness, one bar per channel of the RMS level with a line at the largest peak, and a dB scale
    from +6 to -60 between them. It reads the measuring object once per tick; clicking a bar's area
    resets that bar's maxima to -60. */
class QMMeteringView : public EComponent
{
public:
    QMMeteringView();
    ~QMMeteringView() override;

    /** Takes the host's channel count as 1 or 2 bars: a host may report 0 before it has a bus, or
        more channels than the meter shows. */
    void setNumChannels (int hostChannels);
    int getNumChannels() const { return numChannels; }

    /** Reads peak and RMS per channel, then the momentary and the short-term loudness, each once;
        raises the maxima, gives the readout while hovered, repaints. */
    void tick() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Lowest and highest level the bars and the scale show, in dB (LUFS for the loudness). */
    static constexpr double bottomOfScale = -60.0;
    static constexpr double topOfScale = 6.0;

    /** Fraction of a bar filled at a level, 0 at the bottom of the scale and 1 at its top. The
        library's loudness is minus infinity over silence: that, and anything else that is not a
        number above the bottom, is the bottom. */
    static float fractionOfScale (double level);

    QMMeasuringGetter* getter = nullptr;
    /** Per channel, the largest peak level in dB since the last reset. */
    double peakMax[2] { bottomOfScale, bottomOfScale };
    /** Per channel, the latest RMS level in dB. */
    double rmsLevel[2] { bottomOfScale, bottomOfScale };
    double momentaryLoudness = bottomOfScale;
    /** Largest short-term loudness in LUFS since the last reset. */
    double shortTermMax = bottomOfScale;
    /** 0 none, 1 the loudness zone, 2 the level zone: where the last press that could reset began. */
    int pressedZone = 0;
    QMMeteringDelegate* delegate = nullptr;
    bool hovered = false;
    juce::Image barImage;

private:
    void drawLoudnessBar (juce::Graphics& g, int x, int y, int w, int h);
    void drawLevelBars (juce::Graphics& g, int x, int y, int w, int h);
    void drawScale (juce::Graphics& g, int barHeight);
    /** Draws a bar filled to a fraction: the image from the row of its level down to 80 % of its height. */
    void drawBar (juce::Graphics& g, float fraction, int x, int barTop, int width, int barHeight);

    /** Number of level bars: 1 or 2. */
    int numChannels = 2;
};
