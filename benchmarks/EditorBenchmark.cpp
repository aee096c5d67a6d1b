#include "ScratchHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/resource.h>

#include <iostream>

// What the front panel costs a host: the built VST3 loaded through JUCE's hosting, audio running
// at 48 kHz on its own thread, the editor opened in a window under the host's message loop.
//     calvora_editor_benchmark [SECONDS_PER_CPU_FIGURE]
// Run under Xvfb. The plug-in keeps its settings file in a scratch home of the benchmark's own.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
} // namespace

namespace juce::detail
{
// JUCE's own step of its event loop: waits for the next event when asked to block.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
// A host's event loop sleeps until something happens; JUCE's runDispatchLoopUntil polls every
// millisecond instead, which would bury the figures under its own wake-ups.
void runHostLoop (double milliseconds)
{
    struct Tick : juce::Timer
    {
        void timerCallback() override {}
    } tick; // wakes the loop now and then, so it can see that its time is up
    tick.startTimer (50);

    const double end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::detail::dispatchNextMessageOnSystemQueue (false);
}

double processSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double residentMegabytes()
{
    juce::StringArray fields;
    fields.addTokens (juce::File ("/proc/self/statm").loadFileAsString(), " ", "");
    return fields[1].getDoubleValue() * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// Plays a tone through the plug-in in real time, as a host's audio thread would.
class AudioThread : public juce::Thread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p)
        : juce::Thread ("audio")
        , plugin (p)
    {
    }

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const double period = 1000.0 * blockSize / sampleRate;
        double next = juce::Time::getMillisecondCounterHiRes();
        double phase = 0.0;
        while (!threadShouldExit())
        {
            for (int i = 0; i < blockSize; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / sampleRate)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, (float) (amplitude.load() * std::sin (phase) * (0.6 + 0.4 * std::sin (phase * 0.0005))));
            plugin.processBlock (buffer, midi);
            next += period;
            const double wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
        }
    }

    std::atomic<double> amplitude{ 0.3 };

private:
    juce::AudioPluginInstance& plugin;
};

// The panel counts as shown when the pixels at a few places of the panel and its controls are no
// longer the empty window's black.
bool panelShown (Display* display, juce::Point<int> origin, float scale)
{
    const juce::Point<int> places[] = { { 490, 150 }, { 262, 429 }, { 410, 410 }, { 95, 530 }, { 300, 540 } };
    for (auto p : places)
    {
        const auto s = origin + (p.toFloat() * scale).toInt();
        XImage* image = XGetImage (display, DefaultRootWindow (display), s.x, s.y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        const auto pixel = XGetPixel (image, 0, 0);
        XDestroyImage (image);
        if ((pixel & 0xffffff) == 0)
            return false;
    }
    return true;
}

struct OpenEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    double milliseconds = 0.0;
};

OpenEditor openEditor (juce::AudioPluginInstance& plugin, Display* display, juce::Point<int> position, float scale)
{
    OpenEditor open;
    const double start = juce::Time::getMillisecondCounterHiRes();
    open.editor.reset (plugin.createEditorIfNeeded());
    open.window = std::make_unique<juce::DocumentWindow> ("Calvora", juce::Colours::black, 0, true);
    open.window->setUsingNativeTitleBar (false);
    open.window->setTitleBarHeight (0);
    open.window->setTopLeftPosition (position);
    open.window->setContentNonOwned (open.editor.get(), true);
    open.window->setVisible (true);

    while (!panelShown (display, position, scale) && juce::Time::getMillisecondCounterHiRes() - start < 10000.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    open.milliseconds = juce::Time::getMillisecondCounterHiRes() - start;
    return open;
}

void close (OpenEditor& open)
{
    if (open.window != nullptr)
        open.window->clearContentComponent();
    open.editor.reset();
    open.window.reset();
}

double cpuPercent (double seconds)
{
    const double cpu0 = processSeconds();
    const double wall0 = juce::Time::getMillisecondCounterHiRes();
    runHostLoop (seconds * 1000.0);
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
    return 100.0 * (processSeconds() - cpu0) / wall;
}

void writeSettings (const juce::String& guiSize, int reelsState)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("VantrellAudio/settings.json");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (R"({ "gui_size": ")" + guiSize + R"(", "reels_state": )" + juce::String (reelsState) + " }");
}

constexpr int continuousReels = 2;
constexpr int stillReels = 3;

