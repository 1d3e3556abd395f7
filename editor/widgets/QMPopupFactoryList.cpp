/*
 * Tracks two positions in one catalogue: the category being browsed and the current pair of
 * category and preset. A click in the category column moves only the first and refills the preset
 * column; a click in the preset column makes the browsed category and that row the current pair
 * and reports it. Both columns report through itemSelected, told apart by list id. Each of these
 * changes ends in resized, because the preset column's place and height follow the shown category.
 */
#include "QMPopupFactoryList.h"

#include "PopupOverlay.h"

void QMPopupFactoryList::setup (std::vector<juce::String> newCategories, std::vector<std::vector<juce::String>> newPresets,
                                Delegate* newDelegate, float newCategoryWidth, float newPresetWidth)
{
    // One preset vector per category; a category without one simply has no presets.
    jassert (newPresets.size() == newCategories.size());
    newPresets.resize (newCategories.size());

    modified = false;
    categoryWidth = newCategoryWidth;
    presetWidth = newPresetWidth;
    categories = std::move (newCategories);
    presets = std::move (newPresets);

    shownCategory = 0;
    selectedPreset = 0;
    selectedCategory = 0;

    button.setListener (this);

    // setItems appends to the rows already there, so setup relies on both lists still being empty.
    categoryList.setItems (categories, numCategories(), 0, categoryListId, this);
    categoryList.setRowOffset (0.0f);
    auto firstPresets = presetsOf (0);
    // Counted in a statement of its own: within one call, the move could empty the vector before
    // its size is read.
    const int firstCount = static_cast<int> (firstPresets.size());
    presetList.setItems (std::move (firstPresets), firstCount, 0, presetListId, this);
    presetList.setRowOffset (0.0f);

    delegate = newDelegate;
    // With an empty catalogue select turns this pair into -1, -1.
    select (0, 0);

    addAndMakeVisible (categoryList);
    addAndMakeVisible (presetList);
}

int QMPopupFactoryList::numPresets (int category) const noexcept
{
    return isCategory (category) ? static_cast<int> (presets[static_cast<size_t> (category)].size()) : 0;
}

std::vector<juce::String> QMPopupFactoryList::presetsOf (int category) const
{
    return isCategory (category) ? presets[static_cast<size_t> (category)] : std::vector<juce::String>();
}

juce::String QMPopupFactoryList::presetName (int category, int preset) const
{
    if (! juce::isPositiveAndBelow (preset, numPresets (category)))
        return {};
    return presets[static_cast<size_t> (category)][static_cast<size_t> (preset)];
}

void QMPopupFactoryList::select (int category, int preset)
{
    // A pair outside the catalogue is held as -1, which marks no row and names nothing.
    if (! isCategory (category))
        category = -1;
    // Tested against the category as corrected above, so an unknown category also drops its
    // preset. With 5 categories of 4 presets, (7, 2) becomes (-1, -1) and (1, 9) becomes (1, -1).
    if (! juce::isPositiveAndBelow (preset, numPresets (category)))
        preset = -1;

    selectedCategory = category;
    shownCategory = category;
    selectedPreset = preset;
    button.setText (presetName (category, preset));
    categoryList.select (category);
    presetList.replaceItems (presetsOf (category), preset);
    modified = false;
    resized();
}

void QMPopupFactoryList::markModified()
{
    // Cheap to call on every change: only the first after a select or pick touches the button.
    if (modified)
        return;
    modified = true;
    button.setText ("* " + presetName (selectedCategory, selectedPreset));
    resized();
}

// The argument is null when the call comes from a QMPresetButton, so it must not be dereferenced.
void QMPopupFactoryList::buttonClicked (juce::Button*)
{
    if (delegate != nullptr)
        delegate->openRequested();
    resized();
}

void QMPopupFactoryList::itemSelected (int listId, int index)
{
    if (listId == categoryListId)
    {
        if (! isCategory (index))
            return;
        shownCategory = index;
        // The mark returns when the user browses back: with (2, 3) current, category 0 shows no
        // marked row and category 2 marks row 3 again.
        presetList.replaceItems (presetsOf (index), index == selectedCategory ? selectedPreset : -1);
        resized();
    }
    else if (listId == presetListId)
    {
        if (! juce::isPositiveAndBelow (index, numPresets (shownCategory)))
            return;
        selectedPreset = index;
        modified = false;
        selectedCategory = shownCategory;
        if (delegate != nullptr)
            delegate->presetSelected (shownCategory, index);
        // Read from the members, so a select made by the receiver during the report decides the
        // name.
        button.setText (presetName (selectedCategory, selectedPreset));
        resized();
    }
}

void QMPopupFactoryList::mouseDown (const juce::MouseEvent&)
{
    // A press outside both columns closes the browser and does nothing else.
    PopupOverlay::close (*this);
}

void QMPopupFactoryList::paint (juce::Graphics& g)
{
    // Drawn here, beneath the child lists, because the lists paint nothing themselves.
    PopupOverlay::paintBackdrop (g, categoryList.getBounds());
    PopupOverlay::paintBackdrop (g, presetList.getBounds());
}

void QMPopupFactoryList::resized()
{
    const auto origin = PopupOverlay::buttonPosition (*this, button);
    const int x = origin.getX();
    // The category column ends level with the button's bottom edge: a 20 pixel high button at y
    // 500 and 6 categories give 500 + 20 - 120 = 400.
    const int y = origin.getY() + button.getHeight() - slotHeight * numCategories();
    categoryList.setBounds (x, y, static_cast<int> (categoryWidth), slotHeight * numCategories());

    // Short columns get one slot more; an unknown shown category (none selected) takes the first slot.
    int presetHeight = slotHeight * numPresets (shownCategory);
    // Two presets give 40 + 20 = 60 pixels, the same as three; an empty column still gets 20.
    if (presetHeight <= 2 * slotHeight)
        presetHeight += slotHeight;
    const int slot = isCategory (shownCategory) ? shownCategory : 0;
    // The column starts level with the shown category's slot and leaves a one pixel gap: x 100 and
    // width 120 put it at 221.
    presetList.setBounds (static_cast<int> (static_cast<float> (x) + categoryWidth + 1.0f), y + slotHeight * slot,
                          static_cast<int> (presetWidth), presetHeight);
}

void QMPopupFactoryList::parentHierarchyChanged()
{
    resized();
}
