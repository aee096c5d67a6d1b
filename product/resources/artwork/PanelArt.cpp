#include "Art.h"
#include "PanelLayout.h"
#include "PanelParts.h"

namespace Artwork
{
void Panel::drawScene (Canvas& canvas)
{
    drawSurfaces (canvas);
    drawTransport (canvas);
    drawMarkings (canvas);
}

juce::Image drawBackground()
{
    Canvas canvas (1960, 1200, juce::AffineTransform::scale (2.0f), true);
    Panel::drawScene (canvas);
    return canvas.image();
}

juce::Image drawHalfBackground()
{
    // The compact view shows the deck alone, moved up with the controls; the picture is
    // fitted into the compact panel as an image component shows it.
    const auto panelToPicture = juce::AffineTransform::translation (0.0f, -Layout::compactTop)
                                    .followedBy (Canvas::fitCentred (2613, 800, Layout::panelWidth, Layout::compactHeight));
    Canvas canvas (2613, 800, panelToPicture, true);
    Panel::drawScene (canvas);
    return canvas.image();
}
} // namespace Artwork
