#pragma once

// The product's parameters by index, without JUCE: the processor creates them in this order (the
// order hosts list them) and the engine dispatches on the same names.

namespace VNT
{
enum CalvoraParameter
{
    powerParameter = 0,
    recLevelParameter,
    pbkLevelParameter,
    biasParameter,
    tapeSpeedParameter,
    tapeTypeParameter,
    noiseParameter,
    wowFlutterParameter,
    meterLeftParameter,
    meterRightParameter,
    numCalvoraParameters
};

// Each parameter's default as the raw value the engine receives: 0 to 1 for the levels and the
// wow, the choice index for the rest.
constexpr float calvoraParameterDefaults[numCalvoraParameters] = {
    1.0f, // Power: On
    0.5f, // Rec Level: 0 dB
    0.5f, // Pbk Level: 0 dB
    0.0f, // Bias: Normal
    1.0f, // Tape Spd: 15 ips
    2.0f, // Tape Type: Red
    1.0f, // Noise: On
    0.0f, // Wow Flutter
    1.0f, // Meter L: Output
    1.0f  // Meter R: Output
};
} // namespace VNT
