#include "MasteringAudioProcessor.h"

#include "BinaryData.h"
#include "ChainIndices.h"
#include "GlobalPresets.h"
#include "Levels.h"
#include "MasteringAudioProcessorEditor.h"
#include "StageSettingsData.h"
#include "StateStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    /** Raises a shared maximum; a reader's concurrent reset to 0 is never overwritten by a smaller value. */
    void raiseTo (std::atomic<float>& maximum, float value) noexcept
    {
        float current = maximum.load (std::memory_order_relaxed);
        while (value > current && ! maximum.compare_exchange_weak (current, value, std::memory_order_relaxed))
        {
        }
    }

    template <typename Stages>
    std::array<int, MasteringAudioProcessor::numStages> parameterCountsOf (const Stages& stages)
    {
        std::array<int, MasteringAudioProcessor::numStages> counts {};
        for (size_t s = 0; s < counts.size(); ++s)
            counts[s] = stages[s]->getNumParameters();
        return counts;
    }

    /** While constructedDuring runs on this thread: where it records the processor constructed here. */
    thread_local MasteringAudioProcessor** constructionRecord = nullptr;
}

MasteringAudioProcessor::MasteringAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      stageParameterCounts (parameterCountsOf (stages)),
      stagePresets (BinaryData::getNamedResource, stageParameterCounts),
      stageSettings (stageParameterCounts)
{
    for (size_t s = 0; s < stages.size(); ++s)
    {
        jassert (stageParameterCounts[s] <= maxStageParameters);
        jassert (stageSettings.getNumValues (static_cast<int> (s)) == stageParameterCounts[s]);
    }

    measuring.init (44100.0, static_cast<double> (0.2f));

    for (auto& line : addDelayLines)
        line = DelayLine::create();
    for (auto* line : addDelayLines)
        line->clear();
    for (auto* line : addDelayLines)
        line->reset (0);
    for (auto& line : bypassDelayLines)
        line = DelayLine::create();

    hostParameterSpecs.reserve (numHostParameters);
    for (int i = 0; i < numGlobalParameters; ++i)
    {
        hostParameterSpecs.push_back (globalParameterSpecs[static_cast<size_t> (i)]);
        hostParameterSpecs.back().index = i;
    }

    int hostIndex = numGlobalParameters;
    for (int s = 0; s < numStages; ++s)
    {
        loadStagePreset (s, StagePresets::defaultStagePresets[static_cast<size_t> (s)]);
        for (int k = 0; k < stages[static_cast<size_t> (s)]->getNumAmounts(); ++k)
        {
            hostParameterSpecs.push_back (stages[static_cast<size_t> (s)]->getAmountSpec (k));
            hostParameterSpecs.back().index = hostIndex++;
        }
    }

    // stages holds mainPath then addPath, the order in which the amounts are numbered.
    int firstAmountIndex = numGlobalParameters;
    for (auto* stage : stages)
    {
        stage->setFirstAmountIndex (firstAmountIndex);
        firstAmountIndex += stage->getNumAmounts();
    }

    std::array<GainSmoother*, 3> gainSmoothers { &inputSmoother, &outputSmoother, &addGainSmoother };
    for (int m = 0; m < numGlobalParameters; ++m)
    {
        const auto& spec = globalParameterSpecs[static_cast<size_t> (m)];
        if (m < 3)
            gainSmoothers[static_cast<size_t> (m)]->setValue (dbToGain (spec.toFloat (spec.defaultValue)));
        addHostParameter (m, spec);
    }

    for (auto* stage : stages)
        for (int k = 0; k < stage->getNumAmounts(); ++k)
            addHostParameter (stage->getFirstAmountIndex() + k, stage->getAmountSpec (k));

    for (size_t s = 0; s < stages.size(); ++s)
    {
        stageAmountCounts[s] = stages[s]->getNumAmounts();
        stageFirstAmountIndices[s] = stages[s]->getFirstAmountIndex();
    }

    // No audio thread exists yet: the stages take their default presets now.
    applyPublishedStageSettings();
    requestParameterReport();
    if (constructionRecord != nullptr)
        *constructionRecord = this;
}

