#pragma once

#include "EComponent.h"

/** The editor's two-state button: a picture that toggles its value between 0 and 1 when clicked.
    It shows onImage while its value is above 0.5 and offImage otherwise, and, with dimWhenOff,
    shows its state by its alpha too: baseAlpha while it stands for on, 30 % of that for off.
    invert makes a value above 0.5 stand for off (for the dimming only). A click is reported as
    beginGesture, valueChanged (only when released inside) and endGesture. */
class QMSwitchImage : public EComponent
{
public:
    /** A press still held ends its gesture: the host must never be left inside one. */
    ~QMSwitchImage() override;

    /** Gives the switch its control id, callback and pictures; leaves value and alpha alone. */
    void setup (juce::String onImageName, juce::String offImageName, int controlId, QMUICallback* newCallback);

    using EComponent::setValue;
    /** Stores the value and applies the alpha of the switch's state. */
    void setValue (float newValue, bool shouldRepaint) override;
    /** A disabled switch ignores presses, shows alpha 0.1 and still reports hover. */
    void setDisabled (bool disabled) override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Set by the owner right after setup. */
    float baseAlpha = 1.0f;
    float disabledAlpha = 1.0f;
    bool dimWhenOff = true;
    bool invert = false;

    juce::Image onImage;
    juce::Image offImage;

private:
    /** A press that loses its switch before the release: its pressed look goes and its gesture ends;
        nothing without one. */
    void pressInterrupted() override;
    /** The one end of an open press: ends its gesture; nothing without one. */
    void endPress();

    /** From a press on the enabled switch to the one end of that press (its gesture's, with a callback). */
    bool pressOpen = false;
};
