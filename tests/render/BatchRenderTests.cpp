/*
 * Runs the built calvora-render on several inputs with --out-dir and judges the batch only from
 * outside: exit codes, messages and the files left in the out folder. Most tests go through the
 * fixture's run, which adds --quiet and returns stdout and stderr together. The progress-bar test
 * starts the program itself under forkpty so it sees a terminal and runs without --quiet. The
 * interrupt test starts it with posix_spawn so that it has a process id to signal. Each test works
 * inside the fixture's scratch folder, which TearDown deletes.
 */
#include "RenderCliFixture.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
class BatchRenderTest : public RenderTesting::RenderCliTest
{
protected:
    // Lies inside the scratch folder, so TearDown's recursive delete removes it too.
    juce::File out = folder.getChildFile ("out");

    void SetUp() override
    {
        RenderCliTest::SetUp();
        // A fatal failure in SetUp skips the test body, so no test runs without its out folder.
        ASSERT_TRUE (out.createDirectory());
    }

    // A short tone in any format JUCE writes; channels differ, so a swap would show.
    static void writeTone (const juce::File& target, int numChannels, double rate = 48000.0, double seconds = 0.1)
    {
        // With the defaults, 48000 × 0.1 gives 4800 frames, the count later expected back from
        // each default render.
        const auto length = (int) (rate * seconds);
        juce::AudioBuffer<float> buffer (numChannels, length);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, 0.3f * std::sin (0.03f * (float) (i * (c + 1))));

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // The extension picks the writer; .wav, .aiff and .flac are all among the basic formats
        // registered above.
        auto* format = formats.findFormatForFileExtension (target.getFileExtension());
        ASSERT_NE (format, nullptr) << target.getFileName();
        // Makes nested targets such as sub/a.wav possible.
        target.getParentDirectory().createDirectory();
        // Written as 16-bit with no metadata; the file is finished when writer is destroyed as the
        // helper returns.
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (new juce::FileOutputStream (target), rate, (unsigned int) numChannels, 16, {}, 0));
        ASSERT_NE (writer, nullptr) << target.getFileName();
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
    }

    // Lists one level only, files and folders alike, with hidden entries included since the flag
    // that skips them is not passed. The case-sensitive sort lets the result be compared with a
    // literal array whatever order the file system returns.
    static juce::StringArray namesIn (const juce::File& directory)
    {
        juce::StringArray names;
        for (const auto& child : directory.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (child.getFileName());
        names.sort (false);
        return names;
    }

    static juce::MemoryBlock bytesOf (const juce::File& source)
    {
        juce::MemoryBlock bytes;
        source.loadFileAsData (bytes);
        return bytes;
    }

    // calvora-render's command line as exec() takes it.
    class CommandLine
    {
    public:
        // Builds argv with the program path as argv[0] and a null pointer at the end, as execv and
        // posix_spawn require.
        explicit CommandLine (const juce::StringArray& args)
        {
            strings.push_back (CALVORA_RENDER_PATH);
            for (const auto& arg : args)
                strings.push_back (arg.toStdString());
            // Pointers are taken only after every string has been added, because adding to strings
            // can reallocate it and move short strings' characters.
            for (auto& text : strings)
                pointers.push_back (text.data());
            pointers.push_back (nullptr);
        }

        const char* program() const { return strings.front().c_str(); }
        // Points into strings, so it stays valid only while this object lives unchanged.
        char* const* argv() const { return pointers.data(); }

    private:
        std::vector<std::string> strings;
        std::vector<char*> pointers;
    };

    // Trimming drops the final newline first, so the line counts checked below do not include a
    // trailing empty line.
    static juce::StringArray linesOf (const juce::String& text) { return juce::StringArray::fromLines (text.trim()); }

    static bool hasLineStartingWith (const juce::String& text, const juce::String& start)
    {
        for (const auto& line : linesOf (text))
            if (line.startsWith (start))
                return true;
        return false;
    }
};

