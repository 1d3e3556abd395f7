#pragma once

class EComponent;

/** What a plate reports to its owner: clicks on its on/off switch, each wrapped in a gesture, and
    the hover over it. */
class QMPlateDelegate
{
public:
    virtual ~QMPlateDelegate() = default;

    /** The plate's on/off switch was clicked; on is true when its new value is at least 0.5 (for a
        stage's bypass switch: the stage is bypassed). */
    virtual void plateSwitchChanged (EComponent* widget, int id, bool on) = 0;

    /** The pointer entered or left the plate's switch. */
    virtual void mouseEntered (EComponent* widget, int id);
    virtual void mouseExited (EComponent* widget, int id);

    /** A press on the plate's switch began or ended; its click's change comes in between. */
    virtual void beginGesture (EComponent* widget, int id);
    virtual void endGesture (EComponent* widget, int id);
};

inline void QMPlateDelegate::mouseEntered (EComponent*, int) {}
inline void QMPlateDelegate::mouseExited (EComponent*, int) {}
inline void QMPlateDelegate::beginGesture (EComponent*, int) {}
inline void QMPlateDelegate::endGesture (EComponent*, int) {}
