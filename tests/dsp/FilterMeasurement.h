#pragma once

// Frequency-response measurement for the filter tests: impulse response and a DFT at chosen frequencies.

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace filter_measurement
{
    /** Log-spaced frequencies from 5 Hz to 20 kHz, or to 0.45 x the rate when that is lower. */
    inline std::vector<double> logFrequencies (double sampleRate, int count = 24)
    {
        const double lowest = 5.0;
        const double highest = std::min (20000.0, 0.45 * sampleRate);
        std::vector<double> frequencies;
        for (int i = 0; i < count; ++i)
            frequencies.push_back (lowest * std::pow (highest / lowest, i / double (count - 1)));
        return frequencies;
    }

    /** Magnitude of an LR4 low-pass (two Butterworth biquads by the bilinear transform) at a
        frequency: 1 / (1 + r^4), r the ratio of the prewarped frequencies. Its high-pass is in
        phase with it and has 1 minus this magnitude. */
    inline double lr4LowPassMagnitude (double frequency, double crossover, double sampleRate)
    {
        const double r = std::tan (std::numbers::pi * frequency / sampleRate) / std::tan (std::numbers::pi * crossover / sampleRate);
        return 1.0 / (1.0 + r * r * r * r);
    }

    /** Magnitude in dB at each frequency of a filter made by makeFilter (a callable returning a
        float -> float filter), from its impulse response. The impulse is large so that the tiny offset
        the filters feed in for exact zeros stays far below the measurement's resolution. */
    template <typename MakeFilter>
    std::vector<double> magnitudesDb (MakeFilter makeFilter, double sampleRate, const std::vector<double>& frequencies,
                                      double seconds)
    {
        constexpr float impulse = 10000.0f;
        auto filter = makeFilter();
        std::vector<std::complex<double>> sums (frequencies.size());
        std::vector<std::complex<double>> phasors (frequencies.size(), 1.0);
        std::vector<std::complex<double>> rotations;
        for (const double frequency : frequencies)
            rotations.push_back (std::polar (1.0, -2.0 * std::numbers::pi * frequency / sampleRate));

        const int length = static_cast<int> (seconds * sampleRate);
        for (int n = 0; n < length; ++n)
        {
            const double h = double (filter (n == 0 ? impulse : 0.0f)) / impulse;
            for (size_t i = 0; i < frequencies.size(); ++i)
            {
                sums[i] += h * phasors[i];
                phasors[i] *= rotations[i];
            }
        }

        std::vector<double> decibels;
        for (const auto& sum : sums)
            decibels.push_back (20.0 * std::log10 (std::abs (sum)));
        return decibels;
    }
}
