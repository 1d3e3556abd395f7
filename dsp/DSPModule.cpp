#include "DSPModule.h"

#include "StageSettingsData.h"

void DSPModule::loadData (const void* data, int numBytes)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    // The count is asked again after every step, as a parameter may change what follows.
    for (int i = 0; i < getNumParameters() && (i + 1) * StageSettingsData::bytesPerValue <= numBytes; ++i)
        setParameter (i, StageSettingsData::readValue (bytes, i));
}
