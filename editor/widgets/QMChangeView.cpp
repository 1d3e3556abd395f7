/*
 * Draws a framed readout whose opacity follows the shown flag in small steps. The two show
 * operations only swap the content and repaint; visibility changes solely through fadeTick, so the
 * owner must keep calling it.
 */
#include "QMChangeView.h"

#include "SharedFonts.h"

QMChangeView::QMChangeView()
{
    setInterceptsMouseClicks (false, false);
    // Matches the initial fadeLevel of 0, so the box starts out invisible.
    setAlpha (0.0f);
}

void QMChangeView::showLines (juce::String top, juce::String middle, juce::String bottom)
{
    linesMode = true;
    topLine = top;
    middleLine = middle;
    bottomLine = bottom;
    repaint();
}

void QMChangeView::showValue (juce::String newText)
{
    linesMode = false;
    text = newText;
    repaint();
}

void QMChangeView::fadeTick()
{
    if (shown)
    {
        // A full fade takes 13 ticks: twelve steps reach about 0.96, and the thirteenth is capped
        // at 1.
        fadeLevel += 0.08f;
        if (fadeLevel > 1.0f)
            fadeLevel = 1.0f;
    }
    else
    {
        fadeLevel -= 0.08f;
        if (fadeLevel < 0.0f)
            fadeLevel = 0.0f;
    }
    // The framework repaints only when the alpha's 8-bit value changes.
    setAlpha (fadeLevel);
}

void QMChangeView::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour (juce::Colours::white.withAlpha (0.75f));
    g.drawRect (bounds, 1);
    if (auto* fonts = SharedFonts::get())
        g.setFont (fonts->bodyFont (10.0f));

    if (linesMode)
    {
        // The 4-pixel inset keeps the top and bottom lines off the frame.
        g.drawText (topLine, bounds.reduced (0, 4), juce::Justification::centredTop, true);
        g.drawText (middleLine, bounds, juce::Justification::centred, true);
        g.drawText (bottomLine, bounds.reduced (0, 4), juce::Justification::centredBottom, true);
    }
    else
    {
        g.drawText (text, bounds, juce::Justification::centred, true);
    }
}
