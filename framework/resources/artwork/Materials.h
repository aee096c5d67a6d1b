#pragma once

#include "Canvas.h"

namespace Artwork
{
// Repeatable noise in -1 … 1: the same arguments give the same value on every run.
float hashNoise (int x, int seed);
float valueNoise (float x, int seed);

// Finishes and small hardware shared by the panel and the controls.
namespace Materials
{
    // Metal brushed along x: fine streaks that fade in and out along the grain, with a broad
    // sheen from the key light. Streaks are laid per picture row, so the texture stays crisp at
    // any density.
    void brushedMetal (Canvas&, const juce::Path& shape, juce::Colour base, float streakDepth, int seed);

    // Satin paint: even colour with a soft fall-off towards the shape's edges.
    void paint (Canvas&, const juce::Path& shape, juce::Colour base);

    // An oiled walnut slab with vertical grain.
    void walnut (Canvas&, const juce::Path& shape, int seed);

    // A countersunk cross-head screw, its cross turned by the given angle in radians.
    void screw (Canvas&, juce::Point<float> centre, float radius, float angle);

    // Lettering cut into metal and filled with ink: the cut's lower edge catches the light.
    void engrave (Canvas&, const juce::Path& text, juce::Colour ink);

    // Screen-printed ink on paint: flat colour with the faintest lift off the surface.
    void silkScreen (Canvas&, const juce::Path& text, juce::Colour ink);

    // A radial-gradient highlight, for round polished parts.
    juce::ColourGradient sphereGradient (juce::Point<float> centre, float radius, juce::Colour base, float highlight);
} // namespace Materials
} // namespace Artwork
