/*
 * Encodes, generates and checks the processor's saved state as raw bytes, independently of the
 * processor's own reading and writing code. The fixed offsets describe the stream, and the
 * little-endian accessors are the base for the two generators and the validity check. A test
 * typically feeds generated bytes to restore, takes them back with stateOf and passes the result
 * to isValidState. The generators and the noise draw from a random engine owned by the caller, so
 * the order of calls decides what each one produces.
 */
#pragma once

#include "BinaryData.h"
#include "GlobalPresets.h"
#include "MasteringAudioProcessor.h"
#include "StagePresets.h"
#include "StageSettingsData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

/** Building, generating and checking state streams for the processor's tests. */
namespace StateStreamSupport
{
    /* The groups follow each other without gaps, in 4-byte slots. A holds 22 host parameters (88
       bytes), B 80 stage values (320, up to 408), C 8 preset indices (32, up to 440), D 4 switches
       (16, up to 456), E one switch, F a category, an index and a switch (12, up to 472), and G
       one switch, which ends at 476. Changing one size moves each later offset. */
    inline constexpr int hostStateBytes = 476;
    inline constexpr int groupBOffset = 88;
    inline constexpr int groupCOffset = 408;
    inline constexpr int groupDOffset = 440;
    inline constexpr int groupEOffset = 456;
    inline constexpr int groupFOffset = 460;
    inline constexpr int groupGOffset = 472;
    /* These add up to 80, which is what places group C at 88 + 4 * 80 = 408. */
    inline constexpr std::array<int, StagePresets::numStages> stageParameterCounts { 1, 8, 35, 5, 11, 2, 10, 8 };

    /** Byte offset of stage s's first parameter in group B. */
    inline int stageOffset (int stage)
    {
        /* Sums the sizes of the stages before this one: stage 2 starts at 88 + 4 * (1 + 8) = 124. */
        int offset = groupBOffset;
        for (int s = 0; s < stage; ++s)
            offset += 4 * stageParameterCounts[static_cast<size_t> (s)];
        return offset;
    }

    using Bytes = std::vector<std::uint8_t>;

