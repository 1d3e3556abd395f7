#pragma once

#include "ChainIndices.h"
#include "MasteringAudioProcessor.h"

#include "EComponent.h"
#include "PresetListDelegate.h"
#include "QMChangeView.h"
#include "QMHeader.h"
#include "QMInputIndicator.h"
#include "QMKnob.h"
#include "QMMeteringView.h"
#include "QMPlate.h"
#include "QMPopupFactoryList.h"
#include "QMPopupList.h"
#include "QMPresetButtonDelegate.h"
#include "QMPresetList.h"
#include "QMSwitchImage.h"
#include "QMUICallback.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

struct HelpText;

/** The plug-in's window: two rows of plates with the stages' knobs and switches, the output meter,
    the help header and the global preset browser, at 860 x 529, or 860 x 369 without the header.

    It shows the processor's state and changes it only through the processor's thread-safe
    accessors and its host parameters; it never touches a stage. Everything runs on the message
    thread. Control ids: 0 to 21 the host parameters, -1000 to -997 the band mute switches, -1001
    ADD SOLO, -1002 the window-size switch; stage choosers use the stage index, the global preset
    button -1. */
class MasteringAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public QMUICallback,
                                      public QMPlateDelegate,
                                      private juce::Timer,
                                      public QMPopupList::Delegate,
                                      public QMPopupFactoryList::Delegate,
                                      public PresetListDelegate,
                                      public QMMeteringDelegate,
                                      public QMPresetButtonDelegate
{
public:
    static constexpr int windowWidth = 860;
    static constexpr int largeWindowHeight = 529;
    static constexpr int smallWindowHeight = 369;
    static constexpr int timerIntervalMs = 16;

    static constexpr int firstBandMuteId = -1000;
    static constexpr int addSoloId = -1001;
    static constexpr int windowSizeId = -1002;
    static constexpr int globalPresetButtonId = -1;
    static constexpr int bypassAllIndex = HostParameterIndex::bypassAll;
    /** The per-stage BYPASS host parameters follow BYPASS all: stage s has index 4 + s. */
    static constexpr int firstStageBypassIndex = HostParameterIndex::firstStageBypass;

    /** Built only by MasteringAudioProcessor::createEditor, on the message thread. */
    explicit MasteringAudioProcessorEditor (MasteringAudioProcessor& p);
    ~MasteringAudioProcessorEditor() override;

    // --- Window, layout and background ---------------------------------------------------------
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Sets the size that the processor's small-window switch asks for, with the header and the
        global preset button shown only in the large window; nothing when the height already fits. */
    void updateWindowSize();

    // --- Control handling (QMUICallback, QMPlateDelegate, QMMeteringDelegate) -----------------
    void valueChanged (EComponent* widget, int id, float value) override;
    void plateSwitchChanged (EComponent* widget, int id, bool on) override;
    void beginGesture (EComponent* widget, int id) override;
    void endGesture (EComponent* widget, int id) override;
    juce::String getParameterName (int id) override;
    float getDefaultValue (int id) override;
    void mouseDownAt (EComponent* widget, int id, juce::Point<float> centre) override;
    void mouseReleased (EComponent* widget, int id) override;
    void meterEntered() override;
    void meterReadout() override;
    void meterExited() override;

    // --- Header help (QMUICallback and QMPlateDelegate, PresetListDelegate, QMPresetButtonDelegate)
    void mouseEntered (EComponent* widget, int id) override;
    void mouseExited (EComponent* widget, int id) override;
    void itemEntered (int listId) override;
    void itemExited (int listId) override;
    void presetButtonEntered (int buttonId) override;
    void presetButtonExited (int buttonId) override;

    // --- Global presets and stage preset choice (QMPopupList::Delegate, QMPopupFactoryList::Delegate,
    //     PresetListDelegate) ----------------------------------------------------------------------
    void openRequested (int popupId) override;
    void openRequested() override;
    /** A stage preset picked in a stage popup or in the HP or limiter list; id is the stage index. */
    void itemSelected (int id, int index) override;
    void presetSelected (int category, int index) override;

    // --- Timer and refresh --------------------------------------------------------------------------
    void timerCallback() override;
    /** Sets every part of the window that shows processor state from the processor at once. */
    void refreshFromProcessor();

    // --- Read access for tests and snapshots --------------------------------------------------------
    QMPopupFactoryList& getGlobalPresetBrowser() noexcept { return globalPresetBrowser; }
    QMPopupList& getStagePopup (int stageIndex) { return stagePopups.at (static_cast<size_t> (stageIndex)); }
    bool isShowingHelp() const noexcept { return showingHelp; }
    QMHeader& getHeader() noexcept { return header; }
    int getNumWidgets() const noexcept { return static_cast<int> (widgets.size()); }
    EComponent& getWidget (int index) const { return *widgets.at (static_cast<size_t> (index)); }
    QMPlate& getMasterPlate() noexcept { return masterPlate; }
    QMPlate& getPreCompPlate() noexcept { return preCompPlate; }
    QMPlate& getMultibandPlate() noexcept { return multibandPlate; }
    QMPlate& getStereoPlate() noexcept { return stereoPlate; }
    QMPlate& getEqPlate() noexcept { return eqPlate; }
    QMPlate& getAddCompPlate() noexcept { return addCompPlate; }
    QMPlate& getGainPlate() noexcept { return gainPlate; }
    QMPlate& getDistortionPlate() noexcept { return distortionPlate; }
    QMPlate& getLimiterPlate() noexcept { return limiterPlate; }
    QMPresetList& getLimiterList() noexcept { return limiterList; }
    QMPlate& getHPPlate() noexcept { return hpPlate; }
    QMPresetList& getHPList() noexcept { return hpList; }
    QMMeteringView& getMeterView() noexcept { return meterView; }
    QMInputIndicator& getInputLamp() noexcept { return inputLamp; }
    QMSwitchImage& getBypassAllSwitch() noexcept { return *bypassAllSwitch; }
    QMSwitchImage& getBandMuteSwitch (int band) { return bandMuteSwitches.at (static_cast<size_t> (band)); }
    QMSwitchImage& getAddSoloSwitch() noexcept { return addSoloSwitch; }
    QMSwitchImage& getWindowSizeSwitch() noexcept { return windowSizeSwitch; }
    QMChangeView& getChangeView() noexcept { return changeView; }

private:
    /** The plate of a stage (none for a stage index outside 0..7). */
    QMPlate* plateOfStage (int stageIndex) noexcept;
    /** Appends a new knob for host parameter id, reporting to this editor, at the parameter's
        value; bipolar knobs (the equaliser's) draw their arc from the middle either way. */
    QMKnob* addKnob (int id, bool bipolar);
    /** The current normalised value of host parameter index. */
    float hostParameterValue (int index) const;

    // Behind the handlers.
    /** The user changed something: the browser's "* " and the processor's mark. */
    void markPresetModified();
    /** Shows a BYPASS host parameter's value as a click on its switch leaves the window: a plate's
        switch, the controls the bypass disables, and the input lamp's or the HP and limiter titles'
        opacity. Clicks, host changes (the timer) and refreshes all come through here. */
    void showBypass (int index, float value);
    /** BYPASS all (3) and the stages' BYPASS (4 to 11). */
    static bool isBypass (int id) noexcept;
    static bool isHostParameter (int id) noexcept;
    /** The description of host parameter id, which must be one. */
    const ParameterSpec& specOf (int id) const;
    void showHelp (const HelpText& help);
    /** Help off; the header's defaults return after the countdown. */
    void startHelpCountdown();
    /** The input lamp from the processor's input peak since the previous tick. */
    void updateInputLamp();

    // Members in the order of construction; the destructor relies on it (see there).
    QMPopupFactoryList globalPresetBrowser;
    std::array<QMPopupList, MasteringAudioProcessor::numStages> stagePopups;
    bool showingHelp = false;
    juce::Image background;
    QMHeader header;
    /** Entry i is the widget of host parameter i, with control id i. */
    std::vector<std::unique_ptr<EComponent>> widgets;
    QMPlate masterPlate;
    QMPlate preCompPlate;
    QMPlate multibandPlate;
    QMPlate stereoPlate;
    QMPlate eqPlate;
    QMPlate addCompPlate;
    QMPlate gainPlate;
    QMPlate distortionPlate;
    QMPlate limiterPlate;
    QMPresetList limiterList;
    QMPlate hpPlate;
    QMPresetList hpList;
    QMMeteringView meterView;
    QMInputIndicator inputLamp;
    /** Entry 3 of widgets; not owned here. */
    QMSwitchImage* bypassAllSwitch = nullptr;
    std::array<QMSwitchImage, MasteringAudioProcessor::numBands> bandMuteSwitches;
    QMSwitchImage addSoloSwitch;
    QMSwitchImage windowSizeSwitch;
    QMChangeView changeView;
    /** JUCE's base already has a member named processor (the plain AudioProcessor); this is ours.
        Not owned: the processor outlives its editor. */
    MasteringAudioProcessor* masteringProcessor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasteringAudioProcessorEditor)
};