// With a fixed seed, rendering several files at once must not change any one of them: each batch
// output is compared byte for byte with a separate single-file run.
TEST_F (BatchRenderTest, EachOutputIsTheSingleRenderOfItsFile)
{
    writeTone (file ("stereo.wav"), 2);
    writeTone (file ("mono.flac"), 1, 44100.0);
    writeTone (file ("other.aiff"), 2);
    // Input and output names; an AIFF input comes out as WAV, while WAV and FLAC keep their
    // format.
    const std::pair<const char*, const char*> files[] = { { "stereo.wav", "stereo.wav" }, { "mono.flac", "mono.flac" }, { "other.aiff", "other.wav" } };

    // Two option sets, the second with a seed larger than a signed 32-bit integer holds.
    const juce::StringArray optionSets[] = {
        { "--seed", "7", "--preset", "Saturated", "--bits", "16", "--block", "100" },
        { "--seed", "4000000000", "--double", "--keep-latency", "--tail", "0.05", "--set", "Wow Flutter=6", "--set", "Tape Type=Blue" },
    };

    const auto single = file ("single");
    for (const auto& options : optionSets)
    {
        const auto what = options.joinIntoString (" ").toStdString();
        // Both folders are emptied each round so the second option set cannot pass on files left
        // by the first.
        out.deleteRecursively();
        single.deleteRecursively();
        ASSERT_TRUE (out.createDirectory());
        ASSERT_TRUE (single.createDirectory());

        // The three files side by side, in three processes.
        juce::StringArray args;
        for (const auto& [input, output] : files)
            args.add (file (input).getFullPathName());
        args.addArray ({ "--out-dir", out.getFullPathName(), "--jobs", "3" });
        args.addArray (options);
        const auto batch = run (args);
        ASSERT_EQ (batch.exitCode, 0) << what << "\n"
                                      << batch.output;
        // No output at all, since run adds --quiet and no file fails.
        EXPECT_EQ (batch.output, "") << what;
        EXPECT_EQ (namesIn (out), juce::StringArray ({ "mono.flac", "other.wav", "stereo.wav" })) << what;

        for (const auto& [input, output] : files)
        {
            // A single render takes an input and an output path instead of --out-dir.
            juce::StringArray singleArgs{ file (input).getFullPathName(), single.getChildFile (output).getFullPathName() };
            singleArgs.addArray (options);
            ASSERT_EQ (run (singleArgs).exitCode, 0) << what;
            const auto batchBytes = bytesOf (out.getChildFile (output));
            // Two missing or empty files would also compare equal, so the size has to show real
            // audio.
            EXPECT_GT (batchBytes.getSize(), 1000u) << output;
            EXPECT_TRUE (batchBytes == bytesOf (single.getChildFile (output))) << output << " with " << what;
        }
    }
}

// An input's name is only ever a name inside the folder, whatever it starts with.
TEST_F (BatchRenderTest, OutputsStayInTheFolderWhateverTheInputsAreCalled)
{
    // Names that begin as a home folder, a parent folder or a hidden file would in a path; each
    // must come out under the same name.
    const juce::StringArray names{ "~tilde.wav", "..dots.wav", ".hidden.flac" };
    juce::StringArray args;
    for (const auto& name : names)
    {
        const juce::File input (folder.getFullPathName() + "/" + name); // getChildFile reads "~" as a home
        writeTone (input, 1);
        args.add (input.getFullPathName());
    }
    args.addArray ({ "--out-dir", out.getFullPathName(), "--seed", "3" });

    const auto result = run (args);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto expected = names;
    // Sorted the same way as namesIn so the two arrays can be compared directly.
    expected.sort (false);
    EXPECT_EQ (namesIn (out), expected);
}

