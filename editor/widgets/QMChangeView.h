#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The readout box: a thin white frame around one centred text (a knob's value) or three lines
    (the meter's peak readouts). It fades: the owner sets shown, and every fadeTick moves the
    box's alpha one step of 0.08 towards it. It takes no mouse clicks, so the controls under it
    stay usable. */
class QMChangeView : public juce::Component
{
public:
    QMChangeView();
    ~QMChangeView() override = default;

    /** Shows the three lines; the text of value mode stays stored. */
    void showLines (juce::String top, juce::String middle, juce::String bottom);
    /** Shows one centred text; the three lines stay stored. */
    void showValue (juce::String newText);
    /** One fade step towards shown, once per tick of the owner's timer. */
    void fadeTick();

    void paint (juce::Graphics& g) override;

    /** The target, written by the owner: true fades the box in, false fades it out. */
    bool shown = false;
    juce::String text;
    bool linesMode = false;
    juce::String topLine;
    juce::String middleLine;
    juce::String bottomLine;
    /** The current opacity, 0 to 1, applied as the component's alpha. */
    float fadeLevel = 0.0f;
};
