/*
 * Holds the process-wide least-recently-used cache of scaled pictures and the helpers that draw
 * through it in physical pixels. A drawing call turns its destination into physical pixels, looks
 * up or makes a copy of that exact size under a key, then draws it with the transform undone so no
 * further scaling happens. Besides that path, the file maps a value to a frame, composites a frame
 * over a backdrop, clears the cache and finds the visible bounds of a picture.
 */
#include "FrameDrawing.h"

#include <list>
#include <map>
#include <tuple>

namespace VNT
{
namespace
{
    // Prepared copies shared by every editor of the process (message thread only), the most
    // recently drawn first. Past the budget the least recently drawn go one by one, so a change of
    // interface size sheds the old size's copies without ever throwing away the ones in use.
    class PreparedCopies : private juce::DeletedAtShutdown
    {
    public:
        ~PreparedCopies() override { clearSingletonInstance(); }

        juce::Image get (const juce::String& key, int width, int height, const std::function<juce::Image (int, int)>& make)
        {
            const Key fullKey{ key, width, height };
            if (auto found = index.find (fullKey); found != index.end())
            {
                // splice moves the hit to the front without invalidating the iterator stored in
                // the index.
                copies.splice (copies.begin(), copies, found->second);
                return found->second->image;
            }

            auto image = make (width, height);
            const auto bytes = bytesOf (image);
            copies.push_front ({ fullKey, image, bytes });
            index[fullKey] = copies.begin();
            storedBytes += bytes;
            // The newest copy is never evicted, even if it alone exceeds the budget.
            while (storedBytes > maxStoredBytes && copies.size() > 1)
            {
                storedBytes -= copies.back().bytes;
                index.erase (copies.back().key);
                copies.pop_back();
            }
            return image;
        }

        void clear()
        {
            index.clear();
            copies.clear();
            storedBytes = 0;
        }

        JUCE_DECLARE_SINGLETON_INLINE (PreparedCopies, false)

    private:
        static size_t bytesOf (const juce::Image& image)
        {
            // A 500 by 400 ARGB copy counts as 800,000 bytes; an RGB one of that size counts as
            // 600,000.
            return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * (image.getFormat() == juce::Image::RGB ? 3u : 4u) : 0u;
        }

        using Key = std::tuple<juce::String, int, int>;

        struct Copy
        {
            Key key;
            juce::Image image;
            size_t bytes;
        };

        // Enough for every copy of a panel at three times its size.
        static constexpr size_t maxStoredBytes = 320 * 1024 * 1024;

        std::list<Copy> copies;
        std::map<Key, std::list<Copy>::iterator> index;
        size_t storedBytes = 0;
    };

    juce::Rectangle<int> toPixels (juce::Rectangle<float> r, float scale)
    {
        return { juce::roundToInt (r.getX() * scale), juce::roundToInt (r.getY() * scale), juce::roundToInt (r.getWidth() * scale), juce::roundToInt (r.getHeight() * scale) };
    }

    // Draws in the window's own pixels: with no scaling left, the renderer copies the pixels.
    void drawInWindowPixels (juce::Graphics& g, const juce::Image& image, juce::Point<float> position, float scale)
    {
        const juce::Graphics::ScopedSaveState state (g);
        // Undoing the physical scale makes one image pixel cover one window pixel.
        g.addTransform (juce::AffineTransform::scale (1.0f / scale));
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageAt (image, juce::roundToInt (position.getX() * scale), juce::roundToInt (position.getY() * scale));
    }

    juce::String pointerKey (const juce::Image& picture)
    {
        // The key comes from the pixel data's address, so images sharing pixel data share cached
        // copies.
        return juce::String::toHexString ((juce::pointer_sized_int) picture.getPixelData().get());
    }

