/*
 * Drives the calvora-render program end to end through the fixture's run helper and checks its
 * exit codes, its one-line messages and the files it leaves behind. Refused arguments and damaged
 * inputs must give exit code 2, one line of text and no output file. Successful renders are read
 * back to check rate, channel count, length, sample alignment, clipping warnings and that the same
 * seed gives the same samples. Report runs check the picture size and the CSV rows. Every test
 * works in the fixture's folder, so the first test's file counts depend only on what it wrote
 * there.
 */
#include "RenderCliFixture.h"

#include <juce_graphics/juce_graphics.h>
#include <sys/wait.h>

#include <string>

namespace
{
using RenderTesting::RenderCliTest;

TEST_F (RenderCliTest, RejectsBadArgumentsBeforeProcessingAnything)
{
    // Each fixture file is made to trip one check: a three-channel WAV, a text file starting with
    // RIFF, a file that must survive untouched, a bogus state file and three AIFF headers with
    // impossible fields.
    writeShortInput();
    writeWav (file ("surround.wav"), 3, 100, 48000.0, [] (int, int)
              { return 0.0f; });
    file ("garbage.wav").replaceWithText ("RIFF but not really a wave file");
    file ("existing.wav").replaceWithText ("keep me");
    file ("state.bin").replaceWithText ("not a state");
    writeAiffWithNegativeLength (file ("negative.aiff"));
    writeAiffWithNoSampleSize (file ("no-bits.aiff"));
    writeAiffWithHugeSampleSize (file ("huge-bits.aiff"));

    // in.wav comes from writeShortInput; out.wav is the output that no case may create.
    const auto in = file ("in.wav").getFullPathName();
    const auto out = file ("out.wav").getFullPathName();

    // Each case pairs an argument list with a fragment its one error line must contain. The cases
    // cover argument count, option spelling, input readability, output naming, parameter and
    // preset values, option ranges and report mode. The presets are numbered from 0 ("4  Pumping
    // Bass" in the list test, six factory presets in the comparison test), so "6" is one past the
    // last, and "99999999999" does not fit an int. Zero for --block and --seed, and -1 for --tail,
    // are refused like non-numbers.
    const struct
    {
        juce::StringArray args;
        const char* messagePart;
    } cases[] = {
        { {}, "expected INPUT and OUTPUT" },
        { { in }, "expected INPUT and OUTPUT" },
        { { in, out, "--frobnicate" }, "unknown option" },
        { { file ("missing.wav").getFullPathName(), out }, "does not exist" },
        { { file ("garbage.wav").getFullPathName(), out }, "cannot read" },
        { { file ("surround.wav").getFullPathName(), out }, "3 channels" },
        { { file ("negative.aiff").getFullPathName(), out }, "its header gives a negative length" },
        { { file ("no-bits.aiff").getFullPathName(), out }, "its header gives 0 bits per sample" },
        { { file ("huge-bits.aiff").getFullPathName(), out }, "its header gives more than 32 bits per sample" },
        { { in, file ("out.mp3").getFullPathName() }, "must end in .wav or .flac" },
        { { in, in, "--force" }, "is the input file" },
        { { in, file ("existing.wav").getFullPathName() }, "already exists" },
        { { in, out, "--set", "Volume=3" }, "unknown parameter 'Volume'" },
        { { in, out, "--set", "Tape Type=Purple" }, "Black, Blue, Red" },
        { { in, out, "--set", "Rec Level=loud" }, "needs a number" },
        { { in, out, "--set", "Rec Level" }, "ID=TEXT" },
        { { in, out, "--preset", "Jazz" }, "\"Pumping Bass\"" },
        { { in, out, "--preset", "6" }, "unknown preset" },
        { { in, out, "--preset", "99999999999" }, "unknown preset" },
        { { in, out, "--bits", "12" }, "16, 24 or 32f" },
        { { in, file ("out.flac").getFullPathName(), "--bits", "32f" }, "FLAC output takes" },
        { { in, out, "--block", "0" }, "--block needs a number" },
        { { in, out, "--block", "12.5" }, "whole number" },
        { { in, out, "--tail", "-1" }, "--tail needs a number" },
        { { in, out, "--seed", "0" }, "--seed needs a number" },
        { { in, out, "--state", file ("state.bin").getFullPathName() }, "not a Calvora state" },
        { { in, out, "--tail" }, "needs a value" },
        { { "--compare-presets" }, "needs --report" },
        { { "--report", file ("report.txt").getFullPathName() }, "must end in .png" },
        { { "--report", file ("report.png").getFullPathName(), "--compare-presets", "--preset", "Flutter" }, "leave out --preset" },
        { { "--report", file ("existing.wav").getFullPathName() + ".png", "--report-csv", file ("existing.wav").getFullPathName() }, "already exists" },
        { { "--report", file ("report.png").getFullPathName(), "--rate", "1000" }, "--rate needs a number" },
    };

    for (const auto& c : cases)
    {
        const auto result = run (c.args);
        const auto what = c.args.joinIntoString (" ").toStdString();
        // Exit code 2 is the program's code for refused input, distinct from 0 for success.
        EXPECT_EQ (result.exitCode, 2) << what;
        EXPECT_TRUE (result.output.contains (c.messagePart)) << what << "\n"
                                                             << result.output;
        // After trimming, the output may hold no newline, so every refusal is exactly one line.
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << "one line: " << what;
        // Checked after every case, including the late ones that only fail once the input has been
        // opened.
        EXPECT_FALSE (file ("out.wav").exists()) << what;
    }

    // existing.wav must keep its text even though the last report case names it as the
    // --report-csv target.
    EXPECT_EQ (file ("existing.wav").loadFileAsString(), "keep me");
    // The 8 are the files written above: in.wav, surround.wav, garbage.wav, existing.wav,
    // state.bin and the three AIFF files. No report, .mp3 or .flac file may appear.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 8)
        << "nothing half-written left behind";
    // Counting only names that match ".*" catches any dot-prefixed temporary left from an aborted
    // write.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0) << "no temporary files";
}

// Bytes that are not UTF-8 (a name in another encoding) cannot come through JUCE's strings
// safely: they are refused before anything is read.
TEST_F (RenderCliTest, RefusesAnArgumentThatIsNotUtf8)
{
    writeShortInput();
    // The command goes through the shell so that printf can append a raw byte, given in octal,
    // that leaves the --set argument invalid UTF-8. Single quotes keep each path as one word, and
    // 2>&1 folds the error stream into the captured output.
    const auto command = std::string (CALVORA_RENDER_PATH) + " '" + file ("in.wav").getFullPathName().toStdString() + "' '"
                         + file ("out.wav").getFullPathName().toStdString() + "' --set \"$(printf 'Rec Level=6\\337')\" 2>&1";
    auto* pipe = popen (command.c_str(), "r");
    ASSERT_NE (pipe, nullptr);
    std::string output;
    char chunk[256];
    // fread returns 0 at end of stream, which ends the loop; each chunk appends only the n bytes
    // actually read.
    while (const auto n = std::fread (chunk, 1, sizeof (chunk), pipe))
        output.append (chunk, n);
    // pclose returns a wait status rather than an exit code, hence WIFEXITED and WEXITSTATUS
    // below.
    const int status = pclose (pipe);

    EXPECT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 2) << output;
    // An exact match, so nothing else may be printed alongside the message.
    EXPECT_EQ (output, "calvora-render: an argument is not valid UTF-8 text\n");
    EXPECT_FALSE (file ("out.wav").exists());
}

