// Writes the factory "Init" preset: the state of a fresh Vorn, as the presets manager saves it.
// Run by the build; the install step copies the result into the factory presets folder.
//   vorn_make_init_preset <output file>
#include "effect/processor/VornAudioProcessor.h"

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vorn_make_init_preset <output file>\n";
        return 2;
    }

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    // A processor creates its preset folders and reads the settings: keep all of that in a
    // scratch folder rather than in the home folder of whoever builds.
    const auto scratch = juce::File::createTempFile ("vorn-init-preset");
    scratch.createDirectory();

    for (const auto* variable : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "BELVIK_SYSTEM_DATA_DIR" })
        setenv (variable, scratch.getChildFile (variable).getFullPathName().toRawUTF8(), 1);

    bool written = false;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        bv::Vorn::VornAudioProcessor processor;
        output.getParentDirectory().createDirectory();
        written = processor.presetsManager.savePreset (output, false);
    }

    scratch.deleteRecursively();

    if (! written)
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
