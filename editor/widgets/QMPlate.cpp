/*
 * Arranges the owner's widgets in rows of equal height and forwards the switch's events to the
 * delegate. The rows are made in setup, so it has to run before addToRow, which turns away an
 * index without a row. Adding a widget does not place it: bounds are given in resized, so the
 * widgets are added before the plate gets its size. The plate holds plain pointers, and the
 * widgets have to outlive their use here.
 */
#include "QMPlate.h"

#include "SharedFonts.h"

#include <algorithm>

namespace
{
    constexpr int margin = 17;
    constexpr float rowGap = 8.0f;
}

QMPlate::~QMPlate()
{
    // The widgets in the rows and the title component belong to the owner.
    rows.clear();
}

void QMPlate::setup (juce::Component* newTitleComponent, int numRows)
{
    titleAtBottom = false;
    titleComponent = newTitleComponent;
    if (titleComponent != nullptr)
        addAndMakeVisible (titleComponent);
    // Rows are appended, so a second call would add to those already there.
    for (int i = 0; i < numRows; ++i)
        rows.emplace_back();
    title = {};
}

void QMPlate::addOnOffSwitch (int controlId)
{
    // The plate passes itself in, which brings the switch's reports to the handlers at the end.
    onOffSwitch.setup ("onoff", "onoff", controlId, this);
    onOffSwitch.baseAlpha = 1.0f;
    onOffSwitch.dimWhenOff = true;
    onOffSwitch.invert = true;
    addAndMakeVisible (onOffSwitch);
}

void QMPlate::setTitle (const juce::String& newTitle)
{
    title = newTitle;
}

void QMPlate::addToRow (juce::Component* component, int row)
{
    if (row < 0 || row >= static_cast<int> (rows.size()))
    {
        jassertfalse; // the owner asks for rows in setup
        return;
    }

    // A null component is stored too: it counts in the row's division and leaves its cell empty.
    rows[static_cast<size_t> (row)].push_back (component);
    if (component != nullptr)
        addAndMakeVisible (component);
}

void QMPlate::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.fillAll (juce::Colours::white.withAlpha (0.07f));

    g.setColour (juce::Colours::white);
    g.setOpacity (opacity);
    if (auto* fonts = SharedFonts::get())
    {
        g.setFont (fonts->bodyFont (titleAtBottom ? 14.0f : 16.0f));
        // The text strip is 20 high, at the top or starting 30 above the bottom; resized puts the
        // title component at the opposite end.
        const juce::Rectangle<int> titleArea (0, titleAtBottom ? h - 30 : 0, w, 20);
        g.drawText (title, titleArea, juce::Justification::centred, true);
    }

    if (leftSeparator)
    {
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawVerticalLine (0, static_cast<float> (h * 0.2), static_cast<float> (h - h * 0.2));
    }
}

void QMPlate::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    const auto innerWidth = static_cast<float> (std::max (0, w - 2 * margin));
    const auto innerHeight = static_cast<float> (std::max (0, h - 2 * margin));
    const auto numRows = static_cast<int> (rows.size());
    // At height 150 the inner height is 116, so two rows get 54 each and start at y 17 and 79.
    const float rowHeight = numRows > 0 ? (innerHeight - static_cast<float> (numRows - 1) * rowGap) / static_cast<float> (numRows)
                                        : innerHeight;

    for (int i = 0; i < numRows; ++i)
    {
        const auto& row = rows[static_cast<size_t> (i)];
        const auto count = static_cast<int> (row.size());
        if (count == 0)
            continue;

        // The integer division leaves any remainder of the inner width empty at the right.
        const int itemWidth = static_cast<int> (innerWidth) / count;
        const auto y = static_cast<int> (static_cast<float> (i) * rowHeight + static_cast<float> (i) * rowGap + margin);
        // Items are 5 taller than their row and reach into the gap of 8, which still keeps them
        // off the next row.
        const int itemHeight = std::max (0, static_cast<int> (rowHeight + 5.0f));
        for (int j = 0; j < count; ++j)
            if (auto* item = row[static_cast<size_t> (j)])
                item->setBounds (j * itemWidth + margin, y, itemWidth, itemHeight);
    }

    // The switch is made visible by addOnOffSwitch; a plate without one skips this.
    if (onOffSwitch.isVisible())
        onOffSwitch.setBounds (4, 0, 20, 20);

    if (titleComponent != nullptr)
    {
        if (titleAtBottom)
            titleComponent->setBounds (0, margin, w, std::max (0, static_cast<int> (rowHeight)));
        else
            titleComponent->setBounds (0, h - 17, w, 17);
    }
}

void QMPlate::valueChanged (EComponent* widget, int id, float newValue)
{
    // The switch's float becomes a bool here, with 0.5 already counting as on. Unlike the handlers
    // below, this one passes on negative ids as well.
    if (delegate != nullptr)
        delegate->plateSwitchChanged (widget, id, newValue >= 0.5f);
}

void QMPlate::mouseEntered (EComponent* widget, int id)
{
    if (id >= 0 && delegate != nullptr)
        delegate->mouseEntered (widget, id);
}

void QMPlate::mouseExited (EComponent* widget, int id)
{
    if (id >= 0 && delegate != nullptr)
        delegate->mouseExited (widget, id);
}

void QMPlate::beginGesture (EComponent* widget, int id)
{
    if (id >= 0 && delegate != nullptr)
        delegate->beginGesture (widget, id);
}

void QMPlate::endGesture (EComponent* widget, int id)
{
    if (id >= 0 && delegate != nullptr)
        delegate->endGesture (widget, id);
}
