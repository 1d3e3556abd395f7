#include "MasteringAudioProcessorEditor.h"

#include "BinaryData.h"
#include "GlobalPresetCatalogue.h"
#include "SharedFonts.h"
#include "StagePresets.h"

namespace
{
    constexpr int numStages = MasteringAudioProcessor::numStages;

    /** The stage plates' titles by stage index; the plates of stages 1, 3 and 6 show only their
        popup buttons. */
    constexpr std::array<const char*, numStages> stagePlateTitles {
        "HP", "", "MULTIBAND COMPRESSOR", "", "EQ", "LIMITER", "", "ADD"
    };

    /** Width of each stage popup's drop-down list, by stage index; popups 0 and 5 never open (the
        HP and limiter presets are chosen in lists on their plates). */
    constexpr std::array<float, numStages> stagePopupWidths { 10, 60, 100, 80, 70, 10, 80, 100 };

    constexpr float globalCategoryColumnWidth = 90.0f;
    constexpr float globalPresetColumnWidth = 150.0f;

    const juce::String headerTitle { "VELLUM CREST" };
    const juce::String headerText { "Audio finalizing tool.\n \n \n \n \n \nVersion 1.0.2" };

    /** The stages in the order in which their plates are built, completed and stacked. */
    constexpr std::array<int, numStages> plateBuildOrder { 1, 2, 3, 4, 6, 7, 0, 5 };
    constexpr int hpStage = 0;
    constexpr int limiterStage = 5;
    constexpr int eqStage = 4;

    /** Plates whose title sits at the bottom (their preset list covers the rows), and those with a
        separator line on their left edge, by stage index. */
    constexpr std::array<bool, numStages> titleAtBottomOf { true, false, false, false, false, true, false, false };
    constexpr std::array<bool, numStages> leftSeparatorOf { false, false, true, true, true, true, false, true };

    /** The flow lines of the background: around the add-path plates and around the second row. */
    const juce::Colour addPathLineColour = juce::Colour::fromFloatRGBA (0.5f, 1.0f, 0.5f, 0.18f);
    const juce::Colour mainPathLineColour = juce::Colour::fromFloatRGBA (1.0f, 0.5f, 0.7f, 0.2f);

    juce::String toString (std::string_view text)
    {
        return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }

    std::vector<juce::String> stagePresetNames (int stage)
    {
        std::vector<juce::String> names;
        const auto s = static_cast<size_t> (stage);
        for (int i = 0; i < StagePresets::stagePresetCounts[s]; ++i)
            names.push_back (toString (StagePresets::stagePresetDisplayNames[s][static_cast<size_t> (i)]));
        return names;
    }

    std::vector<juce::String> globalPresetCategoryNames()
    {
        std::vector<juce::String> names;
        for (const auto name : GlobalPresets::globalPresetCategories)
            names.push_back (toString (name));
        return names;
    }

    /** Per category, the names the browser shows. */
    std::vector<std::vector<juce::String>> globalPresetNames()
    {
        std::vector<std::vector<juce::String>> names;
        for (size_t c = 0; c < GlobalPresets::globalPresetCategories.size(); ++c)
        {
            auto& category = names.emplace_back();
            for (int i = 0; i < GlobalPresets::globalPresetCounts[c]; ++i)
                category.push_back (toString (GlobalPresets::globalPresetDisplayNames[c][static_cast<size_t> (i)]));
        }
        return names;
    }

    /** The switches' display settings: every switch at full base opacity. */
    void setDimming (QMSwitchImage& button, bool dimWhenOff, bool invert)
    {
        button.baseAlpha = 1.0f;
        button.dimWhenOff = dimWhenOff;
        button.invert = invert;
    }
}

// === Construction and destruction ===================================================================

