#pragma once

#include "QMPlateDelegate.h"
#include "QMSwitchImage.h"
#include "QMUICallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The titled panel that groups one stage's controls: a faint rectangle with a title, an optional
    separator on its left edge, an optional on/off switch in its top left corner, an optional title
    component (the stage's preset chooser) and rows of widgets laid out evenly. It reports its
    switch to its delegate, each click inside the press's gesture; the widgets in its rows report
    to their own callbacks. */
class QMPlate : public juce::Component,
                public QMUICallback
{
public:
    QMPlate() = default;
    ~QMPlate() override;

    /** Called once by the owner: the title component (may be none, not owned) and the number of rows. */
    void setup (juce::Component* newTitleComponent, int numRows);
    /** Shows the on/off switch, bright while its value is 0 and dimmed while it is 1. */
    void addOnOffSwitch (int controlId);
    void setTitle (const juce::String& newTitle);
    /** Appends a widget (not owned) to an existing row and makes it a visible child. */
    void addToRow (juce::Component* component, int row);

    void paint (juce::Graphics& g) override;
    void resized() override;

    void valueChanged (EComponent* widget, int id, float newValue) override;
    void mouseEntered (EComponent* widget, int id) override;
    void mouseExited (EComponent* widget, int id) override;
    void beginGesture (EComponent* widget, int id) override;
    void endGesture (EComponent* widget, int id) override;

    /** Alpha of the title text. */
    float opacity = 0.75f;
    juce::Component* titleComponent = nullptr;
    /** Title text at the bottom, the title component over the rows. */
    bool titleAtBottom = false;
    QMPlateDelegate* delegate = nullptr;
    juce::String title;
    bool leftSeparator = false;
    std::vector<std::vector<juce::Component*>> rows;
    QMSwitchImage onOffSwitch;
};
