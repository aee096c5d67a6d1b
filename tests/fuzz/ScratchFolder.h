#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// A fresh folder in the temporary directory for a fuzz target's files, made on first use and
// removed when the process ends. The targets' fixtures are never destroyed, so the folder is
// removed by an exit handler, and its name is never destroyed either so that handler can read it.
inline const juce::File& fuzzScratchFolder();

inline void removeFuzzScratchFolder()
{
    fuzzScratchFolder().deleteRecursively();
}

inline const juce::File& fuzzScratchFolder()
{
    static const juce::File& folder = *new juce::File (
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("calvora-fuzz", {}));
    static const bool made = folder.createDirectory().wasOk() && std::atexit (removeFuzzScratchFolder) == 0;
    juce::ignoreUnused (made);
    return folder;
}
