#pragma once

#include <juce_graphics/juce_graphics.h>

// One light for every picture: a soft key light from the upper left, so shadows fall down and to
// the right, highlights sit on upper-left edges and every control matches the panel it sits on.
namespace Artwork::Palette
{
// Direction the light travels in layout units (towards lower right), and the shadow offset per
// unit of height above the panel.
inline const juce::Point<float> shadowDirection{ 0.45f, 0.9f };

// Surfaces.
inline const juce::Colour plateSteel{ 0xff5d6064 };
inline const juce::Colour deckPaint{ 0xff26272a };
inline const juce::Colour walnut{ 0xff4a2d1a };
inline const juce::Colour walnutLight{ 0xff6e4528 };
inline const juce::Colour aluminium{ 0xffc9cbcd };
inline const juce::Colour aluminiumDark{ 0xff8d9094 };
inline const juce::Colour chrome{ 0xffe4e6e8 };
inline const juce::Colour rubber{ 0xff1d1d1f };

// Markings.
inline const juce::Colour silkScreen{ 0xffe8e2d2 };
inline const juce::Colour silkScreenDim{ 0xffa9a498 };
inline const juce::Colour engravingInk{ 0xff1c1d1f };

// Light.
inline const juce::Colour lampAmber{ 0xffffb13b };
inline const juce::Colour lampRed{ 0xffff4a32 };
inline const juce::Colour lampGreen{ 0xff7dff6a };
inline const juce::Colour meterFace{ 0xfff4e3b6 };
inline const juce::Colour meterInk{ 0xff24211c };

// Tape.
inline const juce::Colour tapeEdge{ 0xff2a2522 };
inline const juce::Colour tapeBlack{ 0xff262628 };
inline const juce::Colour tapeBlue{ 0xff21437f };
inline const juce::Colour tapeRed{ 0xff8f2323 };
} // namespace Artwork::Palette