MasteringAudioProcessor::~MasteringAudioProcessor()
{
    // First: a host may destroy its instance on any thread while the message thread is about to
    // refresh the editor from it, or is doing so.
    editorRefresh.cancel();
    if (constructionRecord != nullptr && *constructionRecord == this)
        *constructionRecord = nullptr;
    for (auto*& line : addDelayLines)
    {
        DelayLine::free (line);
        line = nullptr;
    }
    for (auto*& line : bypassDelayLines)
    {
        DelayLine::free (line);
        line = nullptr;
    }
}

const juce::String MasteringAudioProcessor::getName() const
{
    return "Vellum Crest";
}

void MasteringAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const juce::ScopedLock lock (getCallbackLock());
    prepare (sampleRate);
}

void MasteringAudioProcessor::prepare (double sampleRate)
{
    // Before a host sets a rate the framework reports 0, which no stage can be prepared for.
    if (sampleRate == lastSampleRate || ! (sampleRate > 0.0))
        return;

    lastSampleRate = sampleRate;
    measuring.setSampleRate (sampleRate);
    for (auto* stage : stages)
        stage->setSampleRate (static_cast<float> (sampleRate));

    int latency = 0;
    for (const auto* stage : mainPath)
        latency += stage->getLatencySamples();

    // A stage's lookahead depends on the rate only, so the alignment changes here and nowhere else.
    int mainLatency = 0;
    for (int s = firstMainStage; s < limiterStage; ++s)
        mainLatency += mainPath[static_cast<size_t> (s)]->getLatencySamples();
    int addLatency = 0;
    for (const auto* stage : addPath)
        addLatency += stage->getLatencySamples();
    addPathDelay = mainLatency - addLatency;
    if (addPathDelay > 0 && addDelayLines[0]->delay != addPathDelay)
        for (auto* line : addDelayLines)
            line->setDelay (addPathDelay);

    for (auto* line : bypassDelayLines)
        line->setDelay (latency);
    setLatencySamples (latency);
}

void MasteringAudioProcessor::releaseResources()
{
}

bool MasteringAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return input == layouts.getMainOutputChannelSet()
        && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

void MasteringAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    runChain (buffer, false);
}

void MasteringAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    runChain (buffer, true);
}

void MasteringAudioProcessor::runChain (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    const juce::ScopedNoDenormals noDenormals;

    if (parameterReportPending.exchange (false))
        reportParameters();
    applyPublishedStageSettings();
    for (size_t b = 0; b < bandEnabled.size(); ++b)
        multibandCompressor.bandEnabled[b] = bandEnabled[b].load (std::memory_order_relaxed);
    const bool solo = addSolo.load (std::memory_order_relaxed);

    prepare (getSampleRate());

    const int numSamples = buffer.getNumSamples();
    const int numIn = std::min ({ getTotalNumInputChannels(), buffer.getNumChannels(), maxChannels });
    const int numOut = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    applyHostParameters();
    for (int c = numIn; c < numOut; ++c)
        buffer.clear (c, 0, numSamples);

    std::array<float*, maxChannels> channels {};
    for (int c = 0; c < numIn; ++c)
        channels[static_cast<size_t> (c)] = buffer.getWritePointer (c);

    float blockPeakSquared = 0.0f;
    for (int start = 0; start < numSamples && numIn > 0; start += maxPieceFrames)
    {
        std::array<float*, maxChannels> piece {};
        for (int c = 0; c < numIn; ++c)
            piece[static_cast<size_t> (c)] = channels[static_cast<size_t> (c)] + start;
        runPiece (piece, numIn, std::min (maxPieceFrames, numSamples - start), hostBypassed, solo, blockPeakSquared);
    }

    raiseTo (inputPeakSquared, blockPeakSquared);
    measuring.process (channels.data(), numIn, numSamples);
    collectStageMeters();
}

