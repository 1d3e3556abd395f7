#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The input lamp: a small circular light whose colour and opacity follow the input level in dB,
    invisible at -20 dB, green at 0 dB, turning orange above 1 dB and pure red from +18 dB. The
    owner's timer writes the levels and repaints it. */
class QMInputIndicator : public juce::Component
{
public:
    ~QMInputIndicator() override = default;

    void paint (juce::Graphics& g) override;

    /** The latest input level in dB handed over by the owner; the drawing does not use it. */
    float level = -20.0f;
    /** The level the lamp shows, in dB. */
    float shownLevel = -20.0f;
};
