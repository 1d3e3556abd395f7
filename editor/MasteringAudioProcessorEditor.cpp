#include "MasteringAudioProcessorEditor.h"

#include "BinaryData.h"
#include "GlobalPresetCatalogue.h"
#include "HelpTexts.h"
#include "ParameterFormatting.h"
#include "SharedFonts.h"
#include "StagePresets.h"

#include <cmath>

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

    /** Timer ticks from leaving a control until the header shows its defaults again (about 1 s). */
    constexpr int helpCountdownTicks = 60;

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
        if (s == StageIndex::hpFilter)
            hpList.setItems (stagePresetNames (s), StagePresets::stagePresetCounts[static_cast<size_t> (s)], selected, s, this);
        if (s == StageIndex::limiter)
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

        // The gains draw their arc on a squared scale, which gives the loud end more of the dial.
        auto* knob = addKnob (i, false);
        knob->setSkew (i, 2.0f);
        if (i != HostParameterIndex::gain)
            knob->labelOffset = 8.0f;
        (i == HostParameterIndex::gain ? gainPlate : masterPlate).addToRow (knob, 0);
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
        juce::Component* titleComponent = s == StageIndex::hpFilter        ? static_cast<juce::Component*> (&hpList)
                                        : s == StageIndex::limiter ? static_cast<juce::Component*> (&limiterList)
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
            plate.addToRow (addKnob (nextAmountId++, s == StageIndex::fourBandEQ), 0);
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

// === Control handling =============================================================================

void MasteringAudioProcessorEditor::valueChanged (EComponent*, int id, float value)
{
    // Every edit marks the preset modified, also those of the editor's own switches.
    markPresetModified();
    const bool on = value > 0.5f;

    if (isBypass (id))
        showBypass (id, value);

    switch (id)
    {
        case addSoloId:
            masteringProcessor->setAddSolo (on);
            return;
        case windowSizeId:
            // The window flips whatever the switch shows: a restore may have resized it behind the switch.
            masteringProcessor->setSmallWindow (! masteringProcessor->isSmallWindow());
            updateWindowSize();
            return;
        default:
            if (id >= firstBandMuteId && id < firstBandMuteId + MasteringAudioProcessor::numBands)
            {
                masteringProcessor->setBandEnabled (id - firstBandMuteId, on);
                return;
            }
            break;
    }

    if (! isHostParameter (id))
        return;

    const auto& spec = specOf (id);
    const float real = spec.toReal (value);
    if (showingHelp)
        header.setTitle (toString (formatParameterLabel (spec, real)));
    changeView.showValue (toString (formatParameterValue (spec, real)));
    masteringProcessor->getParameters()[id]->setValueNotifyingHost (value);
}

void MasteringAudioProcessorEditor::plateSwitchChanged (EComponent* widget, int id, bool on)
{
    valueChanged (widget, id, on ? 1.0f : 0.0f);
}

void MasteringAudioProcessorEditor::beginGesture (EComponent*, int id)
{
    // The editor's own switches report gestures too; they are no host parameters.
    if (isHostParameter (id))
        masteringProcessor->getParameters()[id]->beginChangeGesture();
}

void MasteringAudioProcessorEditor::endGesture (EComponent*, int id)
{
    if (isHostParameter (id))
        masteringProcessor->getParameters()[id]->endChangeGesture();
}

juce::String MasteringAudioProcessorEditor::getParameterName (int id)
{
    if (! isHostParameter (id))
        return "PARAMNAME";
    return toString (specOf (id).name);
}

float MasteringAudioProcessorEditor::getDefaultValue (int id)
{
    if (! isHostParameter (id))
        return 0.0f;
    return specOf (id).normalisedDefault();
}

void MasteringAudioProcessorEditor::mouseDownAt (EComponent* widget, int id, juce::Point<float>)
{
    if (widget == nullptr || ! isHostParameter (id))
        return;

    // The knob's rectangle in the editor: its plate's position plus its own.
    const auto& spec = specOf (id);
    const auto knob = getLocalArea (widget, widget->getLocalBounds());
    if (toString (spec.unit).equalsIgnoreCase ("dB"))
        changeView.setBounds (knob.getX() - 15, knob.getY() + 10, 42, 14);
    else
        changeView.setBounds (knob.getX() - 10, knob.getY() + 10, 30, 14);

    // The host parameter's value, not the knob's.
    changeView.showValue (toString (formatParameterValue (spec, spec.toReal (hostParameterValue (id)))));
    changeView.shown = true;
}

void MasteringAudioProcessorEditor::mouseReleased (EComponent*, int)
{
    changeView.shown = false;
}

void MasteringAudioProcessorEditor::meterEntered()
{
    if (getHeight() == largeWindowHeight)
        changeView.setBounds (400, 140, 100, 40);
    else
        changeView.setBounds (492, 9, 100, 40);
    changeView.shown = true;
}

