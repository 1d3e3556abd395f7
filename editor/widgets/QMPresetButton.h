#pragma once

#include "QMPresetButtonDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A small text button showing the current choice behind an arrow, over a faint gradient. Only a
    press in its left 100 pixels counts; a release inside after it reports a click to the listener.
    The pointer's arrival and departure go to the delegate; the look does not follow the hover. */
class QMPresetButton : public juce::Component
{
public:
    /** Only presses left of this x, in the button's coordinates, count, whatever its width. */
    static constexpr int pressableWidth = 100;

    QMPresetButton();
    ~QMPresetButton() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void setText (juce::String newText);
    const juce::String& getText() const noexcept { return text; }

    void setListener (juce::Button::Listener* newListener) noexcept { listener = newListener; }
    void setID (int newId) noexcept { id = newId; }
    int getID() const noexcept { return id; }
    void setDelegate (QMPresetButtonDelegate* newDelegate) noexcept { delegate = newDelegate; }

    bool isPressed() const noexcept { return pressed; }

private:
    bool pressed = false;
    juce::Image background;
    juce::Image arrow;
    juce::String text;
    juce::Button::Listener* listener = nullptr;
    int id = 0;
    QMPresetButtonDelegate* delegate = nullptr;

    JUCE_DECLARE_NON_COPYABLE (QMPresetButton)
};
