/*
 * Holds one choice as an index and keeps the button's text and the marked row in step with it. A
 * click on a row arrives through itemSelected and is reported, while select makes the same change
 * silently. The list's place is derived from the button's, so it is worked out again at each
 * button click and each change of parent.
 */
#include "QMPopupList.h"

#include "PopupOverlay.h"

void QMPopupList::setup (std::vector<juce::String> newNames, int newCount, int newSelected, int newPopupId,
                         Delegate* newDelegate, float newWidth)
{
    jassert (juce::isPositiveAndNotGreaterThan (newCount, static_cast<int> (newNames.size())));
    newCount = juce::jlimit (0, static_cast<int> (newNames.size()), newCount);

    width = newWidth;
    button.setListener (this);
    // Passes a copy, so the names can still be moved into this popup below.
    list.setItems (newNames, newCount, newSelected, newPopupId, this);
    list.setRowOffset (0.0f);

    delegate = newDelegate;
    popupId = newPopupId;
    names = std::move (newNames);
    selected = newSelected;
    count = newCount;

    button.setText (nameAt (selected));
    list.select (selected);
    addAndMakeVisible (list);
}

void QMPopupList::select (int index)
{
    selected = index;
    button.setText (nameAt (index));
    list.select (index);
}

juce::String QMPopupList::nameAt (int index) const
{
    return juce::isPositiveAndBelow (index, count) ? names[static_cast<size_t> (index)] : juce::String();
}

void QMPopupList::buttonClicked (juce::Button*)
{
    if (delegate != nullptr)
        delegate->openRequested (popupId);
    resized();
}

void QMPopupList::itemSelected (int listId, int index)
{
    // The list has already marked the row; index and text follow before the report, so the
    // receiver finds the new choice in place.
    selected = index;
    button.setText (nameAt (index));
    if (delegate != nullptr)
        delegate->itemSelected (listId, index);
}

void QMPopupList::mouseDown (const juce::MouseEvent&)
{
    // A press outside the list closes the popup and does nothing else.
    PopupOverlay::close (*this);
}

void QMPopupList::paint (juce::Graphics& g)
{
    PopupOverlay::paintBackdrop (g, list.getBounds());
}

void QMPopupList::resized()
{
    // The list opens upward, its bottom 4 pixels above the button, indented 20 pixels from its left edge.
    const auto origin = PopupOverlay::buttonPosition (*this, button);
    const int x = origin.getX() + 20;
    // With the button at y 300 and 5 names, the top is 300 - 100 - 4 = 196 and the bottom 296.
    const int y = origin.getY() - slotHeight * count - 4;
    list.setBounds (x, y, static_cast<int> (width), slotHeight * count);
}

void QMPopupList::parentHierarchyChanged()
{
    resized();
}
