/*
 * Paints the panel's base layers in editor pixels: a dark fill, then the brushed steel plate above
 * deckTop, the painted deck below it, a walnut cheek at each side and finally eight screws. Each
 * layer is drawn over the ones before it. The screws therefore come last so they sit on the metal.
 * The plate and deck both start at cheekWidth and never reach under the cheeks.
 */
#include "Effects.h"
#include "Materials.h"
#include "Palette.h"
#include "PanelLayout.h"
#include "PanelParts.h"

namespace Artwork
{
namespace
{
    using namespace Layout;

    // Ends 2 pixels above deckTop, leaving a thin seam of the dark base fill between plate and
    // deck.
    const juce::Rectangle<float> plate{ cheekWidth, 0.0f, panelWidth - 2.0f * cheekWidth, deckTop - 2.0f };
    const juce::Rectangle<float> deck{ cheekWidth, deckTop, panelWidth - 2.0f * cheekWidth, panelHeight - deckTop };

    juce::Path rectangle (juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addRectangle (r);
        return p;
    }

    // Darkens the 4 pixels of the cheek nearest the metal: the right 4 of the left cheek and the
    // left 4 of the right cheek. The darkening fades from clear 4 pixels in to 0.55 black at the
    // edge. Which side counts as the inner edge is chosen from whether the area starts left of the
    // panel's middle.
    void drawCheek (Canvas& canvas, juce::Rectangle<float> area, int seed)
    {
        Materials::walnut (canvas, rectangle (area), seed);
        auto& g = canvas.g();
        // A rounded-over inner edge where the slab meets the metal.
        const bool left = area.getX() < panelWidth * 0.5f;
        const float edge = left ? area.getRight() : area.getX();
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), edge + (left ? -4.0f : 4.0f), 0.0f, juce::Colours::black.withAlpha (0.55f), edge, 0.0f, false));
        g.fillRect (left ? area.withLeft (edge - 4.0f) : area.withWidth (4.0f));
    }
} // namespace

void Panel::drawSurfaces (Canvas& canvas)
{
    auto& g = canvas.g();
    g.fillAll (juce::Colour (0xff0c0c0d));

    // The steel reel plate, brushed across.
    Materials::brushedMetal (canvas, rectangle (plate), Palette::plateSteel, 0.07f, 11);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRect (plate.withHeight (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (plate.withTop (plate.getBottom() - 1.0f));

    // The painted control deck below it, with a lit top edge.
    Materials::paint (canvas, rectangle (deck), Palette::deckPaint);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.fillRect (deck.withHeight (0.8f));
    // A soft shadow just under the lit edge, fading to nothing over the next 6 pixels.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 0.0f, deck.getY() + 0.8f, juce::Colours::black.withAlpha (0.0f), 0.0f, deck.getY() + 6.0f, false));
    g.fillRect (deck.withTop (deck.getY() + 0.8f).withHeight (6.0f));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRect (deck.withTop (panelHeight - 1.0f));

    drawCheek (canvas, { 0.0f, 0.0f, cheekWidth, panelHeight }, 21);
    drawCheek (canvas, { panelWidth - cheekWidth, 0.0f, cheekWidth, panelHeight }, 22);

    // Screws in the corners of both plates, each turned a little differently.
    const float left = cheekWidth + 15.0f;
    const float right = panelWidth - cheekWidth - 15.0f;
    // Two screws per row, 15 pixels in from each cheek, in rows near the top and bottom of the
    // plate and then of the deck; the second value is how far each head is turned.
    const std::pair<juce::Point<float>, float> screws[] = {
        { { left, 14.0f }, 0.3f },
        { { right, 14.0f }, 1.1f },
        { { left, deckTop - 16.0f }, 0.7f },
        { { right, deckTop - 16.0f }, 0.1f },
        { { left, deckTop + 15.0f }, 0.9f },
        { { right, deckTop + 15.0f }, 0.4f },
        { { left, panelHeight - 15.0f }, 0.2f },
        { { right, panelHeight - 15.0f }, 1.3f },
    };
    for (const auto& [centre, angle] : screws)
        Materials::screw (canvas, centre, 4.2f, angle);
}
} // namespace Artwork