// Without --seed every file takes noise of its own, as separate runs would: the same noise in
// every file of a batch would add up when they are mixed.
TEST_F (BatchRenderTest, UnseededFilesTakeNoiseOfTheirOwn)
{
    // The copy is byte-identical to in.wav, so any difference between the two outputs comes from
    // noise alone.
    writeShortInput();
    ASSERT_TRUE (file ("in.wav").copyFileTo (file ("copy.wav")));

    // Float output is not rounded to integer steps, so even a small difference between the two
    // noises shows.
    const auto result = run ({ file ("in.wav").getFullPathName(), file ("copy.wav").getFullPathName(), "--out-dir", out.getFullPathName(), "--bits", "32f" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto first = readAudio (out.getChildFile ("in.wav"));
    const auto second = readAudio (out.getChildFile ("copy.wav"));
    ASSERT_EQ (first.getNumSamples(), second.getNumSamples());

    int differing = 0;
    for (int i = 0; i < first.getNumSamples(); ++i)
        if (!juce::exactlyEqual (first.getSample (0, i), second.getSample (0, i)))
            ++differing;
    // More than 2400 of channel 0's 4800 samples must differ; if both files took the same noise,
    // none would.
    EXPECT_GT (differing, first.getNumSamples() / 2);
}

TEST_F (BatchRenderTest, RefusesAnExistingOutputWithoutForceAndRendersTheOthers)
{
    for (auto* name : { "a.wav", "b.wav", "c.wav" })
        writeTone (file (name), 2);
    // Plain text where b.wav's output would go, to be refused without --force.
    out.getChildFile ("b.wav").replaceWithText ("keep me");
    const juce::StringArray args{ file ("a.wav").getFullPathName(), file ("b.wav").getFullPathName(), file ("c.wav").getFullPathName(), "--out-dir", out.getFullPathName() };

    const auto refused = run (args);
    // Exit code 2 once any file fails, even though the others were rendered.
    EXPECT_EQ (refused.exitCode, 2) << refused.output;
    EXPECT_TRUE (hasLineStartingWith (refused.output, "calvora-render: b.wav: output '" + out.getChildFile ("b.wav").getFullPathName() + "' already exists"))
        << refused.output;
    EXPECT_TRUE (hasLineStartingWith (refused.output, "calvora-render: 1 of 3 files failed")) << refused.output;
    // Only the refusal and the summary: --quiet leaves nothing to report for a.wav and c.wav.
    EXPECT_EQ (linesOf (refused.output).size(), 2) << refused.output;
    EXPECT_EQ (out.getChildFile ("b.wav").loadFileAsString(), "keep me");
    // Same frame count writeTone wrote, so the render neither drops nor adds frames by default.
    EXPECT_EQ (readAudio (out.getChildFile ("a.wav")).getNumSamples(), 4800);
    EXPECT_EQ (readAudio (out.getChildFile ("c.wav")).getNumSamples(), 4800);
    EXPECT_EQ (namesIn (out), juce::StringArray ({ "a.wav", "b.wav", "c.wav" })) << "no temporary files";

    // Same arguments plus --force, after which b.wav must hold audio in place of the text.
    auto forced = args;
    forced.add ("--force");
    const auto replaced = run (forced);
    EXPECT_EQ (replaced.exitCode, 0) << replaced.output;
    EXPECT_EQ (readAudio (out.getChildFile ("b.wav")).getNumSamples(), 4800);
}

// Six inputs, four of them bad in different ways: each failure must be reported once under its own
// name, and the good files must still be rendered.
TEST_F (BatchRenderTest, ABadInputFailsAloneAndIsNamed)
{
    writeTone (file ("good.wav"), 2);
    writeTone (file ("other.aiff"), 1);
    // Three channels of silence, a channel count the messages below say is refused.
    writeWav (file ("surround.wav"), 3, 100, 48000.0, [] (int, int)
              { return 0.0f; });
    // Text that merely begins with the WAV container's tag.
    file ("garbage.wav").replaceWithText ("RIFF but not really a wave file");
    {
        writeTone (file ("whole.wav"), 2);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file ("whole.wav").loadFileAsData (bytes));
        // The last 1000 bytes are dropped, so the header promises more audio data than the file
        // holds; whole.wav is only its source and is deleted.
        ASSERT_TRUE (file ("cut.wav").replaceWithData (bytes.getData(), bytes.getSize() - 1000));
        file ("whole.wav").deleteFile();
    }

    const struct
    {
        const char* name;
        const char* messagePart;
    } bad[] = {
        { "missing.wav", "does not exist" },
        { "garbage.wav", "not a WAV, AIFF, FLAC or Ogg Vorbis file" },
        { "surround.wav", "3 channels" },
        { "cut.wav", "is incomplete" },
    };

    juce::StringArray args{ file ("good.wav").getFullPathName() };
    for (const auto& b : bad)
        args.add (file (b.name).getFullPathName());
    // Two jobs for six inputs, so files wait for a free slot.
    args.addArray ({ file ("other.aiff").getFullPathName(), "--out-dir", out.getFullPathName(), "--jobs", "2" });

    const auto result = run (args);
    EXPECT_EQ (result.exitCode, 2) << result.output;
    for (const auto& b : bad)
    {
        const auto prefix = juce::String ("calvora-render: ") + b.name + ": ";
        // Exactly one line per bad file: a file named twice or not at all fails the count.
        int found = 0;
        for (const auto& line : linesOf (result.output))
        {
            if (line.startsWith (prefix))
            {
                ++found;
                EXPECT_TRUE (line.contains (b.messagePart)) << line;
            }
        }
        EXPECT_EQ (found, 1) << b.name << "\n"
                             << result.output;
    }
    EXPECT_TRUE (hasLineStartingWith (result.output, "calvora-render: 4 of 6 files failed")) << result.output;
    // Failed inputs leave nothing; other.aiff comes out as other.wav.
    EXPECT_EQ (namesIn (out), juce::StringArray ({ "good.wav", "other.wav" }));
}

// Every case must exit with 2, print one line containing the expected text, and leave the scratch
// folder exactly as it was.
TEST_F (BatchRenderTest, RejectsBadBatchesBeforeRenderingAnything)
{
    writeTone (file ("a.wav"), 2);
    writeTone (file ("a.aiff"), 2);
    writeTone (file ("b.wav"), 2);
    // Same file name as a.wav in another folder, so both would map to one output.
    writeTone (file ("sub/a.wav"), 2);
    file ("state.bin").replaceWithText ("not a state");
    file ("plain.txt").replaceWithText ("not a folder");

    const auto a = file ("a.wav").getFullPathName(), b = file ("b.wav").getFullPathName();
    const auto dir = out.getFullPathName();

    // Covers the --jobs range and parsing, options that must be paired, --out-dir problems,
    // outputs that clash with each other or with inputs, and bad preset, parameter, state and
    // bit-depth values. The twenty-digit --jobs value is beyond any 64-bit integer, so parsing
    // must not wrap into the allowed range. a.wav and a.aiff clash because an AIFF input is
    // written out as WAV.
    const struct
    {
        juce::StringArray args;
        std::string messagePart;
    } cases[] = {
        { { a, b, "--out-dir", dir, "--jobs", "0" }, "--jobs needs a number from 1 to 256, not '0'" },
        { { a, b, "--out-dir", dir, "--jobs", "-2" }, "--jobs needs a number" },
        { { a, b, "--out-dir", dir, "--jobs", "two" }, "--jobs needs a number" },
        { { a, b, "--out-dir", dir, "--jobs", "1.5" }, "whole number" },
        { { a, b, "--out-dir", dir, "--jobs", "100000" }, "--jobs needs a number" },
        { { a, b, "--out-dir", dir, "--jobs", "99999999999999999999" }, "--jobs needs a number" },
        { { a, b, "--out-dir", dir, "--jobs" }, "needs a value" },
        { { a, out.getChildFile ("a.wav").getFullPathName(), "--jobs", "2" }, "--jobs goes with --out-dir" },
        { { "--out-dir", dir }, "--out-dir needs INPUT files" },
        { { a, b, "--out-dir" }, "needs a value" },
        { { a, b, "--out-dir", file ("nowhere").getFullPathName() }, "does not exist" },
        { { a, b, "--out-dir", file ("plain.txt").getFullPathName() }, "is not a folder" },
        { { a, file ("sub/a.wav").getFullPathName(), "--out-dir", dir }, "would both be written to '" + out.getChildFile ("a.wav").getFullPathName().toStdString() + "'" },
        { { a, file ("a.aiff").getFullPathName(), "--out-dir", dir }, "would both be written to" },
        { { a, b, file ("sub/../a.wav").getFullPathName(), "--out-dir", dir }, "is given twice" },
        { { b, a, "--out-dir", folder.getFullPathName() }, "would be written over itself" },
        { { a, file ("sub/a.wav").getFullPathName(), "--out-dir", file ("sub").getFullPathName() }, "would replace the input" },
        { { a, b, "--out-dir", dir, "--preset", "Jazz" }, "unknown preset 'Jazz'" },
        { { a, b, "--out-dir", dir, "--set", "Tape Type=Purple" }, "Black, Blue, Red" },
        { { a, b, "--out-dir", dir, "--state", file ("state.bin").getFullPathName() }, "not a Calvora state" },
        { { a, b, "--out-dir", dir, "--bits", "12" }, "16, 24 or 32f" },
        { { "--list-presets", "--out-dir", dir }, "does not go with" },
    };

    // Recursive, sorted snapshot of every path in the scratch folder: any file or folder created
    // by a refused run, temporary ones included, makes a later snapshot differ.
    const auto everyFile = [this]
    {
        juce::StringArray paths;
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            paths.add (child.getFullPathName());
        paths.sort (false);
        return paths;
    };
    const auto before = everyFile();

    for (const auto& c : cases)
    {
        const auto result = run (c.args);
        const auto what = c.args.joinIntoString (" ").toStdString();
        EXPECT_EQ (result.exitCode, 2) << what;
        EXPECT_TRUE (result.output.contains (c.messagePart)) << what << "\n"
                                                             << result.output;
        // A refused batch says why once and says nothing else.
        EXPECT_EQ (linesOf (result.output).size(), 1) << "said once: " << what << "\n"
                                                      << result.output;
        EXPECT_EQ (everyFile(), before) << "nothing written: " << what;
    }
}

// The batch started as from a terminal, without --quiet: one bar for all the files, and each
// message on a line of its own above it.
TEST_F (BatchRenderTest, ShowsOneProgressBarWithMessagesAboveIt)
{
    // Two seconds each so the bar is drawn several times before the end.
    writeTone (file ("a.wav"), 2, 48000.0, 2.0);
    writeTone (file ("c.wav"), 2, 48000.0, 2.0);
    file ("bad.wav").replaceWithText ("not audio");

    // Built here instead of through run, which would add --quiet and hide the bar.
    const CommandLine command ({ file ("a.wav").getFullPathName(), file ("bad.wav").getFullPathName(), file ("c.wav").getFullPathName(), "--out-dir", out.getFullPathName(), "--jobs", "2" });

    int terminal = -1;
    // The child's standard streams become a pseudo-terminal; terminal is the parent's end, through
    // which everything the program draws is read.
    const pid_t pid = forkpty (&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE (pid, 0);
    // In the child: if execv fails, _exit leaves without running the test process's exit handlers,
    // and 127 reaches waitpid below.
    if (pid == 0)
    {
        ::execv (command.program(), command.argv());
        ::_exit (127);
    }

    std::string shown;
    char chunk[4096];
    // Reading stops when read returns 0 or an error, which happens once the child has exited and
    // its side of the terminal is closed.
    for (ssize_t n; (n = ::read (terminal, chunk, sizeof (chunk))) > 0;)
        shown.append (chunk, (size_t) n);
    ::close (terminal);
    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    // Exit code 2 because bad.wav failed.
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 2) << shown;

    // What each line shows in the end: the text after its last carriage return, without the
    // clearing sequence.
    juce::StringArray visible;
    // The terminal turns each newline into a carriage return and newline, so those pairs are
    // folded back before splitting.
    for (auto line : juce::StringArray::fromTokens (juce::String (shown).replace ("\r\n", "\n"), "\n", {}))
        if (line.isNotEmpty())
            visible.add (line.fromLastOccurrenceOf ("\r", false, false).replace ("\033[K", ""));

    // Exactly three lines: the message, the finished bar below it, and the summary.
    ASSERT_EQ (visible.size(), 3) << shown;
    EXPECT_TRUE (visible[0].startsWith ("calvora-render: bad.wav: cannot read")) << visible[0];
    EXPECT_EQ (visible[1], "[" + juce::String::repeatedString ("#", 40) + "] 100%");
    EXPECT_EQ (visible[2], "calvora-render: 1 of 3 files failed");

    // The bar only moves forward: it is the batch's, not a file's that starts again at 0.
    std::vector<int> percents;
    // Collects, in drawing order, the number after each "] ".
    for (auto rest = juce::String (shown); rest.contains ("] ");)
    {
        rest = rest.fromFirstOccurrenceOf ("] ", false, false);
        // trimStart allows spaces before the number; getIntValue reads its leading digits.
        percents.push_back (rest.trimStart().getIntValue());
    }
    ASSERT_GE (percents.size(), 3u) << shown;
    // Non-decreasing order: a bar that began again for another file would drop back and break it.
    EXPECT_TRUE (std::is_sorted (percents.begin(), percents.end())) << shown;
    EXPECT_EQ (percents.back(), 100);
}

// An INT or TERM signal to the batch's own process (Ctrl-C reaches its renders as well) stops
// every render: nothing half-written stays, and files not yet started are not begun.
TEST_F (BatchRenderTest, InterruptedBatchLeavesNothingBehind)
{
    // Twenty seconds each, long enough that no render finishes before the signal.
    for (auto* name : { "a.wav", "b.wav", "c.wav" })
        writeTone (file (name), 2, 48000.0, 20.0);

    // Each round starts with out empty, since a correct previous round leaves nothing in it.
    for (const int signal : { SIGINT, SIGTERM })
    {
        const auto log = file ("log.txt");
        // One-sample blocks make the render slow enough to interrupt.
        const CommandLine command ({ file ("a.wav").getFullPathName(), file ("b.wav").getFullPathName(), file ("c.wav").getFullPathName(), "--out-dir", out.getFullPathName(), "--jobs", "2", "--block", "1" });

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Stderr goes to log.txt; stdout is inherited from the test process.
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        // posix_spawn gives the pid needed to signal the batch, and environ hands on the test's
        // environment.
        ASSERT_EQ (posix_spawn (&pid, command.program(), &actions, nullptr, command.argv(), environ), 0);
        posix_spawn_file_actions_destroy (&actions);

        // Both renders under way: their temporary files are there.
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        // With two jobs, two hidden temporary files mark both renders as started; waiting stops
        // after 20 seconds at most.
        while (out.getNumberOfChildFiles (juce::File::findFiles, ".*") < 2 && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        // Exactly two: the third file must not have begun yet.
        ASSERT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, ".*"), 2);

        ::kill (pid, signal);
        int status = 0;
        ASSERT_EQ (::waitpid (pid, &status, 0), pid);
        const auto messages = log.loadFileAsString();
        // Exit code 1 for an interrupted batch, distinct from 2 for failed files.
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 1) << messages;
        // The temporary files of both started renders are gone.
        EXPECT_TRUE (namesIn (out).isEmpty()) << namesIn (out).joinIntoString (", ");
        EXPECT_TRUE (hasLineStartingWith (messages, "calvora-render: a.wav: interrupted; nothing was written")) << messages;
        EXPECT_TRUE (hasLineStartingWith (messages, "calvora-render: interrupted; 0 of 3 files were rendered")) << messages;
        // c.wav was never started, so no message names it.
        EXPECT_FALSE (messages.contains ("c.wav")) << messages;
    }
}
} // namespace
