#pragma once

#include <optional>

/** The scale factor of the main display, which picks the density of the widget pictures: 1 on a
    normal display, the density factor (1.25, 1.5, 2) on a high-density one. */
class DisplayScale
{
public:
    /** Read anew at every call, never stored: the desktop's main display, or 1 when the desktop
        knows no display (as without a window system), unless an Override is in force. */
    static float ofMainDisplay();

    /** While it lives, ofMainDisplay answers the given scale instead of the desktop's, so that
        tests can draw as on any display. Message thread only, like the drawing it serves. */
    class Override
    {
    public:
        explicit Override (float scale);
        ~Override();

        Override (const Override&) = delete;
        Override& operator= (const Override&) = delete;

    private:
        std::optional<float> previous;
    };
};