void MasteringAudioProcessor::runPiece (const std::array<float*, maxChannels>& channels, int numIn, int numFrames,
                                        bool hostBypassed, bool solo, float& peakSquared)
{
    const auto frames = static_cast<size_t> (numFrames);
    addGainSmoother.getNextValues (addGains.data(), numFrames);
    inputSmoother.getNextValues (inputGains.data(), numFrames);
    outputSmoother.getNextValues (outputGains.data(), numFrames);

    std::array<float*, maxChannels> main {};
    std::array<float*, maxChannels> add {};
    for (size_t c = 0; c < static_cast<size_t> (numIn); ++c)
    {
        main[c] = mainFrames[c].data();
        add[c] = addFrames[c].data();
        // One non-finite sample would leave every filter and envelope not-a-number for good.
        for (size_t i = 0; i < frames; ++i)
            channels[c][i] = std::isfinite (channels[c][i]) ? channels[c][i] : 0.0f;
        bypassDelayLines[c]->process (channels[c], delayedInput[c].data(), numFrames);
        for (size_t i = 0; i < frames; ++i)
            main[c][i] = channels[c][i] * inputGains[i];
    }

    // The stages are called through their members, not the tables: no virtual dispatch.
    hpFilter.processBlock (main.data(), numIn, numFrames);

    for (size_t c = 0; c < static_cast<size_t> (numIn); ++c)
        for (size_t i = 0; i < frames; ++i)
        {
            peakSquared = std::max (peakSquared, main[c][i] * main[c][i]);
            add[c][i] = main[c][i];
        }

    // Each path gets the other's filter networks at unity gain, so that their phases match. The
    // two paths never meet before the mix, and each stage keeps to its own frames, so a whole
    // piece runs through one stage before the next, with the results of running frame by frame.
    distortion.processBlock (add.data(), numIn, numFrames);
    addCompressor.processBlock (add.data(), numIn, numFrames);

    preCompressor.processBlock (main.data(), numIn, numFrames);
    preCompressor.processCompensationBlock (add.data(), numIn, numFrames);
    multibandCompressor.processBlockAndCompensation (main.data(), add.data(), numIn, numFrames);
    msStereo.processBlockAndCompensation (main.data(), add.data(), numIn, numFrames);
    fourBandEQ.processBlockAndCompensation (main.data(), add.data(), numIn, numFrames);

    distortion.processCompensationBlock (main.data(), numIn, numFrames);
    addCompressor.processCompensationBlock (main.data(), numIn, numFrames);

    for (size_t c = 0; c < static_cast<size_t> (numIn); ++c)
    {
        if (addPathDelay > 0)
            addDelayLines[c]->process (add[c], add[c], numFrames);
        for (size_t i = 0; i < frames; ++i)
            main[c][i] = (solo ? add[c][i] * addGains[i] : main[c][i] + add[c][i] * addGains[i]) * outputGains[i];
    }

    limiter.processBlock (main.data(), numIn, numFrames);

    for (size_t c = 0; c < static_cast<size_t> (numIn); ++c)
    {
        const float* heard = hostBypassed ? delayedInput[c].data() : main[c];
        std::copy (heard, heard + frames, channels[c]);
    }
}

void MasteringAudioProcessor::applyHostParameters()
{
    std::array<float, numHostParameters> values {};
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Hosts can send not-a-number, which the parameter objects keep; it reads as the default.
        const float value = hostParameters[i]->get();
        values[i] = std::isfinite (value) ? value : hostParameterSpecs[i].normalisedDefault();
    }

    const auto switchOn = [&values] (int index) { return values[static_cast<size_t> (index)] >= 0.5f; };
    const auto gainOf = [&] (int index)
    {
        const auto i = static_cast<size_t> (index);
        return dbToGain (hostParameterSpecs[i].toReal (values[i]));
    };

    const bool bypassAll = switchOn (HostParameterIndex::bypassAll);
    inputSmoother.setTarget (bypassAll ? 1.0f : gainOf (HostParameterIndex::input));
    outputSmoother.setTarget (bypassAll ? 1.0f : gainOf (HostParameterIndex::output));
    addGainSmoother.setTarget (bypassAll ? 0.0f : gainOf (HostParameterIndex::gain));

    // stages holds mainPath then addPath: stage index order, the order of the switches and amounts.
    int amountIndex = numGlobalParameters;
    for (int s = 0; s < numStages; ++s)
    {
        auto* stage = stages[static_cast<size_t> (s)];
        stage->setBypassed (bypassAll || switchOn (HostParameterIndex::firstStageBypass + s));
        for (int a = 0; a < stage->getNumAmounts(); ++a)
            stage->setAmount (a, values[static_cast<size_t> (amountIndex++)]);
    }
}

double MasteringAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool MasteringAudioProcessor::acceptsMidi() const
{
    return false;
}