MasteringAudioProcessorEditor::MasteringAudioProcessorEditor (MasteringAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      masteringProcessor (&p)
{
    background = juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize);

    // Before any widget that draws text is set up; every editor builds its own pair, and only the
    // first one of the module keeps it.
    SharedFonts::acquireRobotoLight();

    meterView.delegate = this;
    meterView.getter = &masteringProcessor->getMeasuring();
    meterView.setNumChannels (masteringProcessor->getTotalNumInputChannels());
    meterView.peakMax[0] = meterView.peakMax[1] = -60.0;
    meterView.shortTermMax = -60.0;
    meterView.pressedZone = 0;
    meterView.tick();
    addAndMakeVisible (meterView);

    header.setup (headerTitle, headerText);
    header.setBounds (10, 10, 240, 150);
    addAndMakeVisible (header);

    for (int s = 0; s < numStages; ++s)
    {
        const int selected = masteringProcessor->getStagePresetIndex (s);
        if (s == hpStage)
            hpList.setItems (stagePresetNames (s), StagePresets::stagePresetCounts[static_cast<size_t> (s)], selected, s, this);
        if (s == limiterStage)
            limiterList.setItems (stagePresetNames (s), StagePresets::stagePresetCounts[static_cast<size_t> (s)], selected, s, this);

        auto& popup = stagePopups[static_cast<size_t> (s)];
        popup.setup (stagePresetNames (s), StagePresets::stagePresetCounts[static_cast<size_t> (s)], selected, s, this,
                     stagePopupWidths[static_cast<size_t> (s)]);
        popup.getButton().setID (s);
        popup.getButton().setDelegate (this);
    }

    globalPresetBrowser.setup (globalPresetCategoryNames(), globalPresetNames(), this,
                               globalCategoryColumnWidth, globalPresetColumnWidth);
    addAndMakeVisible (globalPresetBrowser.getButton());
    globalPresetBrowser.getButton().setID (globalPresetButtonId);
    globalPresetBrowser.getButton().setDelegate (this);

    gainPlate.setup (nullptr, 1);
    gainPlate.setTitle ({});
    gainPlate.leftSeparator = true;
    masterPlate.setup (nullptr, 1);
    masterPlate.leftSeparator = true;
    masterPlate.setTitle ("MASTER");

    for (int i = 0; i < firstStageBypassIndex; ++i)
    {
        if (i == bypassAllIndex)
        {
            auto bypassAll = std::make_unique<QMSwitchImage>();
            bypassAllSwitch = bypassAll.get();
            bypassAll->setup ("onoff", "onoff", i, this);
            setDimming (*bypassAll, true, true);
            bypassAll->setValueFromHost (i, hostParameterValue (i));
            widgets.push_back (std::move (bypassAll));
            continue;
        }

        auto* knob = addKnob (i, false);
        knob->setSkew (i, 2.0f);
        if (i != 2)
            knob->labelOffset = 8.0f;
        (i == 2 ? gainPlate : masterPlate).addToRow (knob, 0);
    }

    // The eight per-stage BYPASS parameters show as the plates' switches; these placeholders keep
    // one widget per host parameter and are never shown.
    for (int i = firstStageBypassIndex; i < firstStageBypassIndex + numStages; ++i)
        addKnob (i, false);

    addAndMakeVisible (masterPlate);
    addAndMakeVisible (gainPlate);
    addAndMakeVisible (*bypassAllSwitch);

    int nextAmountId = MasteringAudioProcessor::numGlobalParameters;
    for (const int s : plateBuildOrder)
    {
        auto& plate = *plateOfStage (s);
        const auto stage = static_cast<size_t> (s);
        juce::Component* titleComponent = s == hpStage        ? static_cast<juce::Component*> (&hpList)
                                        : s == limiterStage ? static_cast<juce::Component*> (&limiterList)
                                                            : &stagePopups[stage].getButton();
        plate.setup (titleComponent, 1);
        plate.setTitle (stagePlateTitles[stage]);
        plate.delegate = this;
        plate.addOnOffSwitch (firstStageBypassIndex + s);
        plate.leftSeparator = leftSeparatorOf[stage];
        plate.titleAtBottom = titleAtBottomOf[stage];

        // The same running count as the processor's amount numbering: both go in stage order.
        jassert (masteringProcessor->getStageNumAmounts (s) == 0
                 || masteringProcessor->getStageFirstAmountIndex (s) == nextAmountId);
        for (int k = 0; k < masteringProcessor->getStageNumAmounts (s); ++k)
            plate.addToRow (addKnob (nextAmountId++, s == eqStage), 0);
        addAndMakeVisible (plate);
    }

    for (auto& bandMute : bandMuteSwitches)
        addAndMakeVisible (bandMute);

    windowSizeSwitch.setup ("zoom_in", "zoom_out", windowSizeId, this);
    setDimming (windowSizeSwitch, false, false);
    windowSizeSwitch.setValue (masteringProcessor->isSmallWindow() ? 1.0f : 0.0f);
    addAndMakeVisible (windowSizeSwitch);

    // The first size change lays the window out and refreshes it, before the band mute and ADD
    // SOLO switches below are set up.
    updateWindowSize();

    for (int band = 0; band < MasteringAudioProcessor::numBands; ++band)
    {
        auto& bandMute = bandMuteSwitches[static_cast<size_t> (band)];
        bandMute.setup ("mute", "mute", firstBandMuteId + band, this);
        setDimming (bandMute, true, true);
        bandMute.setValue (masteringProcessor->isBandEnabled (band) ? 1.0f : 0.0f);
    }

    addSoloSwitch.setup ("solo", "solo", addSoloId, this);
    setDimming (addSoloSwitch, true, false);
    addSoloSwitch.setValue (masteringProcessor->isAddSolo() ? 1.0f : 0.0f);
    addAndMakeVisible (addSoloSwitch);

    addAndMakeVisible (inputLamp);
    addAndMakeVisible (changeView);

    startTimer (timerIntervalMs);
}

