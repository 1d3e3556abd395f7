/*
 * Turns mouse input into value reports and draws the dial from the current value. A press opens a
 * gesture, drag steps report into it and pressInterrupted closes it; pressOpen is the flag that
 * tells reportValue whether a value still needs a gesture of its own. Paint works out the dial's
 * centre and radius and stores them for hitTest and mouseDown, so a new size reaches the pointer
 * handling with the next paint. The activity arc is raised by setActivity and worn down by tick.
 */
#include "QMKnob.h"

#include "QMUICallback.h"
#include "SharedFonts.h"
#include "WidgetImages.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;

    /** User input always ends within 0..1; a value the owner set is drawn as it comes. */
    float clampToUnit (float v)
    {
        if (v < 0.0f)
            v = 0.0f;
        if (v > 1.0f)
            v = 1.0f;
        return v;
    }

    /** A new path with one arc of radius r about (cx, cy), clockwise from the top for positive angles. */
    juce::Path arcPath (float cx, float cy, float r, float toRadians)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, r, r, 0.0f, 0.0f, toRadians, true);
        return arc;
    }

    void strokeArc (juce::Graphics& g, float cx, float cy, float r, float toRadians)
    {
        g.strokePath (arcPath (cx, cy, r, toRadians), juce::PathStrokeType (1.0f));
    }
}

QMKnob::QMKnob()
    : pointerImage (loadImage ("glowknob"))
{
}

QMKnob::~QMKnob()
{
    // The owner is tearing down; its readout goes with it, but the host still waits for the end.
    if (pressOpen)
    {
        pressOpen = false;
        if (callback != nullptr)
            callback->endGesture (this, getID());
    }
}

void QMKnob::mouseEnter (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseEntered (this, getID());
    hovered = true;
    repaint();
}

void QMKnob::mouseExit (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseExited (this, getID());
    hovered = false;
    repaint();
}

void QMKnob::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    lastMouseY = juce::roundToInt (event.position.y);
    // A press that is still open keeps its one gesture; just the reference point for dragging is
    // renewed.
    if (pressOpen)
        return;

    pressOpen = true;
    if (callback != nullptr)
    {
        callback->beginGesture (this, getID());
        // Hands over the dial's centre from the last paint, not the place of the pointer.
        callback->mouseDownAt (this, getID(), { centreX, centreY });
    }
}

void QMKnob::mouseDrag (const juce::MouseEvent& event)
{
    // A press that ended early (the knob was disabled or hidden under it) moves nothing more.
    if (! isEnabled() || ! pressOpen)
        return;

    const int dy = event.y - lastMouseY;
    lastMouseY = event.y;
    // Dragging up makes dy negative and so raises the value. In a knob 90 high, 20 pixels up give
    // a delta of -9 and a change of +0.1, or +0.01 with Alt held.
    float delta = static_cast<float> (dy) * 0.45f;
    if (event.mods.isAltDown())
        delta *= 0.1f;

    const float newValue = clampToUnit (getValue() - delta / static_cast<float> (getHeight()));
    setValue (newValue, false);
    reportValue (newValue);
    repaint();
}

void QMKnob::mouseUp (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // The release of a double-click's second press comes before the double-click itself, whose
    // reset then belongs to this press's gesture and ends it.
    if (event.getNumberOfClicks() >= 2)
        return;
    pressInterrupted();
}

void QMKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    if (callback != nullptr)
    {
        // The default comes from the callback, so without one the value stays as it is. It is
        // applied without clamping.
        const float defaultValue = callback->getDefaultValue (getID());
        setValue (defaultValue, false);
        reportValue (defaultValue);
        repaint();
    }
    // Must follow the report: with the press already closed, reportValue would open a second
    // gesture for the reset.
    pressInterrupted();
}

void QMKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;

    // A wheel delta of 0.1 moves the value by 0.02, or by 0.002 with Alt.
    const double step = event.mods.isAltDown() ? 0.02 : 0.2;
    const float newValue = clampToUnit (static_cast<float> (getValue() + wheel.deltaY * step));
    setValue (newValue, false);
    reportValue (newValue);
    repaint();
}

bool QMKnob::hitTest (int x, int y)
{
    return juce::Point<float> (centreX, centreY).getDistanceFrom ({ static_cast<float> (x), static_cast<float> (y) }) < radius + 10.0f;
}