bool MasteringAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* MasteringAudioProcessor::createEditor()
{
    return new MasteringAudioProcessorEditor (*this);
}

bool MasteringAudioProcessor::hasEditor() const
{
    return true;
}

int MasteringAudioProcessor::getNumPrograms()
{
    return 1;
}

int MasteringAudioProcessor::getCurrentProgram()
{
    return 0;
}

void MasteringAudioProcessor::setCurrentProgram (int)
{
}

const juce::String MasteringAudioProcessor::getProgramName (int)
{
    // Hosts and VST3 validators refuse an empty program name.
    return "Default";
}

void MasteringAudioProcessor::changeProgramName (int, const juce::String&)
{
}

void MasteringAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeState (destData);
}

void MasteringAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A host's bytes are outside input: a null pointer or a negative size is an empty stream.
    const bool empty = data == nullptr || sizeInBytes <= 0;
    juce::MemoryInputStream stream (empty ? "" : data, empty ? 0 : static_cast<size_t> (sizeInBytes), false);

    // A value cut short by the end reads as 0 and exhausts the stream (MemoryInputStream's rule).
    readHostParameters (stream);
    readStageSettings (stream);
    readSwitchesAndEditorValues (stream);
    requestParameterReport();
    editorRefresh.trigger();
}

void MasteringAudioProcessor::writeState (juce::MemoryBlock& destData) const
{
    std::array<std::array<float, maxStageParameters>, numStages> parameters {};
    std::array<int, numStages> presetIndices {};
    {
        // A restore or a preset load on another thread sets these under the same lock.
        const juce::ScopedLock lock (presetLock);
        parameters = stageParameters;
        presetIndices = stagePresetIndex;
    }
    // Category and index are stored apart; a pair torn by restores on two threads is never written.
    const auto [category, index] = GlobalPresets::validOrFirst (globalPresetCategory.load(), globalPresetIndex.load());

    const auto sizeBefore = destData.getSize();
    {
        juce::MemoryOutputStream stream (destData, true);

        // Hosts can automate a parameter to not-a-number, which its object keeps; it is saved as the default.
        for (size_t i = 0; i < hostParameters.size(); ++i)
            stream.writeFloat (StateStream::cleanNormalised (getParameters()[static_cast<int> (i)]->getValue(),
                                                             hostParameterSpecs[i].normalisedDefault()));

        for (size_t s = 0; s < stages.size(); ++s)
            for (int j = 0; j < stageParameterCounts[s]; ++j)
                stream.writeFloat (parameters[s][static_cast<size_t> (j)]);

        for (const int preset : presetIndices)
            stream.writeInt (preset);

        for (const auto& enabled : bandEnabled)
            stream.writeInt (enabled.load() ? 1 : 0);
        stream.writeInt (addSolo.load() ? 1 : 0);

        stream.writeInt (category);
        stream.writeInt (index);
        stream.writeInt (presetModified.load() ? 1 : 0);
        stream.writeInt (smallWindow.load() ? 1 : 0);
    }
    jassert (destData.getSize() == sizeBefore + StateStream::hostStateBytes);
    juce::ignoreUnused (sizeBefore);
}

void MasteringAudioProcessor::loadStagePreset (int stageIndex, int presetIndex)
{
    const juce::ScopedLock lock (presetLock);

    if (! juce::isPositiveAndBelow (stageIndex, numStages))
        return;

    const auto stage = static_cast<size_t> (stageIndex);
    const auto choice = stagePresets.choose (stageIndex, presetIndex);
    stagePresetIndex[stage] = choice.presetIndex;

    // The build checks every preset, so the default is always usable; should it not be, the stage keeps its values.
    if (choice.data == nullptr)
    {
        jassertfalse;
        return;
    }

    auto& values = stageParameters[stage];
    for (int i = 0; i < stageParameterCounts[stage]; ++i)
        values[static_cast<size_t> (i)] = StageSettingsData::readValue (choice.data, i);
    stageSettings.publish (stageIndex, values.data());
}

