// vellum_editor_snapshot: pictures of the plug-in's editor without a display. For each window size,
// an editor is opened and the processor plays the demo piece in blocks of one timer tick, with the
// editor's timer ticked after each one as in a host, so that the meters, the lamp and the knobs'
// activity show the music; then the editor is drawn.
//
//   vellum_editor_snapshot <folder>     writes <folder>/editor-large.png and editor-small.png

#include "DemoSignal.h"
#include "MasteringAudioProcessor.h"
#include "MasteringAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr double demoSeconds = 6.0;
    /** One editor timer tick of audio: 16 ms. */
    constexpr int framesPerTick = 706;

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    /** Plays the demo through the processor, ticking the editor after each tick's worth of frames. */
    void playDemo (MasteringAudioProcessor& processor, MasteringAudioProcessorEditor& editor)
    {
        const auto demo = DemoSignal::make (sampleRate, demoSeconds);
        juce::AudioBuffer<float> block (demo.getNumChannels(), framesPerTick);
        juce::MidiBuffer midi;
        for (int start = 0; start + framesPerTick <= demo.getNumSamples(); start += framesPerTick)
        {
            for (int ch = 0; ch < demo.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, demo, ch, start, framesPerTick);
            processor.processBlock (block, midi);
            editor.timerCallback();
        }
    }

    bool snapshot (MasteringAudioProcessorEditor& editor, const juce::File& file)
    {
        const bool written = writePng (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), file);
        std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << " ("
                  << editor.getWidth() << " x " << editor.getHeight() << ")\n";
        return written;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vellum_editor_snapshot <folder>\n";
        return 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "vellum_editor_snapshot: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    MasteringAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, framesPerTick);
    processor.prepareToPlay (sampleRate, framesPerTick);
    // As the main script masters the demo: INPUT at +8 dB, the pre compressor's COMP at half.
    processor.getParameters()[0]->setValue ((8.0f + 80.0f) / 98.0f);
    processor.getParameters()[12]->setValue (0.5f);

    bool written = true;
    for (const bool small : { false, true })
    {
        // An editor opened on a small window shows it as the user left it, window-size switch included.
        processor.setSmallWindow (small);
        std::unique_ptr<juce::AudioProcessorEditor> opened (processor.createEditorIfNeeded());
        auto* editor = dynamic_cast<MasteringAudioProcessorEditor*> (opened.get());
        if (editor == nullptr)
        {
            std::cerr << "vellum_editor_snapshot: the processor opened no editor of its own\n";
            return 1;
        }
        playDemo (processor, *editor);
        written = snapshot (*editor, folder.getChildFile (small ? "editor-small.png" : "editor-large.png")) && written;
    }

    processor.releaseResources();
    return written ? 0 : 1;
}
