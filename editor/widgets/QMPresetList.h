#pragma once

#include "PresetListDelegate.h"
#include "QMPresetListButton.h"
#include "QMPresetListButtonDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A vertical list of 18-pixel text rows with at most one selected row, centred in the list and
    moved up by the row offset. It draws nothing itself; rows beyond its edges are clipped.
    Reports go to its PresetListDelegate, tagged with the list id. */
class QMPresetList : public juce::Component,
                     public QMPresetListButtonDelegate
{
public:
    static constexpr int rowHeight = 18;

    QMPresetList() = default;
    ~QMPresetList() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;

    void rowClicked (int index) override;
    void rowEntered (int index) override;
    void rowExited (int index) override;

    /** Fills the list once: count rows from the first count names, row selected marked (an index
        outside 0..count-1 marks none). The rows get their bounds at the next resized. */
    void setItems (std::vector<juce::String> newNames, int newCount, int newSelected, int newListId,
                   PresetListDelegate* newDelegate);

    /** Rebuilds the rows from new names, with the list id 1 (the browser's preset column is the
        only list that is ever rebuilt), and lays them out. */
    void replaceItems (std::vector<juce::String> newNames, int newSelected);

    /** Dims the list and its rows to alpha 0.4 and disables it, or undoes that. */
    void setDisabled (bool shouldBeDisabled);

    /** Marks row index as selected (an index outside 0..count-1 marks none); reports nothing. */
    void select (int index);

    void setRowOffset (float newOffset) noexcept { rowOffset = newOffset; }
    float getRowOffset() const noexcept { return rowOffset; }
    int getListId() const noexcept { return listId; }
    int getCount() const noexcept { return count; }
    int getSelected() const noexcept { return selected; }
    bool isDisabled() const noexcept { return disabled; }
    int getNumRows() const noexcept { return static_cast<int> (rows.size()); }
    /** Row i in display order, or none outside 0..rows-1. */
    QMPresetListButton* getRow (int i) const noexcept;

private:
    std::vector<std::unique_ptr<QMPresetListButton>> rows;
    PresetListDelegate* delegate = nullptr;
    int listId = 0;
    int count = 0;
    std::vector<juce::String> names;
    int selected = -1;
    bool disabled = false;
    float rowOffset = 10.0f;

    JUCE_DECLARE_NON_COPYABLE (QMPresetList)
};
