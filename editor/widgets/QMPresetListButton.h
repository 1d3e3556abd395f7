#pragma once

#include "QMPresetListButtonDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One row of a preset list: plain text, no background. A click on a row that is not selected is
    reported to the list; a click on the selected row does nothing.

    The click report is the row's last action: the receiver may rebuild the list and so delete the
    row, which therefore finishes all work on itself before it reports. */
class QMPresetListButton : public juce::Component
{
public:
    QMPresetListButton() = default;
    ~QMPresetListButton() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Called once by the list on a new row: clears hover, selection and press. */
    void setup (QMPresetListButtonDelegate* newDelegate, juce::String newName, int newIndex);

    /** Marks or unmarks the row as the list's selected one and repaints it. */
    void setSelected (bool shouldBeSelected);

    bool isHovered() const noexcept { return hovered; }
    bool isSelected() const noexcept { return selected; }
    bool isPressed() const noexcept { return pressed; }
    const juce::String& getName() const noexcept { return name; }
    int getIndex() const noexcept { return index; }

    /** Alpha of the text: a hovered row at rest is drawn fainter than one the pointer is not over. */
    float getTextAlpha() const noexcept;

private:
    bool hovered = false;
    bool selected = false;
    bool pressed = false;
    juce::String name;
    int index = 0;
    QMPresetListButtonDelegate* delegate = nullptr;

    JUCE_DECLARE_NON_COPYABLE (QMPresetListButton)
};
