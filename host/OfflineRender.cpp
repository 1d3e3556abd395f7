/*
 * Pushes the input and a tail of silence through the plug-in block by block, dropping the first
 * latency frames of what comes back. The layout, rate and offline mode are set before the plug-in
 * is prepared, and the latency is read only after that.
 */
#include "OfflineRender.h"

#include "PluginLoading.h"

namespace OfflineRender
{
    juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                     double sampleRate, int blockSize)
    {
        const int numChannels = input.getNumChannels();
        const auto layout = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        plugin.setBusesLayout (buses);
        plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);

        plugin.setNonRealtime (true);
        PluginLoading::prepareToPlay (plugin, sampleRate, blockSize);
        const int latency = plugin.getLatencySamples();

        const int inputLength = input.getNumSamples();
        juce::AudioBuffer<float> output (numChannels, inputLength);
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;

        // With 1000 input frames, a latency of 100 and blocks of 512, the blocks hold 512, 512 and
        // 76 frames.
        for (int position = 0; position < inputLength + latency; position += blockSize)
        {
            const int frames = std::min (blockSize, inputLength + latency - position);
            block.setSize (numChannels, frames, false, false, true);
            // What the input does not fill must be silence, and block still holds the previous
            // output.
            block.clear();
            const int available = std::clamp (inputLength - position, 0, frames);
            for (int c = 0; c < numChannels && available > 0; ++c)
                block.copyFrom (c, 0, input, c, position, available);

            plugin.processBlock (block, midi);
            // Events the plug-in produced would otherwise go back in with the next block.
            midi.clear();

            // Frame f of the block is output frame position + f - latency.
            const int first = std::max (0, latency - position);
            // In the example above first is 100, then 0 and 0: 412, 512 and 76 frames are copied,
            // 1000 in all.
            for (int c = 0; c < numChannels && first < frames; ++c)
                output.copyFrom (c, position + first - latency, block, c, first, frames - first);
        }

        plugin.releaseResources();
        return output;
    }
}