TEST_F (RenderCliTest, ListsAndHelpDescribeTheMachine)
{
    const auto help = run ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    // Every option the program accepts must be named somewhere in the help text.
    for (auto* option : { "--preset", "--set", "--state", "--bits", "--keep-latency", "--tail", "--block", "--double", "--seed", "--quiet", "--force", "--list-presets", "--list-parameters", "--out-dir", "--jobs", "--report", "--report-csv", "--compare-presets", "--rate" })
        EXPECT_TRUE (help.output.contains (option)) << option;

    const auto presets = run ({ "--list-presets" });
    EXPECT_EQ (presets.exitCode, 0);
    EXPECT_TRUE (presets.output.contains ("4  Pumping Bass"));

    // The listing reflects the chosen preset with the --set override applied on top.
    const auto parameters = run ({ "--list-parameters", "--preset", "Flutter", "--set", "Tape Type=Red" });
    EXPECT_EQ (parameters.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (parameters.output.trim());
    ASSERT_EQ (lines.size(), 11);
    EXPECT_TRUE (lines[6].startsWith ("Tape Type")) << lines[6];
    EXPECT_TRUE (lines[6].contains ("Black | Blue | Red"));
    EXPECT_TRUE (lines[6].trimEnd().endsWith ("Red"));
    // Wow Flutter is not overridden, so its value must come from the Flutter preset.
    EXPECT_TRUE (lines[8].trimEnd().endsWith ("8.6")) << "Wow Flutter from the preset: " << lines[8];
}

TEST_F (RenderCliTest, OutputIsAlignedWithTheInput)
{
    // Two seconds at 48 kHz.
    constexpr int length = 96000;
    constexpr int impulseAt = 60000; // well after Power's glide to off has settled
    writeWav (file ("impulse.wav"), 1, length, 48000.0, [] (int, int i)
              { return i == impulseAt ? 0.5f : 0.0f; });

    // The 32-bit float output keeps the impulse's 0.5 without quantisation, so it can be compared
    // to within 1e-3.
    const auto result = run ({ file ("impulse.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--set", "Power=Off", "--bits", "32f" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    double rate = 0.0;
    const auto out = readAudio (file ("out.wav"), &rate);
    EXPECT_EQ (rate, 48000.0);
    ASSERT_EQ (out.getNumChannels(), 1);
    // By default the output has exactly the input's length, with the processing delay removed.
    ASSERT_EQ (out.getNumSamples(), length);

    int peak = 0;
    for (int i = 0; i < length; ++i)
        if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, peak)))
            peak = i;
    // The loudest sample lands on the same index as the input impulse, which shows that the
    // latency was trimmed from the front.
    EXPECT_EQ (peak, impulseAt);
    EXPECT_NEAR (out.getSample (0, peak), 0.5f, 1e-3f);

    // The raw stream keeps the latency; a tail adds processed silence.
    ASSERT_EQ (run ({ file ("impulse.wav").getFullPathName(), file ("raw.wav").getFullPathName(), "--set", "Power=Off", "--keep-latency", "--tail", "0.5", "--double" }).exitCode, 0);
    const auto raw = readAudio (file ("raw.wav"));
    ASSERT_EQ (raw.getNumSamples(), length + 24000);
    // Under these settings (--double, Power off) the impulse arrives 32 samples late.
    EXPECT_NEAR (raw.getSample (0, impulseAt + 32), 0.5f, 1e-3f);
}

TEST_F (RenderCliTest, RefusesAFileCutShortAndWritesNothing)
{
    // The same truncation check runs for both formats. whole-out.wav is reused, so the second pass
    // needs --force.
    for (const auto* extension : { ".wav", ".aiff" })
    {
        const auto whole = file ((juce::String ("whole") + extension).toRawUTF8());
        const auto cut = file ((juce::String ("cut") + extension).toRawUTF8());
        {
            juce::AudioBuffer<float> buffer (2, 48000);
            buffer.clear();
            std::unique_ptr<juce::AudioFormat> format;
            if (juce::String (extension) == ".wav")
                format = std::make_unique<juce::WavAudioFormat>();
            else
                format = std::make_unique<juce::AiffAudioFormat>();
            // The writer lives in its own scope so that its destructor finishes the header and
            // closes the file before the bytes are loaded.
            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (new juce::FileOutputStream (whole), 48000.0, 2, 16, {}, 0));
            ASSERT_NE (writer, nullptr);
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        }

        // An interrupted copy: the last 19200 bytes (0.1 s of 16-bit stereo at 48 kHz) never arrived.
        juce::MemoryBlock bytes;
        ASSERT_TRUE (whole.loadFileAsData (bytes));
        // The copy keeps the full-length header but loses its tail, so the header promises 19200
        // bytes more than the file holds.
        ASSERT_TRUE (cut.replaceWithData (bytes.getData(), bytes.getSize() - 19200));

        // The untouched file renders, so a refusal of the cut one can only come from the
        // truncation.
        ASSERT_EQ (run ({ whole.getFullPathName(), file ("whole-out.wav").getFullPathName(), "--force" }).exitCode, 0) << extension;

        const auto result = run ({ cut.getFullPathName(), file ("cut-out.wav").getFullPathName() });
        EXPECT_EQ (result.exitCode, 2) << extension;
        EXPECT_TRUE (result.output.contains (cut.getFullPathName())) << result.output;
        // 19200 bytes / (2 channels × 2 bytes × 48000 Hz) = 0.10 s.
        EXPECT_TRUE (result.output.contains ("19200 bytes (0.10 s)")) << result.output;
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << result.output;
        EXPECT_FALSE (file ("cut-out.wav").exists()) << extension;
    }
}

