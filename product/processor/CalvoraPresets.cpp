#include "CalvoraProcessor.h"

namespace VNT
{
void CalvoraProcessor::createPresets()
{
    struct Row
    {
        const char* name;
        float values[numCalvoraParameters];
    };

    // Power, Rec Level, Pbk Level, Bias, Tape Spd, Tape Type, Noise, Wow Flutter, Meter L, Meter R
    // (normalised: a choice of n entries moves in steps of 1 / (n - 1)).
    static const Row rows[] = {
        { "Default", { 1, 0.5f, 0.5f, 0, 1, 1, 1, 0, 1, 1 } },
        { "Subtle Warmth", { 1, 0.674545f, 0.325455f, 0.5f, 1, 1, 1, 0, 1, 1 } },
        { "Saturated", { 1, 0.870909f, 0.129091f, 0, 1, 0.5f, 1, 0, 1, 1 } },
        { "Hissing Depleted", { 1, 0.092727f, 0.907272f, 0.5f, 1, 0, 1, 0, 1, 1 } },
        { "Pumping Bass", { 1, 1, 0, 1, 0, 0, 1, 0, 1, 1 } },
        { "Flutter", { 1, 0.901818f, 0.098182f, 0, 0, 0.5f, 1, 0.861818f, 1, 1 } },
    };

    for (const auto& row : rows)
    {
        auto& preset = presets[numPresets];
        preset.index = numPresets++;
        preset.name = row.name;
        preset.numValues = numCalvoraParameters;
        std::copy (std::begin (row.values), std::end (row.values), preset.values);
    }
}
} // namespace VNT