int run (double seconds)
{
    double hostWindowMegabytes = 0.0, hostWindowCpu = 0.0;
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::cerr << "calvora_editor_benchmark: no X display (run it under xvfb-run)\n";
        return 2;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, CALVORA_VST3_BUNDLE);
    if (types.isEmpty())
    {
        std::cerr << "calvora_editor_benchmark: cannot load " << CALVORA_VST3_BUNDLE << "\n";
        return 2;
    }

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (plugin == nullptr)
    {
        std::cerr << "calvora_editor_benchmark: " << error << "\n";
        return 2;
    }
    plugin->prepareToPlay (sampleRate, blockSize);

    AudioThread audio (*plugin);
    audio.startThread (juce::Thread::Priority::highest);
    writeSettings ("m", continuousReels);

    const double memoryBefore = residentMegabytes();
    const double idle = cpuPercent (seconds);

    auto first = openEditor (*plugin, display, { 0, 0 }, 1.0f);
    std::cout << "open, first editor of the process:  " << juce::String (first.milliseconds, 1) << " ms (target 300)\n";
    runHostLoop (2000.0); // the reels finish decoding
    const double memoryOne = residentMegabytes();
    const double watching100 = cpuPercent (seconds);

    close (first);
    auto second = openEditor (*plugin, display, { 0, 0 }, 1.0f);
    std::cout << "open, second editor of the process: " << juce::String (second.milliseconds, 1) << " ms (target 60)\n";
    close (second);

    // What an open panel costs when nothing on it moves: reels still, silence, needles at rest.
    audio.amplitude = 0.0;
    writeSettings ("m", stillReels);
    auto resting = openEditor (*plugin, display, { 0, 0 }, 1.0f);
    runHostLoop (1000.0);
    const double atRest = cpuPercent (seconds);
    close (resting);
    audio.amplitude = 0.3;

    writeSettings ("xxl", continuousReels);
    auto large = openEditor (*plugin, display, { 0, 0 }, 2.0f);
    runHostLoop (1000.0);
    const double watching200 = cpuPercent (seconds);
    close (large);

    // A second instance with its editor open beside the first.
    writeSettings ("m", continuousReels);
    auto otherPlugin = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    auto one = openEditor (*plugin, display, { 0, 0 }, 1.0f);
    runHostLoop (1000.0);
    const double memoryWithOne = residentMegabytes();
    auto two = openEditor (*otherPlugin, display, { 0, 640 }, 1.0f);
    runHostLoop (1000.0);
    const double memoryWithTwo = residentMegabytes();
    close (two);
    close (one);

    // The host's own share of a second editor: a window of the same size with nothing in it.
    juce::Component empty;
    empty.setSize (980, 629);
    const double memoryBeforeWindow = residentMegabytes();
    {
        juce::DocumentWindow window ("Empty", juce::Colours::black, 0, true);
        window.setTitleBarHeight (0);
        window.setContentNonOwned (&empty, true);
        window.setTopLeftPosition (0, 640);
        window.setVisible (true);
        runHostLoop (1000.0);
        const double memoryWithWindow = residentMegabytes();
        hostWindowCpu = cpuPercent (seconds);
        window.clearContentComponent();
        hostWindowMegabytes = memoryWithWindow - memoryBeforeWindow;
    }

    std::cout << "cpu, audio only:                    " << juce::String (idle, 2) << " % of one core\n"
              << "cpu, panel open, nothing moving:    " << juce::String (atRest, 2) << " % (+" << juce::String (atRest - idle, 2) << ": the windows' own timers and the host's polling)\n"
              << "cpu, host's empty window:           " << juce::String (hostWindowCpu, 2) << " % (+" << juce::String (hostWindowCpu - idle, 2) << ": the host's own share of any open editor)\n"
              << "cpu, panel open at 100 %:           " << juce::String (watching100, 2) << " % (+" << juce::String (watching100 - idle, 2) << ", target +2)\n"
              << "cpu, panel open at 200 %:           " << juce::String (watching200, 2) << " % (+" << juce::String (watching200 - idle, 2) << ", target +4)\n"
              << "memory, first editor (pictures):    +" << juce::String (memoryOne - memoryBefore, 1) << " MB\n"
              << "memory, a second open editor:       +" << juce::String (memoryWithTwo - memoryWithOne, 1) << " MB (target < 5), of which the host's empty window of that size +"
              << juce::String (hostWindowMegabytes, 1) << " MB\n";

    audio.stopThread (2000);
    plugin->releaseResources();
    otherPlugin.reset();
    plugin.reset();
    XCloseDisplay (display);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const VNT::Testing::ScratchHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (argc > 1 ? juce::jmax (1.0, juce::String (argv[1]).getDoubleValue()) : 10.0);
}
