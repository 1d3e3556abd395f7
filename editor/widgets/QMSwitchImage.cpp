/*
 * Turns mouse presses into value flips and gesture reports, with pressOpen as the state that ties
 * them together. A press opens a gesture, and a release, an interruption or destruction closes it
 * through endPress, so each beginGesture gets one endGesture as long as the callback stays the
 * same. The look follows the value through setValue, which picks the alpha, and paint, which picks
 * the picture.
 */
#include "QMSwitchImage.h"

#include "WidgetImages.h"

QMSwitchImage::~QMSwitchImage()
{
    // With a press still open this calls the callback, which must therefore still be alive here.
    endPress();
}

void QMSwitchImage::setup (juce::String onImageName, juce::String offImageName, int controlId, QMUICallback* newCallback)
{
    setID (controlId);
    setCallback (newCallback);
    onImage = loadImage (onImageName.toRawUTF8());
    offImage = loadImage (offImageName.toRawUTF8());
}

void QMSwitchImage::setValue (float newValue, bool shouldRepaint)
{
    value = newValue;
    if (! isEnabled())
    {
        setAlpha (disabledAlpha);
    }
    else if (dimWhenOff)
    {
        // With invert set, a value of 1 gives true != true, so the switch counts as off and gets
        // 30 % of baseAlpha.
        const bool on = (getValue() > 0.5f) != invert;
        setAlpha (on ? baseAlpha : baseAlpha * 0.3f);
    }
    if (shouldRepaint)
        repaint();
}

void QMSwitchImage::setDisabled (bool disabled)
{
    // The enabled flag and disabledAlpha are set before the value is applied again, because
    // setValue chooses the alpha from both.
    setEnabled (! disabled);
    disabledAlpha = disabled ? 0.1f : 1.0f;
    EComponent::setValue (getValue());
}

void QMSwitchImage::mouseEnter (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseEntered (this, id);
}

void QMSwitchImage::mouseExit (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseExited (this, id);
}

void QMSwitchImage::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    setAlpha (0.5f);
    // A second press before the release must not open a second gesture, since endPress closes just
    // one.
    if (pressOpen)
        return;
    pressOpen = true;
    if (callback != nullptr)
        callback->beginGesture (this, id);
}

void QMSwitchImage::mouseUp (const juce::MouseEvent& event)
{
    // A press that ended early (the switch was disabled or hidden under it) flips nothing.
    if (! isEnabled() || ! pressOpen)
        return;
    // Set before the toggle, so that the alpha setValue derives from the new state wins.
    setAlpha (1.0f);
    const auto x = event.x;
    const auto y = event.y;
    if (x >= 0 && y >= 0 && x < getWidth() && y < getHeight())
    {
        // Exactly 0.5 counts as off and flips to 1.
        EComponent::setValue (getValue() > 0.5f ? 0.0f : 1.0f);
        if (callback != nullptr)
            callback->valueChanged (this, id, getValue());
    }
    // Comes after valueChanged, so that the change is reported inside the gesture.
    endPress();
}

void QMSwitchImage::paint (juce::Graphics& g)
{
    const auto& picture = getValue() > 0.5f ? onImage : offImage;
    drawImageCentred (g, picture, (float) (getWidth() * 0.5), (float) (getHeight() * 0.5), 1.0f, 1.0f, 0.0f);
}

void QMSwitchImage::pressInterrupted()
{
    if (! pressOpen)
        return;

    // No release will restore the look: the press leaves the switch as a release outside does.
    setAlpha (isEnabled() ? 1.0f : disabledAlpha);
    endPress();
}

void QMSwitchImage::endPress()
{
    if (! pressOpen)
        return;

    // Cleared first: the report may disable or hide this switch again.
    pressOpen = false;
    if (callback != nullptr)
        callback->endGesture (this, id);
}
