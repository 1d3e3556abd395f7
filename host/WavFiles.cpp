/*
 * Copies whole recordings between disk and an AudioBuffer through JUCE's WAV format. The failures
 * both calls detect come back as false with error filled in; when read returns false, audio and
 * sampleRate are as the caller left them.
 */
#include "WavFiles.h"

namespace WavFiles
{
    bool read (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
    {
        juce::WavAudioFormat wav;
        // The reader takes over the stream; the true makes the format delete it if it cannot be
        // opened as WAV.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
        {
            error = "cannot read " + file.getFullPathName() + " as WAV";
            return false;
        }
        // AudioBuffer counts frames in int, so a longer file must be refused before the cast.
        if (reader->lengthInSamples > std::numeric_limits<int>::max())
        {
            error = file.getFullPathName() + " is too long";
            return false;
        }

        const int numFrames = static_cast<int> (reader->lengthInSamples);
        audio.setSize (static_cast<int> (reader->numChannels), numFrames);
        reader->read (&audio, 0, numFrames, 0, true, true);
        sampleRate = reader->sampleRate;
        return true;
    }

    bool write (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
    {
        // JUCE opens an existing file for writing at its end; an old one must go first or the new
        // WAV would be appended to it.
        file.deleteFile();
        auto stream = file.createOutputStream();
        if (stream == nullptr)
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        juce::WavAudioFormat wav;
        // On failure the stream stays with the caller, which is why it is passed with get and
        // released only once a writer exists.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                              static_cast<unsigned int> (audio.getNumChannels()),
                                                                              32, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot write a WAV of " + juce::String (audio.getNumChannels()) + " channels at " + juce::String (sampleRate) + " Hz";
            return false;
        }
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            error = "writing " + file.getFullPathName() + " failed";
            return false;
        }
        return true;
    }
}
