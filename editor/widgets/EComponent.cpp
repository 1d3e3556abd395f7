/*
 * Default behaviour for the value widgets: a stored value and id, plus empty hooks for derived
 * widgets to fill. Disabling or hiding a widget ends in pressInterrupted, which lets an open
 * gesture be closed.
 */
#include "EComponent.h"

void EComponent::setCallback (QMUICallback* newCallback) { callback = newCallback; }

void EComponent::setValue (float newValue, bool shouldRepaint)
{
    value = newValue;
    if (shouldRepaint)
        repaint();
}

void EComponent::setValue (float newValue) { setValue (newValue, true); }
void EComponent::setDisabled (bool disabled) { setEnabled (! disabled); }
float EComponent::getValue() { return value; }
void EComponent::setID (int newId) { id = newId; }
int EComponent::getID() { return id; }
float EComponent::getDisplayValue (int) { return getValue(); }
void EComponent::setValueFromHost (int, float newValue) { setValue (newValue); }
void EComponent::setSkew (int, float) {}
void EComponent::tick() {}
void EComponent::setActivity (float) {}
void EComponent::pressInterrupted() {}

void EComponent::enablementChanged()
{
    // isEnabled also takes the parents into account, so disabling a parent interrupts a press here
    // as well.
    if (! isEnabled())
        pressInterrupted();
}

void EComponent::visibilityChanged()
{
    if (! isVisible())
        pressInterrupted();
}
