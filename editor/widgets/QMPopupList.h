#pragma once

#include "PresetListDelegate.h"
#include "QMPresetButton.h"
#include "QMPresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A stage preset chooser: a preset button, shown by the owner wherever it likes, and a transparent
    overlay as large as the editor that, once the owner has added it on top, shows the drop-down
    list just above the button on a dark backdrop. A pick keeps it open; a press anywhere outside
    the list closes it by removing it from its parent, and reaches nothing else. */
class QMPopupList : public juce::Component,
                    public juce::Button::Listener,
                    public PresetListDelegate
{
public:
    /** Receiver of the popup's reports (the editor), tagged with the popup id. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        /** The user picked a name; the popup already shows it. */
        virtual void itemSelected (int popupId, int index) = 0;
        /** The user clicked the popup's button: the receiver opens the popup. */
        virtual void openRequested (int popupId) = 0;
    };

    static constexpr int slotHeight = 20;

    QMPopupList() = default;
    ~QMPopupList() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** Opening (the owner adds the overlay) places the lists in the overlay's coordinates. */
    void parentHierarchyChanged() override;

    void buttonClicked (juce::Button*) override;

    void itemSelected (int listId, int index) override;

    /** Fills the popup once; it stays closed. An index selected outside 0..count-1 shows no name
        and marks no row. */
    void setup (std::vector<juce::String> newNames, int newCount, int newSelected, int newPopupId,
                Delegate* newDelegate, float newWidth);

    /** Shows a choice made elsewhere (a state restore) without reporting it; an index outside
        0..count-1 shows no name and marks no row. */
    void select (int index);

    QMPresetButton& getButton() noexcept { return button; }
    QMPresetList& getList() noexcept { return list; }
    int getSelected() const noexcept { return selected; }
    int getPopupId() const noexcept { return popupId; }

private:
    /** The name of choice index, or empty outside 0..count-1. */
    juce::String nameAt (int index) const;

    float width = 0.0f;
    QMPresetButton button;
    Delegate* delegate = nullptr;
    int popupId = 0;
    QMPresetList list;
    int count = 0;
    std::vector<juce::String> names;
    int selected = -1;

    JUCE_DECLARE_NON_COPYABLE (QMPopupList)
};
