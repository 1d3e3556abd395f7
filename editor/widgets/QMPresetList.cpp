/*
 * Owns one row component per shown name and keeps at most one marked. A row's click is marked here
 * first and then reported under the list's id. Hover over a row and over the list itself give the
 * same reports, so the receiver learns which list is meant but not which row. setItems only adds
 * rows; replaceItems drops the old ones before it calls setItems.
 */
#include "QMPresetList.h"

QMPresetList::~QMPresetList() = default;

void QMPresetList::setItems (std::vector<juce::String> newNames, int newCount, int newSelected, int newListId,
                             PresetListDelegate* newDelegate)
{
    // Every caller passes as many names as rows; a larger count never makes rows without a name.
    jassert (juce::isPositiveAndNotGreaterThan (newCount, static_cast<int> (newNames.size())));
    newCount = juce::jlimit (0, static_cast<int> (newNames.size()), newCount);

    delegate = newDelegate;
    listId = newListId;
    names = std::move (newNames);
    selected = newSelected;
    count = newCount;

    // Expects no rows yet: select uses count to index rows, so row i must be the one for name i.
    for (int i = 0; i < count; ++i)
    {
        auto row = std::make_unique<QMPresetListButton>();
        row->setup (this, names[static_cast<size_t> (i)], i);
        // Must follow the row's setup, which clears the selection.
        if (i == selected)
            row->setSelected (true);
        addAndMakeVisible (*row);
        // Only the pointer moves; the row stays at its address, so the child registered above
        // remains valid.
        rows.push_back (std::move (row));
    }
}

void QMPresetList::replaceItems (std::vector<juce::String> newNames, int newSelected)
{
    for (auto& row : rows)
        removeChildComponent (row.get());
    rows.clear();

    const int newCount = static_cast<int> (newNames.size());
    setItems (std::move (newNames), newCount, newSelected, 1, delegate);
    // Called directly because the new rows have no bounds yet and the list's own size may not
    // change.
    resized();
    repaint();
}

void QMPresetList::setDisabled (bool shouldBeDisabled)
{
    disabled = shouldBeDisabled;
    setEnabled (! shouldBeDisabled);
    setAlpha (shouldBeDisabled ? 0.4f : 1.0f);
}

void QMPresetList::select (int index)
{
    selected = index;
    // Visits every row, so the old mark goes as the new one is set, and -1 clears them all.
    for (int i = 0; i < count; ++i)
        rows[static_cast<size_t> (i)]->setSelected (i == index);
}

QMPresetListButton* QMPresetList::getRow (int i) const noexcept
{
    return juce::isPositiveAndBelow (i, getNumRows()) ? rows[static_cast<size_t> (i)].get() : nullptr;
}

void QMPresetList::rowClicked (int index)
{
    select (index);
    // The receiver may rebuild this list (the browser's preset column): nothing follows the report.
    if (delegate != nullptr)
        delegate->itemSelected (listId, index);
}

void QMPresetList::rowEntered (int)
{
    if (delegate != nullptr)
        delegate->itemEntered (listId);
}

void QMPresetList::rowExited (int)
{
    if (delegate != nullptr)
        delegate->itemExited (listId);
}

void QMPresetList::mouseEnter (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->itemEntered (listId);
}

void QMPresetList::mouseExit (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->itemExited (listId);
}

void QMPresetList::resized()
{
    if (rows.empty())
        return;

    const auto numRows = static_cast<float> (rows.size());
    // Three rows in 60 pixels start at 30 - 27 = 3, which gives 3, 21 and 39 with no offset. Five
    // rows start at -15, so with no offset they overhang top and bottom equally.
    const auto base = static_cast<float> (getHeight() * 0.5 - static_cast<double> (numRows * rowHeight) * 0.5);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto y = static_cast<float> (i) * rowHeight + base - rowOffset;
        rows[i]->setBounds (0, static_cast<int> (y), getWidth(), rowHeight);
    }
}
