#pragma once

#include "DSPModule.h"

#include <array>
#include <cstddef>

/** What every stage shares. Its frame operations are its block operations over one frame, so the
    two always agree. Its stage parameters and amounts are held as normalised values last set,
    described by its tables (Stage::parameterSpecs and, with amounts, Stage::amountSpecs), and read
    and set here. A stage derives from DSPStage of itself and its counts, and applies a changed
    value in its own applyParameter (index, real value) and applyAmount (index, normalised value). */
template <typename Stage, int numParameterValues, int numAmountValues>
class DSPStage : public DSPModule
{
public:
    bool process (float* frame, int numChannels) final
    {
        float* const channels[2] = { frame, frame + 1 };
        return processBlock (channels, numChannels, 1);
    }

    bool processCompensation (float* frame, int numChannels) final
    {
        float* const channels[2] = { frame, frame + 1 };
        return processCompensationBlock (channels, numChannels, 1);
    }

    /** The stored normalised stage parameters, 4 bytes each. */
    const float* getData (int& numBytes) const final
    {
        numBytes = static_cast<int> (sizeof (float)) * numParameterValues;
        return parameters.data();
    }

    int getNumParameters() const final { return numParameterValues; }
    ParameterSpec getParameterSpec (int index) const final { return Stage::parameterSpecs[static_cast<size_t> (index)]; }
    float getParameter (int index) const final { return parameters[static_cast<size_t> (index)]; }

    /** A value equal to the stored one is ignored (a not-a-number never is); otherwise it is
        stored and its real value applied. */
    void setParameter (int index, float normalised) final
    {
        const auto i = static_cast<size_t> (index);
        if (normalised == parameters[i])
            return;
        parameters[i] = normalised;
        static_cast<Stage*> (this)->applyParameter (index, Stage::parameterSpecs[i].toReal (normalised));
    }

    int getNumAmounts() const final { return numAmountValues; }

    ParameterSpec getAmountSpec (int index) const final
    {
        if constexpr (numAmountValues == 0)
            return {};
        else
            return Stage::amountSpecs[static_cast<size_t> (index)];
    }

    /** A value equal to the stored one is ignored; otherwise it is stored and applied. */
    void setAmount (int index, float value) override
    {
        if constexpr (numAmountValues > 0)
        {
            const auto i = static_cast<size_t> (index);
            if (value == amounts[i])
                return;
            amounts[i] = value;
            static_cast<Stage*> (this)->applyAmount (index, value);
        }
    }

    float getAmount (int index) const override
    {
        if constexpr (numAmountValues == 0)
            return 0.0f;
        else
            return amounts[static_cast<size_t> (index)];
    }

protected:
    /** Applies every table default once, parameters then amounts, in table order: each stored
        value is first -1, which no value takes, so that none is ignored. */
    void applyDefaults()
    {
        for (int i = 0; i < numParameterValues; ++i)
        {
            parameters[static_cast<size_t> (i)] = -1.0f;
            setParameter (i, Stage::parameterSpecs[static_cast<size_t> (i)].normalisedDefault());
        }
        if constexpr (numAmountValues > 0)
        {
            for (int i = 0; i < numAmountValues; ++i)
            {
                amounts[static_cast<size_t> (i)] = -1.0f;
                setAmount (i, Stage::amountSpecs[static_cast<size_t> (i)].normalisedDefault());
            }
        }
    }

    std::array<float, numParameterValues> parameters {};
    std::array<float, numAmountValues> amounts {};
};
