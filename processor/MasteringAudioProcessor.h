#pragma once

#include "MessageThreadCallback.h"
#include "StagePresetLibrary.h"
#include "StagePresets.h"
#include "StageSettingsExchange.h"

#include "Compressor.h"
#include "DelayLine.h"
#include "Distortion.h"
#include "FourBandEQ.h"
#include "GainSmoother.h"
#include "HPFilter.h"
#include "Limiter.h"
#include "MSStereo.h"
#include "MultibandCompressor.h"
#include "ParameterSpec.h"
#include "QMMeasuring.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

inline constexpr std::array<std::string_view, 2> switchValueNames { "OFF", "ON" };

/** A BYPASS switch record: a two-state parameter, 0 (OFF) or 1 (ON), default OFF. */
constexpr ParameterSpec bypassSwitch (std::int32_t index, std::string_view helpText)
{
    return { index, ParameterSpec::switchValued, ParameterBound::integer (0), ParameterBound::integer (1),
             ParameterBound::integer (0), "BYPASS", "", helpText, switchValueNames };
}

/** The plug-in's audio processor: owns the eight stages, the measuring and the gain ramps, and
    publishes the 22 host parameters.

    Threads: after construction only the audio thread touches the stages. The message thread
    (stage presets, state, editor) works on the processor's own copy of the stage parameters and
    hands changes over through StageSettingsExchange and atomics, which the audio thread takes at
    the start of each block; meters and the input peak come back through atomics. */
class MasteringAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numStages = StagePresets::numStages;
    static_assert (numStages == StageSettingsExchange::numStages);
    static constexpr int numGlobalParameters = 12;
    static constexpr int numHostParameters = 22;
    static constexpr int numBands = 4;
    static constexpr int maxStageParameters = 35;
    static constexpr int maxStageMeters = 4;
    /** The chain carries at most two channels; any further ones are cleared. */
    static constexpr int maxChannels = 2;
    /** Meters per stage index: the two compressors and the limiter have one, the multiband one per band. */
    static constexpr std::array<int, numStages> stageMeterCounts { 0, 1, 4, 0, 0, 1, 0, 1 };

    /** Input, output and add gain, then the bypass switches of everything and of stages 0 to 7. */
    static constexpr std::array<ParameterSpec, numGlobalParameters> globalParameterSpecs {
        continuousSpec (0, "INPUT", "dB", -80.0f, 18.0f, 0.0f, "Input gain level. A green indicator equals a good input signal."),
        continuousSpec (1, "OUTPUT", "dB", -80.0f, 18.0f, 0.0f, "Output gain level (pre limiter)."),
        continuousSpec (2, "GAIN", "dB", -80.0f, 12.0f, -80.0f, "Add compression/dist gain level."),
        bypassSwitch (3, "Bypasses everything."),
        bypassSwitch (4, "Bypasses the HP filter."),
        bypassSwitch (5, "Bypasses the pre compressor."),
        bypassSwitch (6, "Bypasses the multiband compressor."),
        bypassSwitch (7, "Bypasses the stereo module."),
        bypassSwitch (8, "Bypasses the eq."),
        bypassSwitch (9, "Bypasses the limiter."),
        bypassSwitch (10, "Bypasses the distortion module."),
        bypassSwitch (11, "Bypasses the add compressor."),
    };

    MasteringAudioProcessor();
    ~MasteringAudioProcessor() override;

    /** Runs construct and returns the processor it constructed last on the calling thread, unless
        destroyed there again before construct returned; otherwise none. The LV2 entry point finds
        each new instance's processor so. */
    static MasteringAudioProcessor* constructedDuring (const std::function<void()>& construct);
    /** LV2 build: the host activated the plug-in; the next block reports every host parameter
        again, as a host may have thrown away the blocks before. */
    void activatedByHost() noexcept;

    const juce::String getName() const override;

    /** Prepares the stages and the measuring for a new rate and reports the latency; a rate already
        in force changes nothing. Wrappers may call it while no block runs, so it takes the callback lock. */
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    /** Input and output share one layout: mono or stereo. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Runs the chain over the block in place, one frame at a time; the MIDI buffer is ignored. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** Host bypass: the input delayed by the reported latency, so that bypassing never moves the
        audio in time. The chain keeps running unheard, so that it carries on seamlessly afterwards. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /** Appends the host state (476 bytes) to destData. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** Applies a state stream of any length from any source: the host state, or a 460-byte global
        preset from the editor. Any bytes restore a valid state; see the readers below. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Appends groups A to G to destData, keeping the bytes it already holds. Any thread. */
    void writeState (juce::MemoryBlock& destData) const;

    /** Message thread: loads built-in preset presetIndex into stage stageIndex and records the choice.
        An index outside the stage's presets, or a resource missing or too short, loads the stage's
        default preset instead; an invalid stage index is ignored. */
    void loadStagePreset (int stageIndex, int presetIndex);

    // Message-thread views, all fixed or copied at construction so that no stage is called.
    const std::vector<ParameterSpec>& getHostParameterSpecs() const noexcept { return hostParameterSpecs; }
    int getStageNumParameters (int stageIndex) const;
    int getStageNumAmounts (int stageIndex) const;
    int getStageFirstAmountIndex (int stageIndex) const;
    /** The normalised stage parameter as last loaded (the values the state writer saves). Any thread. */
    float getStageParameter (int stageIndex, int parameterIndex) const;
    /** The preset last loaded into the stage. Any thread. */
    int getStagePresetIndex (int stageIndex) const;

    /** Editor timer: a stage's meter accumulated since the previous read, which the read clears. */
    float readStageMeter (int stageIndex, int meterIndex);
    /** Editor timer: the largest squared input sample since the previous read, which the read clears. */
    float takeInputPeakSquared() noexcept { return inputPeakSquared.exchange (0.0f); }

    bool isBandEnabled (int band) const;
    void setBandEnabled (int band, bool enabled);
    bool isAddSolo() const noexcept { return addSolo.load(); }
    void setAddSolo (bool solo) noexcept { addSolo.store (solo); }

    bool isSmallWindow() const noexcept { return smallWindow.load(); }
    void setSmallWindow (bool small) noexcept { smallWindow.store (small); }
    bool isPresetModified() const noexcept { return presetModified.load(); }
    void setPresetModified (bool modified) noexcept { presetModified.store (modified); }
    int getGlobalPresetCategory() const noexcept { return globalPresetCategory.load(); }
    int getGlobalPresetIndex() const noexcept { return globalPresetIndex.load(); }
    void setGlobalPreset (int category, int index) noexcept;

    /** The output measuring, read by the editor's meters. */
    QMMeasuringGetter& getMeasuring() noexcept { return measuring; }

    /** Read-only view of a stage for tests; the message thread otherwise keeps to the views above. */
    const DSPModule& getStage (int stageIndex) const { return *stages[static_cast<size_t> (stageIndex)]; }