TEST_F (RenderCliTest, RefusesAFlacFileCutShortAndRendersACutOggAsShorter)
{
    // Noise, so the compressed frames fill the file evenly and a cut loses about as much audio.
    juce::Random random (7);
    juce::AudioBuffer<float> noise (2, 48000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, 0.5f * random.nextFloat() - 0.25f);

    // Writes one second of the noise as a whole file, then a copy holding 70% of its bytes. If the
    // format gives no writer it returns an empty File, which the existsAsFile assertions catch.
    const auto writeAndCut = [&] (juce::AudioFormat& format, int bits, const char* name) -> juce::File
    {
        const auto whole = file ((juce::String ("whole-") + name).toRawUTF8());
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (whole), 48000.0, 2, bits, {}, 0));
            if (writer == nullptr)
                return {};
            writer->writeFromAudioSampleBuffer (noise, 0, noise.getNumSamples());
        }
        juce::MemoryBlock bytes;
        whole.loadFileAsData (bytes);
        const auto cut = file ((juce::String ("cut-") + name).toRawUTF8());
        cut.replaceWithData (bytes.getData(), bytes.getSize() * 7 / 10);
        return cut;
    };

    // FLAC: the header's sample count promises more than the cut file holds.
    juce::FlacAudioFormat flac;
    const auto cutFlac = writeAndCut (flac, 16, "in.flac");
    ASSERT_TRUE (cutFlac.existsAsFile());
    const auto refused = run ({ cutFlac.getFullPathName(), file ("flac-out.wav").getFullPathName() });
    EXPECT_EQ (refused.exitCode, 2) << refused.output;
    EXPECT_TRUE (refused.output.contains (cutFlac.getFullPathName() + "' is incomplete: its audio ends ")) << refused.output;
    EXPECT_TRUE (refused.output.contains ("before the length its header gives")) << refused.output;
    // Takes the number right after "its audio ends ". The bounds 9600 and 24000 bracket the
    // roughly 14400 samples that a 30% cut of one second would lose.
    const auto missing = refused.output.fromFirstOccurrenceOf ("its audio ends ", false, false).getLargeIntValue();
    EXPECT_GT (missing, 48000 / 5) << refused.output;
    EXPECT_LT (missing, 48000 / 2) << refused.output;
    EXPECT_FALSE (file ("flac-out.wav").exists());

    // Ogg Vorbis takes its length from the last complete page: a cut file is a shorter one.
    juce::OggVorbisAudioFormat ogg;
    const auto cutOgg = writeAndCut (ogg, 16, "in.ogg");
    ASSERT_TRUE (cutOgg.existsAsFile());
    const auto rendered = run ({ cutOgg.getFullPathName(), file ("ogg-out.wav").getFullPathName() });
    ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
    const auto audio = readAudio (file ("ogg-out.wav"));
    // Between 24000 and 43200 samples: clearly shorter than the one-second original, but longer
    // than half of it.
    EXPECT_GT (audio.getNumSamples(), 48000 / 2);
    EXPECT_LT (audio.getNumSamples(), 48000 * 9 / 10);
    // No stretch of padded silence at the end.
    EXPECT_GT (audio.getMagnitude (audio.getNumSamples() - 480, 480), 0.01f);
}

