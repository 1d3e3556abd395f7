#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The help and information strip at the top left of the editor: the product logo and the faint
    maker's logo stacked in the left half, a title line and a multi-line text in the right half.
    At rest it shows the defaults its owner gave it; the owner writes a control's help into it
    while the pointer is over that control and, through countdown, brings the defaults back
    shortly after the pointer has left. It takes no input and reports nothing. */
class QMHeader : public juce::Component
{
public:
    ~QMHeader() override = default;

    /** Called once before the header is shown: stores and shows the defaults, loads the logos,
        styles the labels with the shared fonts. */
    void setup (juce::String title, juce::String text);
    /** Shows a title; cancels a pending return to the defaults. */
    void setTitle (juce::String title);
    /** Shows a text; cancels a pending return to the defaults. */
    void setText (juce::String text);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Open to the owner: its timer counts countdown down and, when it reaches 0, shows the defaults.
    juce::String defaultTitle;
    juce::String defaultText;
    /** Timer ticks left until the defaults come back; 0 means none pending. */
    int countdown = 0;

    juce::ImageComponent productLogo;
    juce::ImageComponent makerLogo;
    juce::Label titleLabel;
    juce::Label textLabel;
};
