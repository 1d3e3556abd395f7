#pragma once

#include "EComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's rotary control: a thin value arc with a glowing pointer at its end, the
    parameter's name under it and a yellow activity arc that fades by itself. Dragging, the wheel
    and a double-click change the value; each press is wrapped in a gesture, and so is every value
    reported outside a press (a wheel step), so that the host sees no edit outside a gesture.

    A press ends exactly once: by its release (for a double-click, by the reset that follows its
    second release), or, when the knob is disabled, hidden or destroyed before that, right then.
    So the host never keeps a gesture that never ends, and a press that ended early reports no
    more values. */
class QMKnob : public EComponent
{
public:
    QMKnob();
    ~QMKnob() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    void setDisabled (bool disabled) override;
    void setSkew (int parameterIndex, float newSkew) override;
    void tick() override;
    void setActivity (float level) override;

    /** Pixels by which the name label is moved down. */
    float labelOffset = 0.0f;
    bool hovered = false;
    /** Exponent applied to the value for drawing. */
    float skew = 1.0f;
    /** 1: bipolar arc from the top, either way; any other value: arc from the top clockwise. */
    int mode = 0;
    /** Activity level 0..1, shown as the yellow arc. */
    float glow = 0.0f;
    juce::Image pointerImage;
    /** Pointer y at the last press or drag step. */
    int lastMouseY = 0;
    /** Dial centre and radius found by the last paint, in the knob's coordinates. */
    float centreX = 0.0f;
    float centreY = 0.0f;
    float radius = 0.0f;

private:
    /** Reports a value the user set: inside the open press's gesture, or in a gesture of its own. */
    void reportValue (float newValue);
    /** Reports the end of an open press as a release would, once. */
    void pressInterrupted() override;

    /** From a press on the enabled knob to the one end of that press (its gesture's, with a callback). */
    bool pressOpen = false;
};
