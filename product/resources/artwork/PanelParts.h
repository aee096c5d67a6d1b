#pragma once

#include "Canvas.h"

// The front panel is one scene in editor pixels of the full view, drawn at whatever density and
// offset the canvas maps it to: the full panel and the compact panel are the same drawing.
namespace Artwork::Panel
{
void drawScene (Canvas&);

// Surfaces: walnut cheeks, the steel reel plate and the painted control deck, with screws.
void drawSurfaces (Canvas&);

// The reel deck under the reels: turntables, tape path, heads, capstan and the reels' shadows.
void drawTransport (Canvas&);

// Everything printed or fitted around the controls: scales, labels, the meter bezels, the
// maker's badge and the name plate.
void drawMarkings (Canvas&);
} // namespace Artwork::Panel
