/*
 * Checks how a stage's parameters become a block of bytes and return: encode writes each value as
 * four bytes, and loadData passes the whole values it finds to the stage through setParameter. The
 * counting stage below records each real change, which shows whether a load altered anything.
 */
#include "DSPModule.h"
#include "StageSettingsData.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
    /** A stage with three parameters that counts how often a value is applied. */
    class CountingStage : public DSPModule
    {
    public:
        bool process (float*, int) override { return true; }
        const float* getData (int& numBytes) const override
        {
            numBytes = 4 * getNumParameters();
            return parameters.data();
        }
        int getNumParameters() const override { return static_cast<int> (parameters.size()); }
        void setParameter (int index, float value) override
        {
            // An exact comparison, so applied rises only when the stored value really changes.
            if (parameters[index] == value)
                return;
            parameters[index] = value;
            ++applied;
        }
        float getParameter (int index) const override { return parameters[index]; }

        std::array<float, 3> parameters { 0.25f, -1.0f, 0.75f };
        int applied = 0;
    };
}

TEST (StageSettingsData, ValuesAreLittleEndianFloat32)
{
    std::array<unsigned char, 8> bytes {};
    StageSettingsData::writeValue (bytes.data(), 1, 1.0f);
    // Index 1 starts at byte 4, and 1.0f has the bits 0x3f800000, stored lowest byte first.
    EXPECT_EQ (bytes, (std::array<unsigned char, 8> { 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3f }));
    EXPECT_EQ (StageSettingsData::readValue (bytes.data(), 1), 1.0f);
}

TEST (StageSettingsData, DataOfAStageReadsBackUnchanged)
{
    CountingStage stage;
    const auto data = StageSettingsData::encode (stage);
    ASSERT_EQ (data.size(), 12u);

    stage.loadData (data.data(), static_cast<int> (data.size()));
    EXPECT_EQ (stage.applied, 0) << "loading a stage's own data re-applies nothing";

    int numBytes = 0;
    stage.getData (numBytes);
    EXPECT_EQ (numBytes, 12);
}

TEST (StageSettingsData, LoadSetsEveryParameterAndIgnoresExtraBytes)
{
    CountingStage source;
    source.parameters = { 0.5f, 0.125f, 1.0f };
    auto data = StageSettingsData::encode (source);
    // The eight added bytes would read as two NaNs if they were taken for values.
    data.resize (20, 0xff);

    CountingStage stage;
    stage.loadData (data.data(), static_cast<int> (data.size()));
    EXPECT_EQ (stage.parameters, source.parameters);
}

TEST (StageSettingsData, ShortBlockReadsOnlyTheWholeValuesItHolds)
{
    CountingStage source;
    source.parameters = { 0.5f, 0.125f, 1.0f };
    const auto data = StageSettingsData::encode (source);

    CountingStage stage;
    // Seven bytes hold one whole value and three bytes of the next, so parameters 1 and 2 keep
    // their initial values.
    stage.loadData (data.data(), 7);
    EXPECT_EQ (stage.parameters, (std::array<float, 3> { 0.5f, -1.0f, 0.75f }));
}
