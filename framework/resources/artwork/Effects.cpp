/*
 * Builds shadows, glows and per-pixel fills on a canvas. Shadows rasterise the shape into a
 * single-channel mask in picture pixels, with a margin of three deviations plus two pixels so the
 * blur has room. The mask is blurred with three rounds of row and column box passes, then painted
 * in the colour through a fresh pixel-space context. Inner shadows invert the mask around the
 * shape and clip to the shape; glow is a drop shadow with no offset. shade evaluates a function of
 * layout-unit position at each pixel centre and draws the result clipped to the shape.
 */
#include "Effects.h"

#include <vector>

namespace Artwork
{
namespace
{
    // One box blur pass along rows (or columns, through the strides).
    void boxPass (std::vector<float>& data, int length, int count, int step, int stride, int radius)
    {
        // Each row or column is copied into line first, so the running sum reads unblurred values
        // while the output overwrites them.
        std::vector<float> line ((size_t) length);
        const float scale = 1.0f / (float) (2 * radius + 1);

        for (int n = 0; n < count; ++n)
        {
            // Line n starts at n times stride, with elements step apart. Rows use step 1 and
            // stride width; columns use step width and stride 1.
            float* start = data.data() + (size_t) n * (size_t) stride;
            for (int i = 0; i < length; ++i)
                line[(size_t) i] = start[(size_t) i * (size_t) step];

            float sum = 0.0f;
            // The first window spans -radius..radius clamped to the line, so edge values count
            // repeatedly. With radius 1 it starts as line[0] twice plus line[1].
            for (int i = -radius; i <= radius; ++i)
                sum += line[(size_t) juce::jlimit (0, length - 1, i)];

            for (int i = 0; i < length; ++i)
            {
                start[(size_t) i * (size_t) step] = sum * scale;
                // Slides the window one place by adding the entry at i+radius+1 and dropping the
                // one at i-radius, both clamped. Each output costs two operations whatever the
                // radius.
                sum += line[(size_t) juce::jmin (length - 1, i + radius + 1)];
                sum -= line[(size_t) juce::jmax (0, i - radius)];
            }
        }
    }

    // A mask of the shape in picture pixels, covering its bounds plus room for the blur.
    struct Mask
    {
        juce::Image image;
        juce::Point<int> origin;
    };

    Mask makeMask (const Canvas& canvas, const juce::Path& shape, juce::Point<float> offset, float margin, bool inverted)
    {
        const auto transform = juce::AffineTransform::translation (offset).followedBy (canvas.toPixels());
        // The mask covers the offset shape's pixel bounds grown by the margin, rounded outward to
        // whole pixels.
        const auto area = shape.getBoundsTransformed (transform).expanded (margin).getSmallestIntegerContainer();

        // At least one pixel each way, so an empty shape still yields a valid image. The origin
        // records where the mask sits on the canvas.
        Mask mask{ juce::Image (juce::Image::SingleChannel, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true, juce::SoftwareImageType()), area.getPosition() };
        juce::Graphics g (mask.image);
        // Shifts the offset-and-scale transform so the area's corner lands at the mask's 0,0.
        const auto local = transform.translated ((float) -area.getX(), (float) -area.getY());

        if (inverted)
        {
            juce::Path outside;
            // The rectangle reaches two pixels past the mask, and under even-odd filling the shape
            // punches a hole in it. White then covers everything outside the shape, and once
            // blurred it spreads in across the rim.
            outside.addRectangle (mask.image.getBounds().toFloat().expanded (2.0f));
            outside.addPath (shape, local);
            outside.setUsingNonZeroWinding (false);
            g.setColour (juce::Colours::white);
            g.fillPath (outside);
        }
        else
        {
            g.setColour (juce::Colours::white);
            g.fillPath (shape, local);
        }
        return mask;
    }