void MasteringAudioProcessorEditor::meterReadout()
{
    const auto decibels = [] (double level) { return juce::String (static_cast<double> (static_cast<float> (level)), 2) + " dB"; };
    const double right = meterView.getNumChannels() == 2 ? meterView.peakMax[1] : meterView.peakMax[0];
    changeView.showLines ("LUFS PEAK: " + decibels (meterView.shortTermMax),
                          "LEFT PEAK: " + decibels (meterView.peakMax[0]),
                          "RIGHT PEAK: " + decibels (right));
}

void MasteringAudioProcessorEditor::meterExited()
{
    changeView.shown = false;
}

void MasteringAudioProcessorEditor::markPresetModified()
{
    globalPresetBrowser.markModified();
    masteringProcessor->setPresetModified (true);
}

void MasteringAudioProcessorEditor::showBypass (int index, float value)
{
    const bool on = value > 0.5f;
    if (index == bypassAllIndex)
    {
        // The switch itself is entry 3 of the widgets, which follows its parameter on its own.
        widgets[HostParameterIndex::input]->setDisabled (on);
        widgets[HostParameterIndex::output]->setDisabled (on);
        inputLamp.setAlpha (on ? 0.5f : 1.0f);
        return;
    }

    const int stage = index - firstStageBypassIndex;
    auto& plate = *plateOfStage (stage);
    plate.onOffSwitch.setValue (value);
    if (stage == StageIndex::hpFilter || stage == StageIndex::limiter)
    {
        (stage == StageIndex::hpFilter ? hpList : limiterList).setDisabled (on);
        plate.opacity = on ? 0.1f : 0.75f;
        plate.repaint();
        return;
    }

    const int first = masteringProcessor->getStageFirstAmountIndex (stage);
    for (int k = 0; k < masteringProcessor->getStageNumAmounts (stage); ++k)
        if (isHostParameter (first + k))
            widgets[static_cast<size_t> (first + k)]->setDisabled (on);
    if (stage == StageIndex::multibandCompressor)
        for (auto& bandMute : bandMuteSwitches)
            bandMute.setDisabled (on);
}

bool MasteringAudioProcessorEditor::isBypass (int id) noexcept
{
    return id >= bypassAllIndex && id < firstStageBypassIndex + numStages;
}

bool MasteringAudioProcessorEditor::isHostParameter (int id) noexcept
{
    return juce::isPositiveAndBelow (id, MasteringAudioProcessor::numHostParameters);
}

const ParameterSpec& MasteringAudioProcessorEditor::specOf (int id) const
{
    return masteringProcessor->getHostParameterSpecs()[static_cast<size_t> (id)];
}

// === Header help ====================================================================================

void MasteringAudioProcessorEditor::mouseEntered (EComponent* widget, int id)
{
    if (id < 0)
    {
        if (const auto help = switchHelpText (id))
            showHelp (*help);
        return;
    }

    if (widget == nullptr || ! isHostParameter (id))
        return;

    // The value the widget itself shows; for a plate's switch, the switch's own.
    showingHelp = true;
    const auto& spec = specOf (id);
    header.setTitle (toString (formatParameterLabel (spec, spec.toReal (widget->getDisplayValue (id)))));
    header.setText (toString (spec.helpText));
}

void MasteringAudioProcessorEditor::mouseExited (EComponent*, int)
{
    startHelpCountdown();
}

void MasteringAudioProcessorEditor::itemEntered (int listId)
{
    if (const auto help = presetListHelpText (listId))
        showHelp (*help);
}

void MasteringAudioProcessorEditor::itemExited (int)
{
    startHelpCountdown();
}

void MasteringAudioProcessorEditor::presetButtonEntered (int buttonId)
{
    if (const auto help = presetButtonHelpText (buttonId))
        showHelp (*help);
}

void MasteringAudioProcessorEditor::presetButtonExited (int)
{
    startHelpCountdown();
}

void MasteringAudioProcessorEditor::showHelp (const HelpText& help)
{
    header.setTitle (toString (help.title));
    header.setText (toString (help.text));
    showingHelp = true;
}

void MasteringAudioProcessorEditor::startHelpCountdown()
{
    showingHelp = false;
    header.countdown = helpCountdownTicks;
}

// === Global presets and stage preset choice =========================================================

void MasteringAudioProcessorEditor::openRequested (int popupId)
{
    if (! juce::isPositiveAndBelow (popupId, numStages))
        return;
    auto& popup = stagePopups[static_cast<size_t> (popupId)];
    popup.setVisible (true);
    addChildComponent (popup, -1);
}

void MasteringAudioProcessorEditor::openRequested()
{
    globalPresetBrowser.setVisible (true);
    addChildComponent (globalPresetBrowser, -1);
}

void MasteringAudioProcessorEditor::itemSelected (int id, int index)
{
    markPresetModified();
    // The processor records the choice and loads the stage under its preset lock; no host
    // parameter and so no widget changes.
    masteringProcessor->loadStagePreset (id, index);
}

