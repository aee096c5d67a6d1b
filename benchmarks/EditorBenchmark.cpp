#include "ScratchHome.h"
#include "WindowGrabs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <iostream>

// What the front panel costs a host: the built VST3 loaded through JUCE's hosting, audio running
// at 48 kHz on its own thread, the editor opened in a window under the host's message loop.
//     calvora_editor_benchmark [SECONDS_PER_CPU_FIGURE [VST3_BUNDLE]]
// (by default the bundle this tree builds; another build's bundle measures that build alike).
// Run it on a screen of at least 3000 x 1900 pixels for the run at pixel scale 3, for example
//     xvfb-run -a -s "-screen 0 3200x2000x24" calvora_editor_benchmark
// Run under Xvfb. The plug-in keeps its settings file in a scratch home of the benchmark's own.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
juce::String bundle = CALVORA_VST3_BUNDLE;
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

// Resident memory, and the part of it that is the program's own (not pages of mapped files, such
// as the plug-in's embedded pictures, which the system can drop and read again).
struct Resident
{
    double total = 0.0, anonymous = 0.0;
};

// Read after handing the allocator's free pages back to the system, so the figures are the memory
// in use, not what the host's allocator happens to keep for later.
Resident resident()
{
    malloc_trim (0);
    Resident r;
    for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString()))
    {
        const auto megabytes = line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue() / 1024.0;
        if (line.startsWith ("VmRSS:"))
            r.total = megabytes;
        else if (line.startsWith ("RssAnon:"))
            r.anonymous = megabytes;
    }
    return r;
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

struct OpenEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    VNT::Testing::OpeningTimes times;
};

