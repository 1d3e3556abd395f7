#pragma once

#include <map>
#include <string>

/** Every picture the editor draws, by base name: its size at single density, and whether it also
    comes at double density ("name2x_png"). */
namespace EditorPictures
{
    struct PictureSize
    {
        int width;
        int height;
        bool doubleDensity;
    };

    inline const std::map<std::string, PictureSize> pictures {
        { "glowknob", { 20, 20, true } },
        { "onoff", { 11, 11, true } },
        { "mute", { 15, 15, true } },
        { "solo", { 15, 15, true } },
        { "zoom_in", { 22, 22, true } },
        { "zoom_out", { 22, 22, true } },
        { "pil_next", { 8, 8, true } },
        { "VClogo", { 102, 11, true } },
        { "quillm", { 250, 52, true } },
        { "background", { 860, 562, false } },
        { "grad_horiz", { 256, 2, false } },
        { "grad_vert", { 2, 256, false } },
    };
}