private:
    /** The identifier of host parameter hostIndex: the index followed by the name ("14LOW MID");
        in the LV2 build prefixed and without blanks ("p14LOW_MID"), as LV2 symbols must start with a
        letter and JUCE would otherwise map all single-digit identifiers of one name to the same symbol. */
    juce::String getParameterIdentifier (int hostIndex, std::string_view name) const;

    /** Creates and registers host parameter hostIndex (range 0 to 1, the record's normalised default). */
    void addHostParameter (int hostIndex, const ParameterSpec& spec);

    /** The work of prepareToPlay, for callers that hold the callback lock already. */
    void prepare (double sampleRate);

    /** One block through the chain; with hostBypassed the delayed input is written back instead. */
    void runChain (juce::AudioBuffer<float>& buffer, bool hostBypassed);

    /** The chain over a piece of a block of at most maxPieceFrames frames, stage after stage; the
        input peak of the piece raises peakSquared. */
    void runPiece (const std::array<float*, maxChannels>& channels, int numIn, int numFrames, bool hostBypassed, bool solo,
                   float& peakSquared);

    /** Per block: the gain targets, every stage's bypass state and amounts, from the 22 host parameters. */
    void applyHostParameters();

    /** Audio thread, first thing in a block: applies every stage preset published since the previous block. */
    void applyPublishedStageSettings();
    /** LV2 build only, after construction and each restore: asks the next block to report every host parameter. */
    void requestParameterReport() noexcept;
    /** Audio thread: tells the wrapper each host parameter's current value, changing none. */
    void reportParameters();
    /** Audio thread, last thing in a block: moves each stage's meter into its atomic for the editor. */
    void collectStageMeters();

    /** State group A: each host parameter set through its object, so the host hears of all 22. A
        non-finite value becomes the parameter's default, any other is clamped to 0..1. */
    void readHostParameters (juce::InputStream& stream);
    /** State groups B and C: the stage parameters, cleaned like group A (per stage parameter default),
        then the stage presets that overwrite them; without group C the default presets. */
    void readStageSettings (juce::InputStream& stream);
    /** State groups D to G, each only while bytes remain; a global preset outside the catalogue
        becomes its first entry. */
    void readSwitchesAndEditorValues (juce::InputStream& stream);
    /** Message thread: the open editor shows every value of the processor again. */
    void refreshActiveEditor();
    /** Construction: each stage's parameter defaults, normalised, from its table. */
    static std::array<std::array<float, maxStageParameters>, numStages> parameterDefaultsOf (const std::array<DSPModule*, numStages>& chain);

    /** position of the first entry of mainPath that runs after the split (before it: the high-pass filter) */
    static constexpr int firstMainStage = 1;
    /** position in mainPath of the limiter, which runs after the mix */
    static constexpr int limiterStage = 5;

    juce::CriticalSection presetLock;
    double lastSampleRate = 0.0;
    std::atomic<float> inputPeakSquared { 0.0f };
    std::atomic<bool> smallWindow { false };
    std::atomic<bool> presetModified { false };
    std::atomic<int> globalPresetCategory { 0 };
    std::atomic<int> globalPresetIndex { 0 };
    HPFilter hpFilter;
    Compressor preCompressor;
    MultibandCompressor multibandCompressor;
    MSStereo msStereo;
    FourBandEQ fourBandEQ;
    Limiter limiter;
    Distortion distortion;
    Compressor addCompressor;
    std::array<DSPModule*, 2> addPath { &distortion, &addCompressor };
    std::array<DSPModule*, 6> mainPath { &hpFilter, &preCompressor, &multibandCompressor, &msStereo, &fourBandEQ, &limiter };
    std::array<DSPModule*, numStages> stages { &hpFilter, &preCompressor, &multibandCompressor, &msStereo,
                                               &fourBandEQ, &limiter, &distortion, &addCompressor };
    std::vector<ParameterSpec> hostParameterSpecs;
    GainSmoother inputSmoother;
    GainSmoother outputSmoother;
    GainSmoother addGainSmoother;
    std::array<DelayLine*, 2> addDelayLines { nullptr, nullptr };
    QMMeasuring measuring;
    std::array<int, numStages> stagePresetIndex { 1, 0, 0, 0, 0, 0, 0, 0 };
    std::atomic<bool> addSolo { false };

    // Audio thread only.
    static constexpr int maxPieceFrames = DSPModule::maxPieceFrames;
    using PieceFrames = std::array<float, maxPieceFrames>;
    /** A piece of a block: the main and add path's frames, the input delayed for the host bypass,
        and the three gains frame by frame. */
    std::array<PieceFrames, maxChannels> mainFrames {};
    std::array<PieceFrames, maxChannels> addFrames {};
    std::array<PieceFrames, maxChannels> delayedInput {};
    PieceFrames inputGains {};
    PieceFrames outputGains {};
    PieceFrames addGains {};
    /** The add path's alignment delay: the lookahead beside it on the main path less its own. */
    int addPathDelay = 0;
    /** Owned; per channel, the input delayed by the latency, heard while the host bypasses the plug-in. */
    std::array<DelayLine*, 2> bypassDelayLines { nullptr, nullptr };

    // Hand-over between the threads and the message thread's own copies.
    std::array<int, numStages> stageParameterCounts {};
    /** Per stage, its parameters' normalised defaults: what a non-finite stage value in a state becomes. */
    std::array<std::array<float, maxStageParameters>, numStages> stageParameterDefaults { parameterDefaultsOf (stages) };
    std::array<int, numStages> stageAmountCounts {};
    std::array<int, numStages> stageFirstAmountIndices {};
    std::array<std::array<float, maxStageParameters>, numStages> stageParameters {};
    StagePresetLibrary stagePresets;
    StageSettingsExchange stageSettings;
    std::array<std::atomic<bool>, numBands> bandEnabled { true, true, true, true };
    std::array<std::array<std::atomic<float>, maxStageMeters>, numStages> stageMeters {};
    std::array<juce::AudioParameterFloat*, numHostParameters> hostParameters {};
    /** Set by requestParameterReport, taken by the next block. */
    std::atomic<bool> parameterReportPending { false };
    /** A restore on another thread posts the editor refresh to the message thread. */
    MessageThreadCallback editorRefresh { [this] { refreshActiveEditor(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasteringAudioProcessor)
};
