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

            // A change of interface size leaves the copies of the old size behind; past a bound
            // they all go, and the ones still in use are made again at their first paint.
            const auto bytes = (size_t) width * (size_t) height * 4;
            if (storedBytes + bytes > maxStoredBytes)
            {
                parts.clear();
                storedBytes = 0;
            }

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

        JUCE_DECLARE_SINGLETON_INLINE (ScaledParts, false)

    private:
        using Key = std::tuple<const void*, int, int, int, int, int, int>;
        static constexpr size_t maxStoredBytes = 160 * 1024 * 1024;

        std::map<Key, juce::Image> parts;
        size_t storedBytes = 0;
    };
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

    const auto part = (width == source.getWidth() && height == source.getHeight())
                          ? picture.getClippedImage (source)
                          : ScaledParts::getInstance()->get (picture, source, width, height);

    // Drawn in the window's own pixels: with no scaling left, the renderer copies the pixels.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageAt (part, juce::roundToInt (destination.getX() * scale), juce::roundToInt (destination.getY() * scale));
}

void drawFrame (juce::Graphics& g, const juce::Image& strip, int frameWidth, int frameHeight, int frame, int column, juce::Rectangle<int> destination)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return;

    drawPicturePart (g, strip, { column * frameWidth, frame * frameHeight, frameWidth, frameHeight }, destination.toFloat());
}
} // namespace VNT
