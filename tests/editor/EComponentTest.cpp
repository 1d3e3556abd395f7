/*
 * Checks the base behaviour of EComponent (value, id, repaints and enablement) and the default
 * answers of QMUICallback. A RepaintCounter attached to the widget tells whether a change asked
 * for a repaint, and CountingWidget counts the enablement notifications.
 */
#include "ComponentTestSupport.h"
#include "EComponent.h"
#include "QMUICallback.h"

#include <gtest/gtest.h>

using editor_test::RepaintCounter;

namespace
{
    // JUCE calls enablementChanged when the enabled state really changes, so the count tells a
    // change from a repeated request.
    struct CountingWidget : EComponent
    {
        void enablementChanged() override { ++enablementChanges; }
        int enablementChanges = 0;
    };
}

TEST (EComponent, StartsWithValueZeroNoIdAndNoCallback)
{
    CountingWidget widget;
    EXPECT_EQ (widget.getValue(), 0.0f);
    EXPECT_EQ (widget.getID(), -1);
}

TEST (EComponent, SetValueRepaintsOnlyWhenAsked)
{
    CountingWidget widget;
    widget.setSize (20, 20);
    RepaintCounter repaints (widget);

    widget.setValue (0.3f, false);
    EXPECT_EQ (widget.getValue(), 0.3f);
    EXPECT_EQ (repaints.count(), 0);

    // The value is already 0.3, yet this call asks for a repaint: the default argument decides,
    // not whether the value differs.
    widget.setValue (0.3f);
    EXPECT_EQ (repaints.count(), 1);
}

TEST (EComponent, KeepsTheValueItIsGivenUnclamped)
{
    CountingWidget widget;
    widget.setValue (1.5f);
    EXPECT_EQ (widget.getValue(), 1.5f);
    widget.setValue (-0.25f);
    EXPECT_EQ (widget.getValue(), -0.25f);
}

TEST (EComponent, HostValueIgnoresTheParameterIndexAndRepaints)
{
    CountingWidget widget;
    widget.setSize (20, 20);
    // The id 12 differs from the index 7 given below and from the 3 given to getDisplayValue, so
    // the test passes only if neither index has to match the id.
    widget.setID (12);
    RepaintCounter repaints (widget);

    widget.setValueFromHost (7, 0.5f);

    EXPECT_EQ (widget.getValue(), 0.5f);
    EXPECT_EQ (widget.getDisplayValue (3), 0.5f);
    EXPECT_EQ (widget.getID(), 12);
    EXPECT_EQ (repaints.count(), 1);
}

TEST (EComponent, DisablingTwiceChangesTheEnablementOnce)
{
    CountingWidget widget;
    widget.setDisabled (true);
    widget.setDisabled (true);
    EXPECT_FALSE (widget.isEnabled());
    EXPECT_EQ (widget.enablementChanges, 1);

    widget.setDisabled (false);
    EXPECT_TRUE (widget.isEnabled());
    EXPECT_EQ (widget.enablementChanges, 2);
}

TEST (QMUICallback, DefaultNameIsParFollowedByTheSignedId)
{
    QMUICallback callback;
    EXPECT_EQ (callback.getParameterName (-1), "PAR-1");
    EXPECT_EQ (callback.getParameterName (0), "PAR0");
    EXPECT_EQ (callback.getParameterName (12), "PAR12");
    EXPECT_EQ (callback.getDefaultValue (5), 0.0f);
}