void QMKnob::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    // The radius is 15 at most and shrinks with the room: a knob 60 by 50 gets 10. Below 8 the
    // name is dropped and the dial stays at 8, as at a height of 44, where the room gives 7.
    float r = 15.0f;
    if (w * 0.5 - 10.0 < r)
        r = static_cast<float> (w * 0.5 - 10.0);
    if (static_cast<float> (h - 30) * 0.5f < r)
        r = static_cast<float> (h - 30) * 0.5f;
    const bool drawLabel = r >= 8.0f;
    if (! drawLabel)
        r = 8.0f;

    const auto left = static_cast<float> (w * 0.5 - r);
    const float labelHeight = std::clamp (static_cast<float> (h) - (2.0f * r + 10.0f) - 12.0f, 10.0f, 17.0f);
    const float total = 2.0f * r + 10.0f + 12.0f + labelHeight;
    // Centres dial and label as one block; a block taller than the knob starts at the top edge.
    const float top = static_cast<float> (h) > total ? (static_cast<float> (h) - total) * 0.5f : 0.0f;

    if (drawLabel && callback != nullptr)
    {
        if (auto* fonts = SharedFonts::get())
        {
            // The name sits at the bottom of an area inset equally at top and bottom, so a larger
            // labelOffset shrinks the inset and moves the name down.
            const auto inset = static_cast<int> (top - labelOffset - 20.0f);
            const juce::Rectangle<int> area (0, inset, w, std::max (0, h - 2 * inset));
            g.setColour (juce::Colours::white.withAlpha (0.75f));
            g.setFont (fonts->bodyFont (14.0f));
            g.drawText (callback->getParameterName (getID()), area, juce::Justification::centredBottom, true);
        }
    }

    const float t = top - 4.0f;
    const float cx = left + r;
    const float cy = t + 10.0f + r;
    centreX = cx;
    centreY = cy;
    radius = r;

    // The skew bends the drawing only; the value that is reported stays as it is. A value of 0.25
    // with skew 0.5 is drawn as 0.5.
    const float v = std::pow (getValue(), skew);
    auto a = static_cast<float> (v * pi * 2.0);
    float m = v;
    // In bipolar mode 0.5 is the top with no arc, 0.75 a quarter turn clockwise and 0.25 a quarter
    // turn the other way; m becomes the distance from the middle, here 0.5 for both.
    if (mode == 1)
    {
        m = std::abs (2.0f * v - 1.0f);
        a = static_cast<float> (a - pi);
    }

    // A short arc is hard to see, so a faint full circle stands in and fades out as m nears 0.2:
    // at 0.1 its opacity is 0.08.
    if (m < 0.2f)
    {
        g.setColour (juce::Colours::white.withAlpha (static_cast<float> ((1.0 - 5.0 * m) * 0.16)));
        strokeArc (g, cx, cy, r, juce::MathConstants<float>::twoPi);
    }

    const bool lit = hovered && isEnabled();
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.9f : 0.7f));
    strokeArc (g, cx, cy, r, a);

    // The arc counts its angle from the top, cosine and sine from the right, hence the quarter
    // turn taken off.
    const auto p = static_cast<float> (a - 0.02 - pi / 2.0);
    const float pointerX = std::cos (p) * r + r + left;
    const float pointerY = std::sin (p) * r + r + 10.0f + t;
    drawImageCentred (g, pointerImage, pointerX, pointerY, lit ? 1.0f : 0.7f, r / 15.0f, a);

    // The negative angle runs counter-clockwise from the top; a glow of 1 covers half the circle.
    if (glow > 0.0f)
    {
        g.setColour (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 0.4f, 0.7f));
        strokeArc (g, cx, cy, r, static_cast<float> (-(glow * pi)));
    }
}

void QMKnob::setDisabled (bool disabled)
{
    setEnabled (! disabled);
    setAlpha (disabled ? 0.2f : 1.0f);
}

void QMKnob::setSkew (int, float newSkew)
{
    skew = newSkew;
}

void QMKnob::tick()
{
    if (glow <= 0.0f)
        return;

    // A full glow lasts about 100 ticks. The step that reaches 0 still repaints, which removes the
    // arc; after that the early return spares further repaints.
    glow -= 0.01f;
    if (glow < 0.0f)
        glow = 0.0f;
    repaint();
}

void QMKnob::setActivity (float level)
{
    level = std::clamp (level, 0.0f, 1.0f);
    // Lower levels are ignored so that the arc decays smoothly. No repaint is needed here, as the
    // next tick does it.
    if (level > glow)
        glow = level;
}

void QMKnob::reportValue (float newValue)
{
    if (callback == nullptr)
        return;

    if (pressOpen)
    {
        callback->valueChanged (this, getID(), newValue);
        return;
    }
    callback->beginGesture (this, getID());
    callback->valueChanged (this, getID(), newValue);
    callback->endGesture (this, getID());
}

void QMKnob::pressInterrupted()
{
    if (! pressOpen)
        return;

    // Cleared first: a report may disable or hide this knob again.
    pressOpen = false;
    if (callback != nullptr)
    {
        callback->mouseReleased (this, getID());
        callback->endGesture (this, getID());
    }
}
