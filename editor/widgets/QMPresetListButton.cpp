/*
 * Turns mouse events into flags, which paint reads only as a text alpha, and into reports carrying
 * the row's index. A clicked row does not mark itself: the list answers the report by calling
 * setSelected on its rows, so the old mark and the new one change together.
 */
#include "QMPresetListButton.h"

#include "SharedFonts.h"

void QMPresetListButton::setup (QMPresetListButtonDelegate* newDelegate, juce::String newName, int newIndex)
{
    hovered = false;
    selected = false;
    pressed = false;
    delegate = newDelegate;
    name = std::move (newName);
    index = newIndex;
}

void QMPresetListButton::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    repaint();
}

void QMPresetListButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    if (delegate != nullptr)
        delegate->rowEntered (index);
    repaint();
}

void QMPresetListButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    if (delegate != nullptr)
        delegate->rowExited (index);
    repaint();
}

void QMPresetListButton::mouseDown (const juce::MouseEvent&)
{
    // No press is shown on the selected row, since its click would report nothing.
    if (selected)
        return;
    pressed = true;
    repaint();
}

void QMPresetListButton::mouseUp (const juce::MouseEvent& event)
{
    if (selected)
        return;
    pressed = false;
    repaint();

    // A release outside the row drops the press without a report.
    const auto releasedInside = getLocalBounds().contains (event.getPosition());
    // Copies, since the report may delete this row: nothing of it is touched from here on.
    auto* const receiver = delegate;
    const int clickedIndex = index;
    if (releasedInside && receiver != nullptr)
        receiver->rowClicked (clickedIndex);
}

float QMPresetListButton::getTextAlpha() const noexcept
{
    // The order decides when flags overlap: a pressed row is usually hovered too and gets 0.95,
    // and a selected row under the pointer keeps 0.9.
    if (pressed)
        return 0.95f;
    if (selected)
        return 0.9f;
    if (hovered)
        return 0.25f;
    return 0.4f;
}

void QMPresetListButton::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, getTextAlpha()));
    // An 18 pixel row gets a font height of 13; without shared fonts the context's current font is
    // used.
    if (auto* fonts = SharedFonts::get())
        g.setFont (fonts->bodyFont (static_cast<float> (getHeight() - 5)));
    g.drawText (name, getLocalBounds(), juce::Justification::centred, true);
}