    void paintMask (Canvas& canvas, const Mask& mask, juce::Colour colour, const juce::Path* clip)
    {
        auto g = canvas.pixelContext();
        // The clip path is in layout units, so it goes through the canvas transform to match the
        // pixel context.
        if (clip != nullptr)
            g.reduceClipRegion (*clip, canvas.toPixels());
        g.setColour (colour);
        // With the last argument true, the single-channel mask acts as alpha for the current
        // colour.
        g.drawImageAt (mask.image, mask.origin.x, mask.origin.y, true);
    }
    // Blurs a single-channel image in place with an approximated Gaussian of the given standard
    // deviation in pixels.
    void blur (juce::Image& mask, float sigma)
    {
        // A deviation under 0.3 pixels leaves the mask unblurred.
        if (sigma < 0.3f)
            return;

        const int width = mask.getWidth();
        const int height = mask.getHeight();
        std::vector<float> data ((size_t) width * (size_t) height);
        {
            const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    data[(size_t) (y * width + x)] = *pixels.getPixelPointer (x, y);
        }

        // Three box passes of this width approximate a Gaussian of the wanted deviation.
        const int radius = juce::jmax (1, juce::roundToInt ((std::sqrt (4.0f * sigma * sigma + 1.0f) - 1.0f) / 2.0f));
        for (int pass = 0; pass < 3; ++pass)
        {
            boxPass (data, width, height, 1, width, radius);
            boxPass (data, height, width, width, 1, radius);
        }

        const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *pixels.getPixelPointer (x, y) = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (data[(size_t) (y * width + x)]));
    }
} // namespace

void dropShadow (Canvas& canvas, const juce::Path& shape, juce::Point<float> offset, float blurUnits, juce::Colour colour, const juce::Path* clip)
{
    // Blur is given in layout units and converted through the canvas density. For example, 2 units
    // at density 2 is a 4-pixel deviation with a 14-pixel margin.
    const float sigma = blurUnits * canvas.density();
    auto mask = makeMask (canvas, shape, offset, 3.0f * sigma + 2.0f, false);
    blur (mask.image, sigma);
    paintMask (canvas, mask, colour, clip);
}

void innerShadow (Canvas& canvas, const juce::Path& shape, juce::Point<float> offset, float blurUnits, juce::Colour colour)
{
    const float sigma = blurUnits * canvas.density();
    auto mask = makeMask (canvas, shape, offset, 3.0f * sigma + 2.0f, true);
    blur (mask.image, sigma);
    // Clipping to the shape keeps only the blurred outside that reaches in past the rim.
    paintMask (canvas, mask, colour, &shape);
}

void glow (Canvas& canvas, const juce::Path& shape, float blurUnits, juce::Colour colour)
{
    dropShadow (canvas, shape, {}, blurUnits, colour);
}

void shade (Canvas& canvas, const juce::Path& shape, const Shader& shader)
{
    // The shape's pixel bounds are grown by one pixel and cut to the canvas. Nothing is drawn when
    // they miss it.
    const auto area = shape.getBoundsTransformed (canvas.toPixels()).getSmallestIntegerContainer().expanded (1).getIntersection (canvas.image().getBounds());
    if (area.isEmpty())
        return;

    // Left uncleared because the loop below writes every pixel.
    juce::Image fill (juce::Image::ARGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    const auto toUnits = canvas.toPixels().inverted();
    {
        const juce::Image::BitmapData pixels (fill, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // Each pixel is sampled at its centre, mapped back to layout units, so the shader
                // sees the same coordinates at any density.
                auto p = juce::Point<float> ((float) (area.getX() + x) + 0.5f, (float) (area.getY() + y) + 0.5f).transformedBy (toUnits);
                pixels.setPixelColour (x, y, shader (p.x, p.y));
            }
        }
    }

    auto g = canvas.pixelContext();
    // The clip supplies the shape's antialiased edge and discards fill pixels outside it.
    g.reduceClipRegion (shape, canvas.toPixels());
    g.drawImageAt (fill, area.getX(), area.getY());
}
} // namespace Artwork