MasteringAudioProcessorEditor::~MasteringAudioProcessorEditor()
{
    SharedFonts::release();

    // Each widget leaves the plate or the editor it sits in while that parent still exists. The
    // members then go in reverse order: the plates after their widgets, the popups and the browser,
    // whose buttons sit in plates and in the editor, after those.
    for (auto& widget : widgets)
        widget.reset();
}

QMKnob* MasteringAudioProcessorEditor::addKnob (int id, bool bipolar)
{
    auto* knob = new QMKnob();
    knob->setID (id);
    knob->setCallback (this);
    if (bipolar)
        knob->mode = 1;
    knob->setValueFromHost (id, hostParameterValue (id));
    widgets.emplace_back (knob);
    return knob;
}

float MasteringAudioProcessorEditor::hostParameterValue (int index) const
{
    return masteringProcessor->getParameters()[index]->getValue();
}

QMPlate* MasteringAudioProcessorEditor::plateOfStage (int stageIndex) noexcept
{
    switch (stageIndex)
    {
        case 0:  return &hpPlate;
        case 1:  return &preCompPlate;
        case 2:  return &multibandPlate;
        case 3:  return &stereoPlate;
        case 4:  return &eqPlate;
        case 5:  return &limiterPlate;
        case 6:  return &distortionPlate;
        case 7:  return &addCompPlate;
        default: return nullptr;
    }
}

// === Window size and layout =========================================================================

void MasteringAudioProcessorEditor::updateWindowSize()
{
    // The height test comes first: it ends the chain resized, refreshFromProcessor, updateWindowSize.
    if (masteringProcessor->isSmallWindow())
    {
        if (getHeight() == smallWindowHeight)
            return;
        header.setVisible (false);
        globalPresetBrowser.getButton().setVisible (false);
        setSize (windowWidth, smallWindowHeight);
    }
    else
    {
        if (getHeight() == largeWindowHeight)
            return;
        globalPresetBrowser.getButton().setVisible (true);
        header.setVisible (true);
        setSize (windowWidth, largeWindowHeight);
    }
}