void MasteringAudioProcessorEditor::presetSelected (int category, int index)
{
    const auto name = GlobalPresets::resourceName (category, index);
    int size = 0;
    const char* data = name.empty() ? nullptr : BinaryData::getNamedResource (name.c_str(), size);
    // Every catalogue entry is embedded; should one be missing, nothing is applied (an empty stream
    // would zero every parameter) and the browser shows the choice in force again.
    if (data == nullptr || size <= 0)
    {
        jassertfalse;
        refreshFromProcessor();
        return;
    }

    // The stream holds no editor values: the choice and the cleared mark, stored first, stay, and
    // the host state written afterwards records them. The pick is the user's edit of every host
    // parameter, so the host hears each change inside a gesture.
    masteringProcessor->setGlobalPreset (category, index);
    masteringProcessor->setPresetModified (false);
    const auto& parameters = masteringProcessor->getParameters();
    for (auto* parameter : parameters)
        parameter->beginChangeGesture();
    masteringProcessor->setStateInformation (data, size);
    for (auto* parameter : parameters)
        parameter->endChangeGesture();
    refreshFromProcessor();
}

// === Timer and refresh ==============================================================================

void MasteringAudioProcessorEditor::timerCallback()
{
    // Activity glow from the stages' meters: the pre compressor on its COMP, the limiter on OUTPUT,
    // the multiband bands on LOW to HIGH, the add compressor on its COMP. Each read clears the meter.
    widgets[HostParameterIndex::preCompAmount]->setActivity (masteringProcessor->readStageMeter (StageIndex::preCompressor, 0));
    widgets[HostParameterIndex::output]->setActivity (masteringProcessor->readStageMeter (StageIndex::limiter, 0));
    for (int band = 0; band < MasteringAudioProcessor::numBands; ++band)
        widgets[static_cast<size_t> (HostParameterIndex::firstBandAmount + band)]->setActivity (masteringProcessor->readStageMeter (StageIndex::multibandCompressor, band));
    widgets[HostParameterIndex::addCompAmount]->setActivity (masteringProcessor->readStageMeter (StageIndex::addCompressor, 0));

    // Every widget follows its host parameter (automation, restores); one that already shows the
    // value is left alone, so that an idle editor repaints only what animates. A BYPASS that moved
    // shows everything a click on its switch would.
    for (int i = 0; i < static_cast<int> (widgets.size()); ++i)
    {
        auto& widget = *widgets[static_cast<size_t> (i)];
        widget.tick();
        const float hostValue = hostParameterValue (i);
        const float shown = widget.getDisplayValue (i);
        if (shown != hostValue || std::isnan (shown) || std::isnan (hostValue))
        {
            widget.setValueFromHost (i, hostValue);
            if (isBypass (i))
                showBypass (i, hostValue);
        }
    }

    if (header.countdown > 0 && --header.countdown == 0)
    {
        header.setTitle (header.defaultTitle);
        header.setText (header.defaultText);
    }

    meterView.tick();
    changeView.fadeTick();
    updateInputLamp();
}

void MasteringAudioProcessorEditor::updateInputLamp()
{
    // The processor keeps the largest squared input sample: 20 log10 of it is twice the sample's
    // level in dB, the scale the lamp's colours are made for. Taking it resets it.
    const float peakSquared = masteringProcessor->takeInputPeakSquared();
    const float level = peakSquared <= 0.00001f ? -100.0f : 20.0f * std::log10 (peakSquared);
    inputLamp.level = level;

    float shown = inputLamp.shownLevel;
    if (level > shown)
        shown = juce::jmin (shown + 3.0f, level);
    else
        shown -= 0.1f;
    inputLamp.shownLevel = juce::jmax (shown, -20.0f);
    inputLamp.repaint();
}

void MasteringAudioProcessorEditor::refreshFromProcessor()
{
    for (int i = 0; i < static_cast<int> (widgets.size()); ++i)
    {
        const float value = hostParameterValue (i);
        widgets[static_cast<size_t> (i)]->setValueFromHost (i, value);
        if (isBypass (i))
            showBypass (i, value);
    }

    // The processor cleans what a state held; the editor indexes its choosers with valid choices only.
    std::array<int, numStages> stagePresets {};
    for (int s = 0; s < numStages; ++s)
    {
        const int index = masteringProcessor->getStagePresetIndex (s);
        stagePresets[static_cast<size_t> (s)] = StagePresets::isValid (s, index) ? index : StagePresets::defaultStagePresets[static_cast<size_t> (s)];
        stagePopups[static_cast<size_t> (s)].select (stagePresets[static_cast<size_t> (s)]);
    }
    limiterList.select (stagePresets[StageIndex::limiter]);
    hpList.select (stagePresets[StageIndex::hpFilter]);

    for (int band = 0; band < MasteringAudioProcessor::numBands; ++band)
        bandMuteSwitches[static_cast<size_t> (band)].setValue (masteringProcessor->isBandEnabled (band) ? 1.0f : 0.0f);
    addSoloSwitch.setValue (masteringProcessor->isAddSolo() ? 1.0f : 0.0f);

    const auto [category, index] = GlobalPresets::validOrFirst (masteringProcessor->getGlobalPresetCategory(),
                                                                 masteringProcessor->getGlobalPresetIndex());
    globalPresetBrowser.select (category, index);
    if (masteringProcessor->isPresetModified())
        globalPresetBrowser.markModified();

    windowSizeSwitch.setValue (masteringProcessor->isSmallWindow() ? 1.0f : 0.0f);
    updateWindowSize();
}
