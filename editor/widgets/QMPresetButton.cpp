/*
 * Paints a text button that is no juce::Button but reports clicks through that class's listener
 * interface. The pressed flag links the steps of a click: mouseDown sets it, mouseUp needs and
 * clears it, and paint brightens the text while it is set. Hover takes a separate path, to the
 * delegate with the button's id.
 */
#include "QMPresetButton.h"

#include "WidgetImages.h"
#include "SharedFonts.h"

#include "BinaryData.h"

QMPresetButton::QMPresetButton()
    : background (juce::ImageCache::getFromMemory (BinaryData::grad_horiz_png, BinaryData::grad_horiz_pngSize)),
      arrow (loadImage ("pil_next"))
{
}

void QMPresetButton::setText (juce::String newText)
{
    text = std::move (newText);
    repaint();
}

void QMPresetButton::mouseEnter (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->presetButtonEntered (id);
}

void QMPresetButton::mouseExit (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->presetButtonExited (id);
}

void QMPresetButton::mouseDown (const juce::MouseEvent& event)
{
    // x 99 counts and 100 does not; a refused press leaves the flag clear, so its release is
    // ignored too.
    if (event.x >= pressableWidth)
        return;
    pressed = true;
    repaint();
}

void QMPresetButton::mouseUp (const juce::MouseEvent& event)
{
    if (! pressed)
        return;
    pressed = false;
    // Repainted before the report, like a preset list row: the receiver may change what holds the button.
    repaint();
    // The release may lie right of pressableWidth, as long as it is within the bounds.
    if (getLocalBounds().contains (event.getPosition()) && listener != nullptr)
        listener->buttonClicked (nullptr);
}

void QMPresetButton::paint (juce::Graphics& g)
{
    const int h = getHeight();

    g.setOpacity (0.05f);
    // The gradient is stretched to a fixed 80 pixels, however wide the button is.
    g.drawImage (background, 0, 0, 80, h, 0, 0, background.getWidth(), background.getHeight());

    drawImageAtPoint (g, arrow, 2, static_cast<int> (h * 0.5 - 4.0), 0.3f);

    g.setColour (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, pressed ? 0.6f : 0.5f));
    if (auto* fonts = SharedFonts::get())
        g.setFont (fonts->bodyFont (static_cast<float> (h - 5)));
    g.drawText ("  " + text, getLocalBounds().reduced (10, 0), juce::Justification::centredLeft, true);
}