void MasteringAudioProcessorEditor::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const auto hdr = header.getBounds();
    const bool small = masteringProcessor->isSmallWindow();

    windowSizeSwitch.setBounds (width - 32, height - 32, 22, 22);

    // First row: HP, MASTER (with the input lamp and BYPASS all over it), limiter and meter adjoin;
    // 20 pixels on, distortion, add compressor and GAIN adjoin.
    constexpr int plateHeight = 156;
    const int y1 = small ? 17 : 2 * hdr.getY() + hdr.getHeight() + 8;
    hpPlate.setBounds (56, y1, 88, plateHeight);
    masterPlate.setBounds (144, y1, 176, plateHeight);
    inputLamp.setBounds (193, y1 + 100, 8, 8);
    bypassAllSwitch->setBounds (148, y1, 20, 20);
    limiterPlate.setBounds (320, y1, 88, plateHeight);
    meterView.setBounds (408, y1, 110, plateHeight);
    distortionPlate.setBounds (538, y1, 88, plateHeight);
    addCompPlate.setBounds (626, y1, 88, plateHeight);
    gainPlate.setBounds (714, y1, 88, plateHeight);

    // Second row: pre compressor, multiband, stereo and equaliser adjoin.
    const int y2 = small ? 201 : 362;
    preCompPlate.setBounds (42, y2, 97, plateHeight);
    multibandPlate.setBounds (139, y2, 388, plateHeight);
    stereoPlate.setBounds (527, y2, 97, plateHeight);
    eqPlate.setBounds (624, y2, 194, plateHeight);

    for (auto& popup : stagePopups)
        popup.setBounds (getLocalBounds());

    const auto m = multibandPlate.getBounds();
    for (size_t k = 0; k < bandMuteSwitches.size(); ++k)
        bandMuteSwitches[k].setBounds (m.getX() + 20 + 89 * static_cast<int> (k), m.getY() + 77, 15, 15);

    const auto g = gainPlate.getBounds();
    addSoloSwitch.setBounds (g.getX() + g.getWidth() - 23, g.getY() + 2, 15, 15);

    globalPresetBrowser.setBounds (getLocalBounds());
    globalPresetBrowser.getButton().setBounds (hdr.getX(), hdr.getY() + hdr.getHeight() - 20, hdr.getWidth(), 20);

    refreshFromProcessor();
}

// === Background =====================================================================================

void MasteringAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);

    const auto horizontal = [&g] (int y, int left, int right) { g.drawHorizontalLine (y, (float) left, (float) right); };
    const auto vertical = [&g] (int x, int top, int bottom) { g.drawVerticalLine (x, (float) top, (float) bottom); };
    const auto line = [&g] (int x1, int y1, int x2, int y2) { g.drawLine ((float) x1, (float) y1, (float) x2, (float) y2, 1.0f); };

    const auto D = distortionPlate.getBounds();
    const auto G = gainPlate.getBounds();
    const auto M = masterPlate.getBounds();
    const auto P = preCompPlate.getBounds();
    const auto E = eqPlate.getBounds();
    const auto H = hpPlate.getBounds();

    // The add path: a frame around distortion, add compressor and GAIN; a line from the top of
    // MASTER into the distortion plate, and one from the bottom of GAIN back into MASTER.
    g.setColour (addPathLineColour);
    horizontal (D.getY() - 1, D.getX() - 1, G.getRight() + 1);
    horizontal (D.getBottom(), D.getX() - 1, G.getRight() + 1);
    vertical (D.getX() - 1, D.getY(), D.getBottom());
    vertical (G.getRight(), D.getY(), D.getBottom());
    vertical (M.getX() + 45, D.getY() - 8, D.getY());
    horizontal (D.getY() - 9, M.getX() + 45, D.getX() + 45);
    vertical (D.getX() + 44, D.getY() - 8, D.getY() - 1);
    line (D.getX() + 45, D.getY() - 2, D.getX() + 48, D.getY() - 5);
    line (D.getX() + 44, M.getY() - 2, D.getX() + 41, M.getY() - 5);
    vertical (G.getX() + 45, G.getBottom() + 1, G.getBottom() + 9);
    vertical (M.getX() + 135, G.getBottom(), G.getBottom() + 9);
    horizontal (G.getBottom() + 9, M.getX() + 135, G.getX() + 46);
    line (M.getX() + 136, M.getBottom() + 1, M.getX() + 139, M.getBottom() + 4);
    line (M.getX() + 135, M.getBottom() + 1, M.getX() + 132, M.getBottom() + 4);

    // The main path: a frame around the second row; a line from under MASTER down into the pre
    // compressor, and one from the top of the equaliser back up into MASTER.
    g.setColour (mainPathLineColour);
    horizontal (P.getY() - 1, P.getX() - 1, E.getRight() + 1);
    horizontal (P.getBottom(), P.getX() - 1, E.getRight() + 1);
    vertical (P.getX() - 1, P.getY(), P.getBottom());
    vertical (E.getRight(), P.getY(), P.getBottom());
    vertical (P.getX() + 50, P.getY() - 14, P.getY() - 1);
    line (P.getX() + 50, P.getY() - 2, P.getX() + 47, P.getY() - 5);
    line (P.getX() + 51, P.getY() - 2, P.getX() + 54, P.getY() - 5);
    vertical (P.getX() + 153, H.getBottom(), H.getBottom() + 14);
    horizontal (H.getBottom() + 14, P.getX() + 51, P.getX() + 154);
    vertical (G.getX() + 45, E.getY() - 9, E.getY() - 1);
    vertical (M.getX() + 125, M.getBottom(), E.getY() - 9);
    line (M.getX() + 126, M.getBottom() + 1, M.getX() + 129, M.getBottom() + 4);
    line (M.getX() + 125, M.getBottom() + 1, M.getX() + 122, M.getBottom() + 4);
    horizontal (E.getY() - 10, M.getX() + 126, G.getX() + 46);
}

// === Handlers =======================================================================================
// Control handling, header help, presets, timer and refresh: filled in by the editor's behaviour
// work; until then they do nothing and answer the callback's defaults.

void MasteringAudioProcessorEditor::valueChanged (EComponent*, int, float) {}
void MasteringAudioProcessorEditor::plateSwitchChanged (EComponent*, int, bool) {}
void MasteringAudioProcessorEditor::beginGesture (EComponent*, int) {}
void MasteringAudioProcessorEditor::endGesture (EComponent*, int) {}
juce::String MasteringAudioProcessorEditor::getParameterName (int id) { return QMUICallback::getParameterName (id); }
float MasteringAudioProcessorEditor::getDefaultValue (int) { return 0.0f; }
void MasteringAudioProcessorEditor::mouseDownAt (EComponent*, int, juce::Point<float>) {}
void MasteringAudioProcessorEditor::mouseReleased (EComponent*, int) {}
void MasteringAudioProcessorEditor::meterEntered() {}
void MasteringAudioProcessorEditor::meterReadout() {}
void MasteringAudioProcessorEditor::meterExited() {}

void MasteringAudioProcessorEditor::mouseEntered (EComponent*, int) {}
void MasteringAudioProcessorEditor::mouseExited (EComponent*, int) {}
void MasteringAudioProcessorEditor::itemEntered (int) {}
void MasteringAudioProcessorEditor::itemExited (int) {}
void MasteringAudioProcessorEditor::presetButtonEntered (int) {}
void MasteringAudioProcessorEditor::presetButtonExited (int) {}

void MasteringAudioProcessorEditor::openRequested (int) {}
void MasteringAudioProcessorEditor::openRequested() {}
void MasteringAudioProcessorEditor::itemSelected (int, int) {}
void MasteringAudioProcessorEditor::presetSelected (int, int) {}

void MasteringAudioProcessorEditor::timerCallback() {}
void MasteringAudioProcessorEditor::refreshFromProcessor() { updateWindowSize(); }