// Opens the plug-in's editor in a window at `position`, as a host does, and runs the host's loop
// while the window fills. The times are those of the first picture the window showed and of the
// complete panel, found by comparing every picture grabbed from the screen with the one the window
// shows once everything has settled.
OpenEditor openEditor (juce::AudioPluginInstance& plugin, Display* display, juce::Point<int> position, float hostScale = 1.0f, bool grabFrames = true)
{
    OpenEditor open;
    const double start = juce::Time::getMillisecondCounterHiRes();
    open.editor.reset (plugin.createEditorIfNeeded());
    if (!juce::exactlyEqual (hostScale, 1.0f))
        open.editor->setScaleFactor (hostScale);
    open.window = std::make_unique<juce::DocumentWindow> ("Calvora", juce::Colours::black, 0, true);
    open.window->setUsingNativeTitleBar (false);
    open.window->setTitleBarHeight (0);
    open.window->setTopLeftPosition (position);
    open.window->setContentNonOwned (open.editor.get(), true);
    open.window->setVisible (true);

    if (!grabFrames)
    {
        runHostLoop (1000.0);
        return open;
    }

    const auto scale = juce::Component::getApproximateScaleFactorForComponent (open.editor.get());
    const juce::Rectangle<int> area (position.x, position.y, juce::roundToInt ((float) open.editor->getWidth() * scale), juce::roundToInt ((float) open.editor->getHeight() * scale));
    const auto grabs = VNT::Testing::grabWhileRunning (display, area, start, 1500.0);
    runHostLoop (300.0);
    open.times = VNT::Testing::openingTimes (grabs, VNT::Testing::grabScreen (display, area));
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

// Growth of resident memory, and of the program's own part of it.
juce::String growth (const Resident& now, const Resident& before)
{
    return "+" + juce::String (now.total - before.total, 1) + " MB (own +" + juce::String (now.anonymous - before.anonymous, 1) + " MB)";
}

juce::String milliseconds (double ms)
{
    return ms < 0.0 ? juce::String ("never") : juce::String (ms, 1) + " ms";
}

constexpr int continuousReels = 2;
constexpr int stillReels = 3;

// What a host has running while it opens editors: two instances of the built VST3, the first with
// audio running through it.
struct Host
{
    Display* display = nullptr;
    std::unique_ptr<juce::AudioPluginInstance> plugin, otherPlugin;
    std::unique_ptr<AudioThread> audio;

    bool start()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
        {
            std::cerr << "calvora_editor_benchmark: no X display (run it under xvfb-run)\n";
            return false;
        }

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle);
        if (types.isEmpty())
        {
            std::cerr << "calvora_editor_benchmark: cannot load " << bundle << "\n";
            return false;
        }

        juce::String error;
        plugin = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        otherPlugin = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        if (plugin == nullptr || otherPlugin == nullptr)
        {
            std::cerr << "calvora_editor_benchmark: " << error << "\n";
            return false;
        }
        plugin->prepareToPlay (sampleRate, blockSize);
        audio = std::make_unique<AudioThread> (*plugin);
        audio->startThread (juce::Thread::Priority::highest);
        return true;
    }

    ~Host()
    {
        if (audio != nullptr)
            audio->stopThread (2000);
        if (plugin != nullptr)
            plugin->releaseResources();
        otherPlugin.reset();
        plugin.reset();
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

// A host has shown windows of its own, with text in them, before it opens a plug-in's editor: its
// windowing code and the system's font libraries are in memory before the first editor, and are
// not the editor's to count.
void showHostWindow()
{
    juce::Label text ("track", "Track 1");
    text.setSize (980, 629);
    juce::DocumentWindow window ("Host", juce::Colours::black, 0, true);
    window.setTitleBarHeight (0);
    window.setContentNonOwned (&text, true);
    window.setVisible (true);
    runHostLoop (500.0);
    window.clearContentComponent();
}

// Memory, in a process of its own that has opened no editor before: resident memory before the
// first editor, with one and two open, after all have closed, and the same at 200 %.
int runMemory()
{
    Host host;
    if (!host.start())
        return 2;

    host.audio->amplitude = 0.0;
    writeSettings ("m", stillReels);
    showHostWindow();
    runHostLoop (1000.0);
    const auto memoryBefore = resident();
    auto one = openEditor (*host.plugin, host.display, { 0, 0 }, 1.0f, false);
    const auto memoryFirst = resident();
    auto two = openEditor (*host.otherPlugin, host.display, { 0, 640 }, 1.0f, false);
    const auto memorySecond = resident();
    close (two);
    close (one);
    runHostLoop (1000.0);
    const auto memoryClosed = resident();

    writeSettings ("xxl", stillReels);
    auto large = openEditor (*host.plugin, host.display, { 0, 0 }, 1.0f, false);
    const auto memoryLarge = resident();
    close (large);
    runHostLoop (1000.0);
    const auto memoryLargeClosed = resident();

    std::cout << "memory before any editor:          " << juce::String (memoryBefore.total, 1) << " MB resident, of which the program's own " << juce::String (memoryBefore.anonymous, 1) << " MB\n"
              << "memory, first editor at 100 %:     " << growth (memoryFirst, memoryBefore) << " (target 64)\n"
              << "memory, a second open editor:      " << growth (memorySecond, memoryFirst) << " (target 3)\n"
              << "memory, every editor closed:       " << growth (memoryClosed, memoryBefore) << " over before (target 10)\n"
              << "memory, then one editor at 200 %:  " << growth (memoryLarge, memoryBefore) << " over before (target 160)\n"
              << "memory, closed again:              " << growth (memoryLargeClosed, memoryBefore) << " over before\n"
              << std::flush;
    return 0;
}

// Opening times and CPU: the first editor of the process, a second beside it, one at 200 % after
// all have closed; then the CPU with the panel at rest and with the reels turning.
int run (double seconds)
{
    Host host;
    if (!host.start())
        return 2;
    auto& plugin = host.plugin;
    auto& otherPlugin = host.otherPlugin;
    auto& audio = *host.audio;
    auto* display = host.display;

    // Silence and still reels, so the panel settles on one picture.
    audio.amplitude = 0.0;
    writeSettings ("m", stillReels);
    runHostLoop (500.0);
    auto first = openEditor (*plugin, display, { 0, 0 });
    auto second = openEditor (*otherPlugin, display, { 0, 640 });
    close (second);
    close (first);
    writeSettings ("xxl", stillReels);
    runHostLoop (500.0);
    auto large = openEditor (*plugin, display, { 0, 0 });
    close (large);

    std::cout << "open, first editor of the process: first picture " << milliseconds (first.times.firstPaint) << ", complete panel "
              << milliseconds (first.times.complete) << " (target 300)\n"
              << "open, a second editor beside it:   first picture " << milliseconds (second.times.firstPaint) << ", complete panel "
              << milliseconds (second.times.complete) << " (target 60)\n"
              << "open at 200 %, after all closed:   first picture " << milliseconds (large.times.firstPaint) << ", complete panel "
              << milliseconds (large.times.complete) << "\n"
              << "incomplete pictures shown while opening: " << first.times.incompleteFrames << ", " << second.times.incompleteFrames << ", " << large.times.incompleteFrames << "\n"
              << std::flush;

    // CPU: a tone through the plug-in and the reels turning.
    const double idle = cpuPercent (seconds);

    writeSettings ("m", stillReels);
    auto resting = openEditor (*plugin, display, { 0, 0 });
    const double atRest = cpuPercent (seconds); // silence, still reels: the windows' own timers
    close (resting);

    audio.amplitude = 0.3;
    double watching[3] = {}, firstRound[3] = {};
    const std::pair<const char*, float> sizes[] = { { "m", 1.0f }, { "xxl", 1.0f }, { "xxl", 1.5f } };
    for (int i = 0; i < 3; ++i)
    {
        writeSettings (sizes[i].first, continuousReels);
        auto open = openEditor (*plugin, display, { 0, 0 }, sizes[i].second);
        // Once round the reels and across the needles' travel first: their frames are decoded
        // as they are first drawn, and the figure is the panel's cost from then on.
        const double firstSeconds = cpuPercent (3.0);
        watching[i] = cpuPercent (seconds);
        firstRound[i] = firstSeconds;
        close (open);
    }

    // The host's own share of any open editor: a window of the panel's size with nothing in it.
    double hostWindowCpu = 0.0;
    {
        juce::Component empty;
        empty.setSize (980, 629);
        juce::DocumentWindow window ("Empty", juce::Colours::black, 0, true);
        window.setTitleBarHeight (0);
        window.setContentNonOwned (&empty, true);
        window.setVisible (true);
        runHostLoop (500.0);
        hostWindowCpu = cpuPercent (seconds);
        window.clearContentComponent();
    }

    const auto extra = [idle] (double cpu)
    { return juce::String (cpu, 2) + " % (+" + juce::String (cpu - idle, 2) + ")"; };
    std::cout << "cpu, audio only:                   " << juce::String (idle, 2) << " % of one core\n"
              << "cpu, panel open, nothing moving:   " << extra (atRest) << "\n"
              << "cpu, host's empty window:          " << extra (hostWindowCpu) << "\n"
              << "cpu, reels turning at 100 %:       " << extra (watching[0]) << "; its first 3 s " << extra (firstRound[0]) << "\n"
              << "cpu, reels turning at 200 %:       " << extra (watching[1]) << "; its first 3 s " << extra (firstRound[1]) << "\n"
              << "cpu, reels turning at pixel scale 3: " << extra (watching[2]) << "; its first 3 s " << extra (firstRound[2]) << "\n";

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc > 2)
        bundle = argv[2];

    // The memory figures come from a child process that starts from nothing, so no earlier
    // measurement leaves anything in them.
    if (const auto child = fork(); child == 0)
    {
        const VNT::Testing::ScratchHome home;
        const juce::ScopedJuceInitialiser_GUI juce;
        return runMemory();
    }
    else if (child > 0)
    {
        int status = 0;
        waitpid (child, &status, 0);
    }

    const VNT::Testing::ScratchHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (argc > 1 ? juce::jmax (1.0, juce::String (argv[1]).getDoubleValue()) : 10.0);
}
