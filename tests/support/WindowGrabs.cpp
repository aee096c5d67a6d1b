/*
 * Copies an area of the X root window into a JUCE image, with a hash of its colours and whether it
 * is all black. It grabs repeatedly while JUCE's message loop runs, giving a timed series in which
 * a grab identical to the one before drops its picture. openingTimes compares that series with a
 * settled grab to find the first paint, the moment the area stops changing, and the frames that
 * showed something wrong.
 */
#include "WindowGrabs.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace VNT::Testing
{
ScreenGrab grabScreen (Display* display, juce::Rectangle<int> area)
{
    ScreenGrab grab;
    // The area is read from the root window, so it captures whatever is on screen there. On
    // failure the default grab is returned: blank, fingerprint 0 and no picture.
    XImage* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return grab;

    // FNV-1a over the pixels' colour bits.
    juce::uint64 hash = 14695981039346656037ull;
    grab.picture = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const juce::Image::BitmapData pixels (grab.picture, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // Only the 24 colour bits count toward blankness and the hash; the pixel is made
            // opaque before it is stored.
            const auto pixel = (juce::uint32) (XGetPixel (image, x, y) & 0xffffff);
            grab.blank = grab.blank && pixel == 0;
            hash = (hash ^ pixel) * 1099511628211ull;
            pixels.setPixelColour (x, y, juce::Colour (pixel | 0xff000000u));
        }
    XDestroyImage (image);
    grab.fingerprint = hash;
    return grab;
}

std::vector<ScreenGrab> grabWhileRunning (Display* display, juce::Rectangle<int> area, double startMilliseconds, double milliseconds)
{
    std::vector<ScreenGrab> grabs;
    while (juce::Time::getMillisecondCounterHiRes() - startMilliseconds < milliseconds)
    {
        // The host handles pending messages for about a millisecond, then XSync waits for the
        // server so the grab shows the drawing done so far.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        XSync (display, False);
        auto grab = grabScreen (display, area);
        grab.milliseconds = juce::Time::getMillisecondCounterHiRes() - startMilliseconds;
        // Same fingerprint as the previous grab: the picture is dropped to save memory, but the
        // time and fingerprint are kept.
        if (!grabs.empty() && grabs.back().fingerprint == grab.fingerprint)
            grab.picture = {};
        grabs.push_back (grab);
    }
    return grabs;
}

namespace
{
    // Pure black pixels in the shown image are skipped as not yet drawn, so a partly drawn window
    // passes as long as what it shows matches.
    bool showsOnlyWhatIsSettled (const juce::Image& shown, const juce::Image& settled)
    {
        if (shown.getBounds() != settled.getBounds())
            return false;
        const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (settled, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                if (const auto pixel = a.getPixelColour (x, y); pixel.getARGB() != 0xff000000u && pixel != b.getPixelColour (x, y))
                    return false;
        return true;
    }
} // namespace

OpeningTimes openingTimes (const std::vector<ScreenGrab>& grabs, const ScreenGrab& settled)
{
    OpeningTimes times;
    for (const auto& grab : grabs)
    {
        if (!grab.blank && times.firstPaint < 0.0)
            times.firstPaint = grab.milliseconds;
        // Grabs whose picture was dropped are not counted, so a run of identical incomplete grabs
        // counts once.
        if (!grab.blank && grab.fingerprint != settled.fingerprint && grab.picture.isValid() && !showsOnlyWhatIsSettled (grab.picture, settled.picture))
            ++times.incompleteFrames;
    }
    // Walks back over the final run of grabs that match the settled one. With fingerprints A, S, S
    // at 10, 20 and 30 ms, complete is 20; it stays -1 if the last grab differs.
    for (auto grab = grabs.rbegin(); grab != grabs.rend() && grab->fingerprint == settled.fingerprint; ++grab)
        times.complete = grab->milliseconds;
    return times;
}
} // namespace VNT::Testing
