#pragma once

/** Receiver of a preset list's reports, each tagged with the list's id. The hover reports carry
    no row: their receivers tell lists apart by the id alone. */
class PresetListDelegate
{
public:
    virtual ~PresetListDelegate() = default;

    /** The user chose a row that was not selected; the list has already marked it. */
    virtual void itemSelected (int listId, int index) = 0;
    /** The pointer entered a row or the part of the list that no row covers. */
    virtual void itemEntered (int /*listId*/) {}
    /** The pointer left a row or the part of the list that no row covers. */
    virtual void itemExited (int /*listId*/) {}
};
