#include "FrameDrawing.h"

#include <map>
#include <tuple>

namespace VNT
{
namespace
{
    // Scaled copies of picture parts, shared by every editor of the process (message thread only).
    class ScaledParts : private juce::DeletedAtShutdown
    {
    public:
        ~ScaledParts() override { clearSingletonInstance(); }

        juce::Image get (const juce::Image& picture, juce::Rectangle<int> source, int width, int height)
        {
            const Key key{ picture.getPixelData().get(), source.getX(), source.getY(), source.getWidth(), source.getHeight(), width, height };
            if (auto found = parts.find (key); found != parts.end())
                return found->second;

            const auto bytes = (size_t) width * (size_t) height * 4;
            makeRoomFor (bytes);

            // An opaque picture stays opaque, so drawing its copy needs no blending.
            juce::Image scaled (picture.getFormat() == juce::Image::RGB ? juce::Image::RGB : juce::Image::ARGB, width, height, true);
            {
                juce::Graphics g (scaled);
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (picture, 0, 0, width, height, source.getX(), source.getY(), source.getWidth(), source.getHeight());
            }
            parts.emplace (key, scaled);
            storedBytes += bytes;
            return scaled;
        }

        // A frame over its backdrop, keyed by everything that decides its pixels.
        juce::Image getComposite (const juce::Image& strip, juce::Rectangle<int> source, int width, int height, const juce::Image& backdrop, juce::Rectangle<int> backdropPixels)
        {
            const CompositeKey key{ strip.getPixelData().get(), source, width, height, backdrop.getPixelData().get(), backdropPixels };
            if (auto found = composites.find (key); found != composites.end())
                return found->second;

            const auto bytes = (size_t) width * (size_t) height * 4;
            makeRoomFor (bytes);

            juce::Image composite (juce::Image::RGB, width, height, true);
            {
                juce::Graphics g (composite);
                g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                g.drawImageAt (scaledOrSame (backdrop, backdrop.getBounds(), backdropPixels.getWidth(), backdropPixels.getHeight()), backdropPixels.getX(), backdropPixels.getY());
                g.drawImageAt (scaledOrSame (strip, source, width, height), 0, 0);
            }
            composites.emplace (key, composite);
            storedBytes += bytes;
            return composite;
        }

        juce::Image scaledOrSame (const juce::Image& picture, juce::Rectangle<int> source, int width, int height)
        {
            return (width == source.getWidth() && height == source.getHeight()) ? picture.getClippedImage (source)
                                                                                : get (picture, source, width, height);
        }

        JUCE_DECLARE_SINGLETON_INLINE (ScaledParts, false)

    private:
        // A change of interface size leaves the copies of the old size behind; past a bound
        // they all go, and the ones still in use are made again at their first paint.
        void makeRoomFor (size_t bytes)
        {
            if (storedBytes + bytes > maxStoredBytes)
            {
                parts.clear();
                composites.clear();
                storedBytes = 0;
            }
        }

        struct CompositeKey
        {
            const void* strip;
            juce::Rectangle<int> source;
            int width, height;
            const void* backdrop;
            juce::Rectangle<int> backdropPixels;

            auto tied() const { return std::make_tuple (strip, source.getX(), source.getY(), source.getWidth(), source.getHeight(), width, height, backdrop, backdropPixels.getX(), backdropPixels.getY(), backdropPixels.getWidth(), backdropPixels.getHeight()); }
            bool operator<(const CompositeKey& other) const { return tied() < other.tied(); }
        };

        using Key = std::tuple<const void*, int, int, int, int, int, int>;
        static constexpr size_t maxStoredBytes = 160 * 1024 * 1024;

        std::map<Key, juce::Image> parts;
        std::map<CompositeKey, juce::Image> composites;
        size_t storedBytes = 0;
    };

    // Draws in the window's own pixels: with no scaling left, the renderer copies the pixels.
    void drawInWindowPixels (juce::Graphics& g, const juce::Image& image, juce::Point<float> position, float scale)
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale (1.0f / scale));
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageAt (image, juce::roundToInt (position.getX() * scale), juce::roundToInt (position.getY() * scale));
    }
} // namespace

int frameForValue (int count, double minimum, double maximum, double value) noexcept
{
    if (!(maximum > minimum) || count < 1)
        return 0;
    const double f = (double) (count - 1) / (maximum - minimum) * (value - minimum);
    return std::isfinite (f) ? juce::jlimit (0, count - 1, (int) f) : 0;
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

    drawInWindowPixels (g, ScaledParts::getInstance()->scaledOrSame (picture, source, width, height), destination.getPosition(), scale);
}

void drawFrameOnBackdrop (juce::Graphics& g, const juce::Image& strip, int frameWidth, int frameHeight, int frame, int column, juce::Rectangle<int> destination, const Backdrop& backdrop)
{
    const juce::Rectangle<int> source (column * frameWidth, frame * frameHeight, frameWidth, frameHeight);
    if (!backdrop.picture.isValid() || frameWidth <= 0 || frameHeight <= 0 || !strip.getBounds().contains (source))
    {
        drawFrame (g, strip, frameWidth, frameHeight, frame, column, destination);
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto toPixels = [scale] (juce::Rectangle<float> r)
    {
        return juce::Rectangle<int> (juce::roundToInt (r.getX() * scale), juce::roundToInt (r.getY() * scale), juce::roundToInt (r.getWidth() * scale), juce::roundToInt (r.getHeight() * scale));
    };
    const auto pixels = toPixels (destination.toFloat());
    if (pixels.isEmpty())
        return;

    const auto backdropPixels = toPixels (backdrop.area) - pixels.getPosition();
    const auto composite = ScaledParts::getInstance()->getComposite (strip, source, pixels.getWidth(), pixels.getHeight(), backdrop.picture, backdropPixels);
    drawInWindowPixels (g, composite, destination.getPosition().toFloat(), scale);
}

juce::Rectangle<int> visibleBounds (const juce::Image& strip, juce::Rectangle<int> frame)
{
    frame = frame.getIntersection (strip.getBounds());
    if (frame.isEmpty() || !strip.hasAlphaChannel())
        return frame.withZeroOrigin();

    const juce::Image::BitmapData pixels (strip, frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight());
    int left = frame.getWidth(), top = frame.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

void drawFrame (juce::Graphics& g, const juce::Image& strip, int frameWidth, int frameHeight, int frame, int column, juce::Rectangle<int> destination)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return;

    drawPicturePart (g, strip, { column * frameWidth, frame * frameHeight, frameWidth, frameHeight }, destination.toFloat());
}
} // namespace VNT
