// Renders the chain's reference cases (ReferenceRenders.h) and writes the reference file. It was
// built and run once against the chain as it stood before its block processing (commit 8ca55ad):
//     cmake --build build --target reference_render_tool
//     build/tests/reference_render_tool tests/processor/reference/chain-reference.bin
// Run against a later chain, it shows what that chain renders instead.

#include "ReferenceRenders.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: reference_render_tool OUTPUT\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::vector<float>> perCase;
    for (const auto& c : reference_renders::cases())
    {
        const auto output = reference_renders::render (c, { 512 });
        perCase.push_back (reference_renders::referenceValues (c, output));
        std::cout << c.name << ": " << perCase.back().size() << " values\n";
    }

    const auto block = reference_renders::write (perCase);
    if (! juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])).replaceWithData (block.getData(), block.getSize()))
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