TEST_F (RenderCliTest, SaysWhenWholeNumberOutputClips)
{
    // A 0.5-amplitude sine at 0.05 radians per sample, one second long.
    writeWav (file ("tone.wav"), 1, 48000, 48000.0, [] (int, int i)
              { return 0.5f * std::sin (0.05f * (float) i); });
    const auto in = file ("tone.wav").getFullPathName();

    // A 24 dB playback boost drives the half-scale tone well past full scale in the default
    // whole-number output.
    const auto hot = run ({ in, file ("hot.wav").getFullPathName(), "--set", "Pbk Level=24 dB" });
    ASSERT_EQ (hot.exitCode, 0) << hot.output;
    EXPECT_TRUE (file ("hot.wav").existsAsFile());
    EXPECT_TRUE (hot.output.contains ("samples clipped at full scale")) << hot.output;
    EXPECT_TRUE (hot.output.contains ("--bits 32f keeps them")) << hot.output;
    // The clip count is the number that directly follows "warning: ".
    const auto count = hot.output.fromFirstOccurrenceOf ("warning: ", false, false).getLargeIntValue();
    EXPECT_GT (count, 1000);
    // The count cannot exceed the 48000 samples of mono output.
    EXPECT_LE (count, 48000);

    // Floating-point output keeps every sample, and a tone within full scale is not reported.
    const auto floating = run ({ in, file ("float.wav").getFullPathName(), "--set", "Pbk Level=24 dB", "--bits", "32f" });
    ASSERT_EQ (floating.exitCode, 0) << floating.output;
    EXPECT_FALSE (floating.output.contains ("clipped")) << floating.output;

    // With Power off the tone stays at 0.5, so whole-number output reports nothing.
    const auto clean = run ({ in, file ("clean.wav").getFullPathName(), "--set", "Power=Off" });
    ASSERT_EQ (clean.exitCode, 0) << clean.output;
    EXPECT_FALSE (clean.output.contains ("clipped")) << clean.output;
}

