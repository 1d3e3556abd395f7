#pragma once

/** Receiver of a preset button's hover reports (the editor, which shows help texts). */
class QMPresetButtonDelegate
{
public:
    virtual ~QMPresetButtonDelegate() = default;

    virtual void presetButtonEntered (int id) = 0;
    virtual void presetButtonExited (int id) = 0;
};
