/*
 * Checks a glide that reaches its target in 256 equal steps, one per getNextValue call, with
 * setTarget starting it and setValue or reset ending it. From call 257 the output is the target
 * itself, while current keeps the sum of the steps with its rounding error. The tests read current
 * and countdown as well as the output, because the next ramp starts from current.
 */
#include "GainSmoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    GainSmoother smootherAt (float value)
    {
        GainSmoother smoother;
        smoother.setValue (value);
        return smoother;
    }
}

namespace
{
    struct RampCase
    {
        float from, to;
    };

    std::ostream& operator<< (std::ostream& out, const RampCase& c)
    {
        return out << "from " << c.from << " to " << c.to;
    }
}

class GainSmootherRampTest : public testing::TestWithParam<RampCase> {};

TEST_P (GainSmootherRampTest, RampIsLinearOver256CallsAndExactlyAtTheTargetFromCall257)
{
    const auto c = GetParam();
    auto smoother = smootherAt (c.from);
    smoother.setTarget (c.to);

    float value = c.from;
    for (int call = 1; call <= 256; ++call)
    {
        value = smoother.getNextValue();
        // From 30 to 70 the step is 40 / 256 = 0.15625, so call 1 expects 30.15625 and call 256
        // expects 70.
        const float expected = c.from + static_cast<float> (call) * (c.to - c.from) / 256.0f;
        // Rounding of the running sum grows with its size, so the tolerance does too: 8e-4 for a
        // target of 80, but never under 1e-5.
        EXPECT_NEAR (value, expected, 1.0e-5f * std::max (1.0f, std::abs (c.to))) << "call " << call;
    }
    for (int call = 257; call <= 300; ++call)
        EXPECT_EQ (smoother.getNextValue(), c.to) << "call " << call;
    EXPECT_EQ (smoother.current, value) << "a spent ramp leaves current where the accumulation ended";
}

INSTANTIATE_TEST_SUITE_P (Ramps, GainSmootherRampTest, testing::Values (
    RampCase { 30.0f, 70.0f }, RampCase { 35.0f, 30.0f }, RampCase { 0.0f, 0.1f },
    RampCase { 1.0f, 0.0017782794f }, RampCase { 10.0f, 80.0f }));

TEST (GainSmoother, NewTargetDuringAGlideStartsAFreshRampFromTheValueReached)
{
    auto smoother = smootherAt (0.0f);
    smoother.setTarget (1.0f);
    float reached = 0.0f;
    for (int call = 0; call < 100; ++call)
        reached = smoother.getNextValue();

    smoother.setTarget (2.0f);
    // About 0.390625 is reached after 100 calls, so the fresh step is near 0.0063 where the old
    // one was 1 / 256, about 0.0039.
    EXPECT_FLOAT_EQ (smoother.getNextValue(), reached + (2.0f - reached) / 256.0f);
    for (int call = 2; call <= 255; ++call)
        EXPECT_LT (smoother.getNextValue(), 2.0f);
    // Call 256 is left unchecked: rounding may put the sum on either side of 2.
    smoother.getNextValue();
    EXPECT_EQ (smoother.getNextValue(), 2.0f) << "call 257 of the new ramp";
}

TEST (GainSmoother, UnchangedTargetDoesNotRestartTheRamp)
{
    auto smoother = smootherAt (30.0f);
    smoother.setTarget (70.0f);
    for (int call = 0; call < 200; ++call)
        smoother.getNextValue();
    // A restart here would need 256 more calls, and the check after 56 of them would still be
    // short of 70.
    smoother.setTarget (70.0f);
    for (int call = 200; call < 256; ++call)
        smoother.getNextValue();
    EXPECT_EQ (smoother.getNextValue(), 70.0f) << "still call 257 of the first ramp";
}

TEST (GainSmoother, NextRampAfterASpentOneStartsFromTheAccumulatedValue)
{
    auto smoother = smootherAt (0.0f);
    smoother.setTarget (0.1f);
    for (int call = 0; call < 300; ++call)
        smoother.getNextValue();
    const float accumulated = smoother.current;
    // If both were equal, the last check could not tell which of them the new ramp starts from.
    ASSERT_NE (accumulated, 0.1f) << "this ramp must end a few bits off its target";

    smoother.setTarget (0.2f);
    EXPECT_EQ (smoother.getNextValue(), accumulated + (0.2f - accumulated) / 256.0f);
}

TEST (GainSmoother, ResetEndsTheRampAtOnce)
{
    auto smoother = smootherAt (35.0f);
    smoother.setTarget (30.0f);
    smoother.getNextValue();
    smoother.reset();
    EXPECT_EQ (smoother.current, 30.0f);
    EXPECT_EQ (smoother.getNextValue(), 30.0f);
    // Still the target after another call, so no leftover step was added.
    EXPECT_EQ (smoother.current, 30.0f);
}

TEST (GainSmoother, SetValueJumpsWithNoRamp)
{
    auto smoother = smootherAt (1.0f);
    smoother.setTarget (2.0f);
    smoother.setValue (0.5f);
    EXPECT_EQ (smoother.getNextValue(), 0.5f);
    EXPECT_EQ (smoother.countdown, 0);
}
