#pragma once

#include "PresetListDelegate.h"
#include "QMPresetButton.h"
#include "QMPresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The global preset browser: a preset button showing the current preset (with "* " in front once
    the user has changed anything since it was chosen), and an overlay as large as the editor that,
    once the owner has added it on top, shows the categories in a left column and the presets of
    one category in a right column above the button. Browsing categories changes neither the
    button nor the current preset; a pick keeps the browser open; a press outside both columns
    closes it. The catalogue comes in as data at setup. */
class QMPopupFactoryList : public juce::Component,
                           public juce::Button::Listener,
                           public PresetListDelegate
{
public:
    /** Receiver of the browser's reports (the editor). */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        /** The user picked a preset; the browser already shows it. */
        virtual void presetSelected (int category, int index) = 0;
        /** The user clicked the browser's button: the receiver opens the browser. */
        virtual void openRequested() = 0;
    };

    static constexpr int categoryListId = 0;
    static constexpr int presetListId = 1;
    static constexpr int slotHeight = 20;

    QMPopupFactoryList() = default;
    ~QMPopupFactoryList() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** Opening (the owner adds the overlay) places the lists in the overlay's coordinates. */
    void parentHierarchyChanged() override;

    void buttonClicked (juce::Button*) override;

    void itemSelected (int listId, int index) override;

    /** Fills the browser once, one preset name vector per category, and shows the first preset of
        the first category. */
    void setup (std::vector<juce::String> newCategories, std::vector<std::vector<juce::String>> newPresets,
                Delegate* newDelegate, float newCategoryWidth, float newPresetWidth);

    /** Makes (category, preset) the current preset without reporting it and shows its plain name.
        A pair outside the catalogue (whatever a host state held) selects nothing: no row is
        marked, the button shows no name, and the preset column stays empty for an unknown
        category. */
    void select (int category, int preset);

    /** Shows "* " before the current preset's name, once, until the next select or pick. */
    void markModified();

    QMPresetButton& getButton() noexcept { return button; }
    QMPresetList& getCategoryList() noexcept { return categoryList; }
    QMPresetList& getPresetList() noexcept { return presetList; }
    bool isModified() const noexcept { return modified; }
    int getShownCategory() const noexcept { return shownCategory; }
    int getSelectedCategory() const noexcept { return selectedCategory; }
    int getSelectedPreset() const noexcept { return selectedPreset; }

private:
    int numCategories() const noexcept { return static_cast<int> (categories.size()); }
    bool isCategory (int category) const noexcept { return juce::isPositiveAndBelow (category, numCategories()); }
    /** The number of presets of a category, 0 for an unknown one. */
    int numPresets (int category) const noexcept;
    /** The presets of a category, none for an unknown one. */
    std::vector<juce::String> presetsOf (int category) const;
    /** The name of a preset, empty for a pair outside the catalogue. */
    juce::String presetName (int category, int preset) const;

    bool modified = false;
    float categoryWidth = 0.0f;
    float presetWidth = 0.0f;
    QMPresetButton button;
    Delegate* delegate = nullptr;
    std::vector<std::vector<juce::String>> presets;
    std::vector<juce::String> categories;
    QMPresetList categoryList;
    QMPresetList presetList;
    int shownCategory = 0;
    int selectedPreset = 0;
    int selectedCategory = 0;

    JUCE_DECLARE_NON_COPYABLE (QMPopupFactoryList)
};
