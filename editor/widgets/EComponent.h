#pragma once

#include "QMUICallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of the value widgets (knob, image switch, meter view): a component that carries its
    owner's callback, a normalised value and a control id (a host parameter index 0 to 21, or one
    of the editor's own negative ids). The owner drives it through the virtual operations below;
    mouse handling and painting belong to the derived widgets. Message thread only. */
class EComponent : public juce::Component
{
public:
    ~EComponent() override = default;

    /** The receiver of the widget's reports; not owned, the owner outlives its widgets. */
    virtual void setCallback (QMUICallback* newCallback);
    /** Stores the value as given (no clamping) and repaints the whole widget when asked to. */
    virtual void setValue (float newValue, bool shouldRepaint);
    /** setValue with a repaint, through the virtual operation so that an override takes effect. */
    virtual void setValue (float newValue);
    /** Enables or disables the widget; disabled widgets ignore presses but still report hover. */
    virtual void setDisabled (bool disabled);
    virtual float getValue();
    virtual void setID (int newId);
    virtual int getID();
    /** The value the owner compares with its host parameter; the index is the widget's own. */
    virtual float getDisplayValue (int parameterIndex);
    /** Sets the value from the host parameter, with a repaint; the index is the widget's own. */
    virtual void setValueFromHost (int parameterIndex, float newValue);
    virtual void setSkew (int parameterIndex, float skew);
    /** Called on every tick of the owner's timer, for widgets that animate. */
    virtual void tick();
    /** An activity level from the processor, for widgets that show one. */
    virtual void setActivity (float level);

protected:
    /** Called when the widget is disabled or hidden, which may happen between a press and its
        release: a widget that opened a gesture ends it here, so that the host is never left in one. */
    virtual void pressInterrupted();

    QMUICallback* callback = nullptr;
    float value = 0.0f;
    int id = -1;

private:
    void enablementChanged() override;
    void visibilityChanged() override;
};