void MasteringAudioProcessor::addHostParameter (int hostIndex, const ParameterSpec& spec)
{
    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { getParameterIdentifier (hostIndex, spec.name), 1 },
                                                                  juce::String (spec.name.data(), spec.name.size()),
                                                                  juce::NormalisableRange<float> (0.0f, 1.0f),
                                                                  spec.normalisedDefault());
    hostParameters[static_cast<size_t> (hostIndex)] = parameter.get();
    addParameter (parameter.release());
}

void MasteringAudioProcessor::readHostParameters (juce::InputStream& stream)
{
    // The gain ramps follow without a call here: every block sets their targets from these parameters.
    for (size_t i = 0; i < hostParameters.size(); ++i)
    {
        const float value = StateStream::cleanNormalised (stream.readFloat(), hostParameterSpecs[i].normalisedDefault());
        hostParameters[i]->setValueNotifyingHost (value);
    }
}

void MasteringAudioProcessor::readStageSettings (juce::InputStream& stream)
{
    // Held across both groups, so that a state written meanwhile holds both or neither.
    const juce::ScopedLock lock (presetLock);

    for (size_t s = 0; s < stages.size(); ++s)
    {
        auto& values = stageParameters[s];
        for (int j = 0; j < stageParameterCounts[s]; ++j)
            values[static_cast<size_t> (j)] = StateStream::cleanNormalised (stream.readFloat(), stageParameterDefaults[s][static_cast<size_t> (j)]);
        stageSettings.publish (static_cast<int> (s), values.data());
    }

    // The presets overwrite every value just read; an index outside a stage's presets loads its default.
    const bool presetsNamed = ! stream.isExhausted();
    for (int s = 0; s < numStages; ++s)
        loadStagePreset (s, presetsNamed ? stream.readInt() : StagePresets::defaultStagePresets[static_cast<size_t> (s)]);
}

void MasteringAudioProcessor::readSwitchesAndEditorValues (juce::InputStream& stream)
{
    if (! stream.isExhausted())
        for (int b = 0; b < numBands; ++b)
            setBandEnabled (b, stream.readInt() != 0);

    if (! stream.isExhausted())
        setAddSolo (stream.readInt() != 0);

    if (! stream.isExhausted())
    {
        const int category = stream.readInt();
        const int index = stream.readInt();
        const auto [validCategory, validIndex] = GlobalPresets::validOrFirst (category, index);
        setGlobalPreset (validCategory, validIndex);
        setPresetModified (stream.readInt() != 0);
    }

    if (! stream.isExhausted())
        setSmallWindow (stream.readInt() != 0);
}

void MasteringAudioProcessor::refreshActiveEditor()
{
    // Editors are opened and closed on this thread too, so the active one cannot go while it refreshes.
    if (auto* editor = dynamic_cast<MasteringAudioProcessorEditor*> (getActiveEditor()))
        editor->refreshFromProcessor();
}

std::array<std::array<float, MasteringAudioProcessor::maxStageParameters>, MasteringAudioProcessor::numStages>
    MasteringAudioProcessor::parameterDefaultsOf (const std::array<DSPModule*, numStages>& chain)
{
    std::array<std::array<float, maxStageParameters>, numStages> defaults {};
    for (size_t s = 0; s < chain.size(); ++s)
        for (int j = 0; j < std::min (chain[s]->getNumParameters(), maxStageParameters); ++j)
            defaults[s][static_cast<size_t> (j)] = chain[s]->getParameterSpec (j).normalisedDefault();
    return defaults;
}

juce::String MasteringAudioProcessor::getParameterIdentifier (int hostIndex, std::string_view name) const
{
    const juce::String plainName (name.data(), name.size());
    if (wrapperType == wrapperType_LV2)
        return "p" + juce::String (hostIndex) + plainName.replaceCharacter (' ', '_');
    return juce::String (hostIndex) + plainName;
}

int MasteringAudioProcessor::getStageNumParameters (int stageIndex) const
{
    return juce::isPositiveAndBelow (stageIndex, numStages) ? stageParameterCounts[static_cast<size_t> (stageIndex)] : 0;
}

int MasteringAudioProcessor::getStageNumAmounts (int stageIndex) const
{
    return juce::isPositiveAndBelow (stageIndex, numStages) ? stageAmountCounts[static_cast<size_t> (stageIndex)] : 0;
}

