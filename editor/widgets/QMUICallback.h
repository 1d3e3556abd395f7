#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EComponent;

/** What a widget reports to its owner, and what it asks of it. Every operation has a default, so
    an owner overrides only what it needs; id is the control id the widget holds at the call. */
class QMUICallback
{
public:
    virtual ~QMUICallback() = default;

    /** The user changed the widget's value; value is the new normalised value. */
    virtual void valueChanged (EComponent* widget, int id, float value);
    virtual void mouseEntered (EComponent* widget, int id);
    virtual void mouseExited (EComponent* widget, int id);
    /** A press began on a knob; centre is its dial centre in the knob's own coordinates. */
    virtual void mouseDownAt (EComponent* widget, int id, juce::Point<float> centre);
    /** A press on a knob ended. */
    virtual void mouseReleased (EComponent* widget, int id);
    /** A knob's label text: "PAR" followed by the signed id unless the owner says otherwise. */
    virtual juce::String getParameterName (int id);
    /** The value a knob goes back to on a reset. */
    virtual float getDefaultValue (int id);
    /** A press began on a knob or a switch. */
    virtual void beginGesture (EComponent* widget, int id);
    /** A press on a knob or a switch ended. */
    virtual void endGesture (EComponent* widget, int id);
};
