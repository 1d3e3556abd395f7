#pragma once

#include "DSPModule.h"

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

/** Small helpers shared by the stage tests. */
namespace StageTestSupport
{
    /** A coefficient no design produces, to mark filters and see which a design touched. */
    inline constexpr double untouched = 12345.0;

    inline float decibelsToLevel (float decibels) { return std::pow (10.0f, decibels / 20.0f); }

    /** Sets a stage parameter from its real value. */
    inline void setRealParameter (DSPModule& stage, int index, float real)
    {
        stage.setParameter (index, stage.getParameterSpec (index).toNormalised (real));
    }

    /** The real value a stage applies for a real value, after its trip through the normalised value. */
    template <typename Stage>
    float appliedReal (int index, float real)
    {
        const auto& spec = Stage::parameterSpecs[static_cast<std::size_t> (index)];
        return spec.toReal (spec.toNormalised (real));
    }

    /** Gives two stages the same normalised value for every parameter, drawn from a seed. */
    inline void setSameRandomParameters (DSPModule& first, DSPModule& second, unsigned seed)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> normalised (0.0f, 1.0f);
        for (int i = 0; i < first.getNumParameters(); ++i)
        {
            const float value = normalised (generator);
            first.setParameter (i, value);
            second.setParameter (i, value);
        }
    }

    /** Two channels of samples, frame by frame. */
    struct StereoSignal
    {
        std::vector<float> left, right;

        std::size_t size() const { return left.size(); }

        void append (const StereoSignal& other)
        {
            left.insert (left.end(), other.left.begin(), other.left.end());
            right.insert (right.end(), other.right.begin(), other.right.end());
        }
    };

    /** The same level on both channels. */
    inline StereoSignal constant (std::size_t frames, float level)
    {
        return { std::vector<float> (frames, level), std::vector<float> (frames, level) };
    }

    /** Independent uniform noise within +-peak on each channel, the same on every run. */
    inline StereoSignal noise (std::size_t frames, float peak, unsigned seed)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-peak, peak);
        StereoSignal signal { std::vector<float> (frames), std::vector<float> (frames) };
        for (std::size_t i = 0; i < frames; ++i)
        {
            signal.left[i] = distribution (generator);
            signal.right[i] = distribution (generator);
        }
        return signal;
    }

    /** Runs a signal through a stage frame by frame and returns what comes out. */
    inline StereoSignal processStereo (DSPModule& stage, const StereoSignal& input)
    {
        StereoSignal output = input;
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            float frame[2] = { input.left[i], input.right[i] };
            stage.process (frame, 2);
            output.left[i] = frame[0];
            output.right[i] = frame[1];
        }
        return output;
    }
}