    inline Bytes toBytes (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    /* Assembles the value from little-endian bytes, whatever the byte order of the machine. An
       offset beyond the end throws from at() instead of reading stray memory, so check the size
       before reading a stream of unknown length. */
    inline std::int32_t readInt (const Bytes& bytes, int offset)
    {
        const auto at = [&] (int k) { return static_cast<std::uint32_t> (bytes.at (static_cast<size_t> (offset + k))); };
        return static_cast<std::int32_t> (at (0) | (at (1) << 8) | (at (2) << 16) | (at (3) << 24));
    }

    inline float readFloat (const Bytes& bytes, int offset)
    {
        /* Reinterprets the bits rather than converting the number, so that NaN payloads and the
           sign of zero can be examined. */
        return std::bit_cast<float> (readInt (bytes, offset));
    }

    inline void writeInt (Bytes& bytes, int offset, std::int32_t value)
    {
        /* Shifting an unsigned copy keeps negative values well defined: -1 becomes four bytes of
           0xFF. */
        const auto bits = static_cast<std::uint32_t> (value);
        for (int k = 0; k < 4; ++k)
            bytes.at (static_cast<size_t> (offset + k)) = static_cast<std::uint8_t> (bits >> (8 * k));
    }

    inline void writeFloat (Bytes& bytes, int offset, float value)
    {
        writeInt (bytes, offset, std::bit_cast<std::int32_t> (value));
    }

    /** The values stored in a built-in stage preset. */
    inline std::vector<float> presetValues (int stage, int preset)
    {
        int numBytes = 0;
        const auto* data = reinterpret_cast<const unsigned char*> (
            BinaryData::getNamedResource (StagePresets::resourceName (stage, preset).c_str(), numBytes));
        std::vector<float> values;
        /* An unknown resource gives a null pointer and thus an empty result. For such a stage
           makeValidState leaves zeros in group B and isValidState has nothing to compare. */
        for (int i = 0; data != nullptr && i < stageParameterCounts[static_cast<size_t> (stage)]; ++i)
            values.push_back (StageSettingsData::readValue (data, i));
        return values;
    }

    inline Bytes stateOf (const MasteringAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.writeState (block);
        return toBytes (block);
    }

    inline void restore (MasteringAudioProcessor& processor, const Bytes& bytes)
    {
        processor.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));
    }

    /** A state the system itself could have written: in-range values, the named presets' values in
        group B, valid indices; 476 bytes, or 460 as a global preset. */
    inline Bytes makeValidState (std::mt19937& random)
    {
        std::uniform_real_distribution<float> normalised (0.0f, 1.0f);
        /* Gives 0 to count - 1; count must be above 0, as it is the divisor. */
        const auto pick = [&random] (int count) { return static_cast<int> (random() % static_cast<unsigned> (count)); };

        Bytes bytes (hostStateBytes);
        for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
            writeFloat (bytes, 4 * i, normalised (random));
        for (int s = 0; s < StagePresets::numStages; ++s)
        {
            /* The preset drawn here supplies both the values in group B and the index in group C.
               The two must agree, because isValidState looks up the values by the stored index. */
            const int preset = pick (StagePresets::stagePresetCounts[static_cast<size_t> (s)]);
            const auto values = presetValues (s, preset);
            for (size_t j = 0; j < values.size(); ++j)
                writeFloat (bytes, stageOffset (s) + 4 * static_cast<int> (j), values[j]);
            writeInt (bytes, groupCOffset + 4 * s, preset);
        }
        for (int b = 0; b < 4; ++b)
            writeInt (bytes, groupDOffset + 4 * b, pick (2));
        writeInt (bytes, groupEOffset, pick (2));
        /* The category is drawn first because the range of the index depends on it. */
        const int category = pick (GlobalPresets::numCategories);
        writeInt (bytes, groupFOffset, category);
        writeInt (bytes, groupFOffset + 4, pick (GlobalPresets::globalPresetCounts[static_cast<size_t> (category)]));
        writeInt (bytes, groupFOffset + 8, pick (2));
        writeInt (bytes, groupGOffset, pick (2));

        /* About one stream in four loses groups F and G and shrinks to 460 bytes. The cut has to
           come last, since writeInt throws beyond the end. */
        if (pick (4) == 0)
            bytes.resize (groupFOffset);
        return bytes;
    }

    /** Bytes from anywhere: 0 to 600 of them, each 4-byte slot random bits, a float no stage can take
        (NaN, infinities, huge or tiny values) or an integer outside every index range. */
    inline Bytes makeGarbageState (std::mt19937& random)
    {
        /* Beside the extremes there are near misses such as 1.0000001f, just above the normalised
           range, and a plain 0.5f. */
        static constexpr float floats[] = {
            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
            std::numeric_limits<float>::signaling_NaN(),
            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), 1.0e30f, -1.0e30f,
            std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::min(), 1.0000001f, -0.0f, 2.0f, -1.0f, 0.5f
        };
        static constexpr std::int32_t integers[] = {
            std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
            -1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 14, 100, 1 << 20
        };

        /* The remainder of 601 includes both 0 and 600, so streams shorter and longer than the 476
           bytes of a host state occur, also with lengths that are not a multiple of 4. */
        const auto size = static_cast<size_t> (random() % 601u);
        Bytes bytes (size);
        for (size_t offset = 0; offset < size; offset += 4)
        {
            /* These bits stay as they are in the default case, so roughly a third of the slots are
               purely random. */
            std::uint32_t bits = static_cast<std::uint32_t> (random());
            switch (random() % 3u)
            {
                case 0:  bits = std::bit_cast<std::uint32_t> (floats[random() % std::size (floats)]); break;
                case 1:  bits = static_cast<std::uint32_t> (integers[random() % std::size (integers)]); break;
                default: break;
            }
            /* The last slot may be cut off: with a size of 10, the slot at offset 8 writes only
               two bytes. */
            for (size_t k = 0; k < 4 && offset + k < size; ++k)
                bytes[offset + k] = static_cast<std::uint8_t> (bits >> (8 * k));
        }
        return bytes;
    }

    /** Every rule a written host state keeps: 476 bytes; normalised values finite and within 0..1;
        valid stage preset indices, and group B holding exactly those presets' values; switches 0 or 1;
        a global preset that is in the catalogue. */
    inline testing::AssertionResult isValidState (const Bytes& bytes)
    {
        /* Comes first because the reads below would throw on a shorter stream. */
        if (bytes.size() != static_cast<size_t> (hostStateBytes))
            return testing::AssertionFailure() << "size " << bytes.size();

        for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
        {
            const float value = readFloat (bytes, 4 * i);
            /* Written as a negated range test so that NaN fails too, as each comparison with NaN
               is false. */
            if (! (value >= 0.0f && value <= 1.0f))
                return testing::AssertionFailure() << "host parameter " << i << " is " << value;
        }

        for (int s = 0; s < StagePresets::numStages; ++s)
        {
            const int preset = readInt (bytes, groupCOffset + 4 * s);
            /* The index must be known to be valid before it is used to look up the preset's
               values. */
            if (! StagePresets::isValid (s, preset))
                return testing::AssertionFailure() << "stage " << s << " preset " << preset;

            const auto values = presetValues (s, preset);
            for (size_t j = 0; j < values.size(); ++j)
            {
                const float value = readFloat (bytes, stageOffset (s) + 4 * static_cast<int> (j));
                /* Comparing bits is stricter than comparing floats: 0.0f and -0.0f differ, while a
                   NaN matches an identical NaN. */
                if (std::bit_cast<std::int32_t> (value) != std::bit_cast<std::int32_t> (values[j]))
                    return testing::AssertionFailure() << "stage " << s << " parameter " << j << " is " << value
                                                       << ", preset " << preset << " holds " << values[j];
            }
        }

        /* The four switches of group D, then the single ones in E, in the third slot of F and in
           G. */
        for (const int offset : { groupDOffset, groupDOffset + 4, groupDOffset + 8, groupDOffset + 12,
                                  groupEOffset, groupFOffset + 8, groupGOffset })
            if (const int flag = readInt (bytes, offset); flag != 0 && flag != 1)
                return testing::AssertionFailure() << "switch at byte " << offset << " is " << flag;

        const int category = readInt (bytes, groupFOffset);
        const int index = readInt (bytes, groupFOffset + 4);
        if (! GlobalPresets::isValid (category, index))
            return testing::AssertionFailure() << "global preset " << category << ", " << index;

        return testing::AssertionSuccess();
    }

    /** Fills a block with a noisy test signal around -12 dBFS. */
    inline void fillWithNoise (juce::AudioBuffer<float>& buffer, std::mt19937& random)
    {
        /* Peaks at 0.25, which is 20 * log10 (0.25), about -12 dB. */
        std::uniform_real_distribution<float> noise (-0.25f, 0.25f);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, noise (random));
    }

    /** The number of samples in the buffer that are NaN or infinite. */
    inline int countNonFinite (const juce::AudioBuffer<float>& buffer)
    {
        int count = 0;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                count += std::isfinite (buffer.getSample (c, i)) ? 0 : 1;
        return count;
    }
}