TEST_F (RenderCliTest, RendersStereoToFlacAndRefusesToOverwrite)
{
    writeShortInput();
    const auto in = file ("in.wav").getFullPathName();
    const auto out = file ("out.flac").getFullPathName();

    // A fixed --seed makes the render repeatable; the same arguments are used again after --force.
    ASSERT_EQ (run ({ in, out, "--preset", "Saturated", "--bits", "16", "--seed", "7" }).exitCode, 0);
    const auto first = readAudio (file ("out.flac"));
    EXPECT_EQ (first.getNumChannels(), 2);
    EXPECT_EQ (first.getNumSamples(), 4800);

    // The same output path without --force is refused.
    const auto again = run ({ in, out, "--preset", "Saturated" });
    EXPECT_EQ (again.exitCode, 2);
    EXPECT_TRUE (again.output.contains ("already exists"));

    ASSERT_EQ (run ({ in, out, "--preset", "Saturated", "--bits", "16", "--seed", "7", "--force" }).exitCode, 0);
    const auto second = readAudio (file ("out.flac"));
    // ASSERT_EQ stops at the first differing sample instead of flooding the log with 9600
    // failures.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4800; ++i)
            ASSERT_EQ (first.getSample (c, i), second.getSample (c, i)) << "same seed, same render";
}