    juce::String rectangleKey (juce::Rectangle<int> r)
    {
        return juce::String (r.getX()) + "," + juce::String (r.getY()) + "," + juce::String (r.getWidth()) + "," + juce::String (r.getHeight());
    }
} // namespace

int frameForValue (int count, double minimum, double maximum, double value) noexcept
{
    if (!(maximum > minimum) || count < 1)
        return 0;
    // With 64 frames, range 0 to 1 and value 0.5, f is 31.5, which gives frame 31.
    const double f = (double) (count - 1) / (maximum - minimum) * (value - minimum);
    // NaN or infinite results fall back to frame 0; other values are clamped to the valid frames.
    return std::isfinite (f) ? juce::jlimit (0, count - 1, (int) f) : 0;
}

juce::Image scaledTo (const juce::Image& picture, int width, int height)
{
    // Invalid pictures, and pictures already at the requested size, are returned without a new
    // image.
    if (!picture.isValid() || (picture.getWidth() == width && picture.getHeight() == height))
        return picture;

    // An opaque picture stays opaque, so drawing its copy needs no blending.
    juce::Image scaled (picture.getFormat() == juce::Image::RGB ? juce::Image::RGB : juce::Image::ARGB, width, height, true);
    juce::Graphics g (scaled);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (picture, 0, 0, width, height, 0, 0, picture.getWidth(), picture.getHeight());
    return scaled;
}

void drawPrepared (juce::Graphics& g, const juce::String& key, juce::Rectangle<int> destination, const PictureMaker& make)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // At a scale of 2, a 100 by 50 destination needs a 200 by 100 copy.
    const auto pixels = toPixels (destination.toFloat(), scale);
    if (pixels.isEmpty())
        return;

    const auto image = PreparedCopies::getInstance()->get (key, pixels.getWidth(), pixels.getHeight(), [&make, scale] (int w, int h)
                                                           { return make (w, h, scale); });
    drawInWindowPixels (g, image, destination.getPosition().toFloat(), scale);
}

void drawPicturePart (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> source, juce::Rectangle<float> destination)
{
    source = source.getIntersection (picture.getBounds());
    if (!picture.isValid() || source.isEmpty() || destination.isEmpty())
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt (destination.getWidth() * scale);
    const int height = juce::roundToInt (destination.getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;

    const auto part = picture.getClippedImage (source);
    // A part already at the pixel size is drawn as is and never enters the cache.
    const auto copy = width == source.getWidth() && height == source.getHeight()
                          ? part
                          : PreparedCopies::getInstance()->get (pointerKey (picture) + ":" + rectangleKey (source), width, height, [&part] (int w, int h)
                                                                { return scaledTo (part, w, h); });
    drawInWindowPixels (g, copy, destination.getPosition(), scale);
}

juce::Image compositeOnBackdrop (const juce::Image& frame, const Backdrop& backdrop, int width, int height, float scale)
{
    // The composite is opaque and cleared, so drawing it needs no blending with what is behind.
    juce::Image composite (juce::Image::RGB, width, height, true);
    juce::Graphics g (composite);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const auto backdropPixels = toPixels (backdrop.area, scale);
    const auto& picture = backdrop.picture;
    // The whole backdrop, scaled to its area in pixels, is cached under its own key and reused by
    // every frame drawn over it.
    const auto scaledBackdrop = PreparedCopies::getInstance()->get (pointerKey (picture) + ":" + rectangleKey (picture.getBounds()), backdropPixels.getWidth(), backdropPixels.getHeight(), [&picture] (int w, int h)
                                                                    { return scaledTo (picture, w, h); });
    g.drawImageAt (scaledBackdrop, backdropPixels.getX(), backdropPixels.getY());
    // The frame is scaled to the full composite and drawn over the backdrop.
    g.drawImageAt (scaledTo (frame, width, height), 0, 0);
    return composite;
}

void releasePreparedCopies()
{
    PreparedCopies::getInstance()->clear();
}

juce::Rectangle<int> visibleBounds (const juce::Image& picture)
{
    // Pictures without alpha count as fully visible.
    if (!picture.isValid() || !picture.hasAlphaChannel())
        return picture.getBounds();

    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    // The bounds start inverted so the first visible pixel sets them; if no pixel is visible,
    // right stays -1 and an empty rectangle is returned.
    int left = picture.getWidth(), top = picture.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}
} // namespace VNT
