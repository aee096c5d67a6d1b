#pragma once

#include "Canvas.h"

namespace Artwork
{
// The maker's round badge: a polished rim around a black face with the maker's name set
// round a "V" monogram. Used on the panel and, larger, on the About panel.
void drawBadge (Canvas&, juce::Point<float> centre, float radius);
} // namespace Artwork
