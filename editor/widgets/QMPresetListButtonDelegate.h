#pragma once

/** Receiver of a preset list row's reports: the list that holds the row. */
class QMPresetListButtonDelegate
{
public:
    virtual ~QMPresetListButtonDelegate() = default;

    /** A click on a row that was not selected. The call may delete the row that makes it. */
    virtual void rowClicked (int index) = 0;
    /** The pointer entered a row. */
    virtual void rowEntered (int /*index*/) {}
    /** The pointer left a row. */
    virtual void rowExited (int /*index*/) {}
};