TEST_F (RenderCliTest, WritesAPlayableDemo)
{
    const auto result = run ({ "--write-demo", file ("demo.wav").getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    double rate = 0.0;
    const auto demo = readAudio (file ("demo.wav"), &rate);
    EXPECT_EQ (demo.getNumChannels(), 2);
    // At least four seconds at whatever rate the demo was written in.
    EXPECT_GE (demo.getNumSamples(), (int) (4 * rate));
    const float peak = demo.getMagnitude (0, demo.getNumSamples());
    // A peak between 0.2 and 1.0 means the demo is audible and does not reach full scale.
    EXPECT_GT (peak, 0.2f);
    EXPECT_LT (peak, 1.0f);
}

TEST_F (RenderCliTest, ReportDrawsThePictureAndWritesTheFigures)
{
    const auto picture = file ("report.png"), csv = file ("report.csv");
    const auto result = run ({ "--report", picture.getFullPathName(), "--report-csv", csv.getFullPathName(), "--preset", "Flutter" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Preset \"Flutter\"")) << result.output;
    EXPECT_TRUE (result.output.contains ("measured and drawn in")) << result.output;

    const auto image = juce::ImageFileFormat::loadFrom (picture);
    EXPECT_EQ (image.getWidth(), 1800);
    EXPECT_EQ (image.getHeight(), 1160);

    // The preset's wow shows in the figures, and every panel has its rows.
    const auto lines = juce::StringArray::fromLines (csv.loadFileAsString().trim());
    // CSV header; every row has these six columns, so column 4 is the y value.
    EXPECT_EQ (lines[0], "panel,series,x,x_unit,y,y_unit");
    // Joined into one text so that each panel/series prefix can be found on any row.
    for (auto* panel : { "response,-30 dBFS,", "response,-6 dBFS,", "distortion,THD 100 Hz,", "transfer,1 kHz,", "noise,spectrum,", "wow,deviation," })
        EXPECT_TRUE (lines.joinIntoString ("\n").contains (panel)) << panel;
    int index = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith ("summary,wow weighted peak,"))
            index = i;
    ASSERT_GE (index, 0);
    // The y column of the weighted wow summary must exceed 1.0 under the Flutter preset.
    EXPECT_GT (juce::StringArray::fromTokens (lines[index], ",", {})[4].getDoubleValue(), 1.0) << lines[index];

    // A report run is also refused when its picture already exists and --force is absent.
    const auto again = run ({ "--report", picture.getFullPathName() });
    EXPECT_EQ (again.exitCode, 2);
    EXPECT_TRUE (again.output.contains ("already exists"));
}

TEST_F (RenderCliTest, ReportComparesEveryFactoryPreset)
{
    const auto picture = file ("presets.png"), csv = file ("presets.csv");
    const auto result = run ({ "--report", picture.getFullPathName(), "--report-csv", csv.getFullPathName(), "--compare-presets" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (picture).getWidth(), 1800);

    const auto text = csv.loadFileAsString();
    // Each of the six factory presets gets its own response and 1 kHz distortion series, named by
    // the preset.
    for (auto* preset : { "Default", "Subtle Warmth", "Saturated", "Hissing Depleted", "Pumping Bass", "Flutter" })
    {
        EXPECT_TRUE (text.contains (juce::String ("response,") + preset + " -30 dBFS,")) << preset;
        EXPECT_TRUE (text.contains (juce::String ("distortion,") + preset + " THD 1 kHz,")) << preset;
    }
}
} // namespace