int MasteringAudioProcessor::getStageFirstAmountIndex (int stageIndex) const
{
    return juce::isPositiveAndBelow (stageIndex, numStages) ? stageFirstAmountIndices[static_cast<size_t> (stageIndex)] : 0;
}

float MasteringAudioProcessor::getStageParameter (int stageIndex, int parameterIndex) const
{
    if (! juce::isPositiveAndBelow (parameterIndex, getStageNumParameters (stageIndex)))
        return 0.0f;
    // A host may restore a state on a thread of its own while the editor reads.
    const juce::ScopedLock lock (presetLock);
    return stageParameters[static_cast<size_t> (stageIndex)][static_cast<size_t> (parameterIndex)];
}

int MasteringAudioProcessor::getStagePresetIndex (int stageIndex) const
{
    if (! juce::isPositiveAndBelow (stageIndex, numStages))
        return 0;
    const juce::ScopedLock lock (presetLock);
    return stagePresetIndex[static_cast<size_t> (stageIndex)];
}

float MasteringAudioProcessor::readStageMeter (int stageIndex, int meterIndex)
{
    if (! juce::isPositiveAndBelow (stageIndex, numStages)
        || ! juce::isPositiveAndBelow (meterIndex, stageMeterCounts[static_cast<size_t> (stageIndex)]))
        return 0.0f;
    return stageMeters[static_cast<size_t> (stageIndex)][static_cast<size_t> (meterIndex)].exchange (0.0f);
}

bool MasteringAudioProcessor::isBandEnabled (int band) const
{
    return juce::isPositiveAndBelow (band, numBands) && bandEnabled[static_cast<size_t> (band)].load();
}

void MasteringAudioProcessor::setBandEnabled (int band, bool enabled)
{
    if (juce::isPositiveAndBelow (band, numBands))
        bandEnabled[static_cast<size_t> (band)].store (enabled);
}

void MasteringAudioProcessor::setGlobalPreset (int category, int index) noexcept
{
    globalPresetCategory.store (category);
    globalPresetIndex.store (index);
}

void MasteringAudioProcessor::applyPublishedStageSettings()
{
    std::array<float, maxStageParameters> values {};
    for (size_t s = 0; s < stages.size(); ++s)
        if (stageSettings.takeIfNew (static_cast<int> (s), values.data()))
            for (int i = 0; i < stageParameterCounts[s]; ++i)
                stages[s]->setParameter (i, values[static_cast<size_t> (i)]);
}

MasteringAudioProcessor* MasteringAudioProcessor::constructedDuring (const std::function<void()>& construct)
{
    /** Puts the outer record back however construct ends, a throw included. */
    struct Recording
    {
        explicit Recording (MasteringAudioProcessor** record) : outer (std::exchange (constructionRecord, record)) {}
        ~Recording() { constructionRecord = outer; }
        Recording (const Recording&) = delete;
        Recording& operator= (const Recording&) = delete;

        MasteringAudioProcessor** const outer;
    };

    MasteringAudioProcessor* constructed = nullptr;
    const Recording recording (&constructed);
    construct();
    return constructed;
}

void MasteringAudioProcessor::activatedByHost() noexcept
{
    requestParameterReport();
}

void MasteringAudioProcessor::requestParameterReport() noexcept
{
    // An LV2 host learns a parameter's value only from a change notification, which the wrapper
    // sends as patch:Set; it never asks for the values, so a new plug-in would show zeros. The
    // wrapper starts listening only after construction, hence the report waits for the next block.
    // A restore notifies from its own thread, where the wrapper drops what coincides with a host
    // change it is applying on the audio thread; the report after it is always heard.
    // A VST3 host records a notification as an edit (automation, a changed project): none there.
    if (wrapperType == wrapperType_LV2)
        parameterReportPending.store (true);
}

void MasteringAudioProcessor::reportParameters()
{
    // Once after construction or a restore, never per frame. Each notification takes the
    // parameter's listener lock briefly and allocates nothing: the wrapper only flags the parameter,
    // as for every change the host sends on this thread.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void MasteringAudioProcessor::collectStageMeters()
{
    for (size_t s = 0; s < stages.size(); ++s)
        for (int m = 0; m < stageMeterCounts[s]; ++m)
            raiseTo (stageMeters[s][static_cast<size_t> (m)], stages[s]->readMeter (m));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MasteringAudioProcessor();
}
