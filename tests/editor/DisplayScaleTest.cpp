/*
 * Checks that scale overrides nest by scope: 2 outside, 1.25 inside, 2 again when the inner one
 * ends, and the desktop's own scale after the outer one.
 */
#include "DisplayScale.h"

#include <gtest/gtest.h>

TEST (DisplayScale, OverridesNestAndEndWithTheDesktopsOwnScale)
{
    const auto desktop = DisplayScale::ofMainDisplay();
    EXPECT_GT (desktop, 0.0f);
    {
        const DisplayScale::Override outer (2.0f);
        EXPECT_EQ (DisplayScale::ofMainDisplay(), 2.0f);
        {
            const DisplayScale::Override inner (1.25f);
            EXPECT_EQ (DisplayScale::ofMainDisplay(), 1.25f);
        }
        EXPECT_EQ (DisplayScale::ofMainDisplay(), 2.0f);
    }
    EXPECT_EQ (DisplayScale::ofMainDisplay(), desktop);
}
