#include "FuzzCheck.h"
#include "PluginSession.h"
#include "RenderOptions.h"

#include <cmath>
#include <cstdint>

// calvora-render's command line from any bytes, one argument a line (a zero byte, which no real
// argument holds, ends one too): a usage error, or options within the limits the help gives; the
// preset and settings they name then applied to a plug-in or refused with a usage error, and every
// parameter inside its range. Never a crash or another kind of exception. A state file named on
// the line is not read: the state fuzzer covers its contents.

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Made once and never destroyed: JUCE stays up until the process ends.
    static auto& session = []() -> Render::PluginSession&
    {
        juce::initialiseJuce_GUI();
        return *new Render::PluginSession();
    }();

    Render::Options options;
    try
    {
        juce::StringArray args;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= size; ++i)
            if (i == size || data[i] == '\n' || data[i] == 0)
            {
                args.add (Render::argumentText (reinterpret_cast<const char*> (data) + start, i - start));
                start = i + 1;
            }
        options = Render::parseArguments (args);
    }
    catch (const Render::UsageError&)
    {
        return 0;
    }

    CALVORA_FUZZ_CHECK (options.blockSize >= 1 && options.blockSize <= 65536);
    CALVORA_FUZZ_CHECK (std::isfinite (options.tailSeconds) && options.tailSeconds >= 0.0 && options.tailSeconds <= 3600.0);
    CALVORA_FUZZ_CHECK (options.reportRate >= 22050.0 && options.reportRate <= 192000.0);
    CALVORA_FUZZ_CHECK (!options.seed || *options.seed >= 1);
    const bool needsFiles = !(options.help || options.listPresets || options.listParameters || options.demoOutput || options.report || options.reportCsv);
    const bool batch = !options.batchInputs.empty();
    CALVORA_FUZZ_CHECK (!needsFiles || batch || (options.input != juce::File() && options.output != juce::File()));
    CALVORA_FUZZ_CHECK (!batch || (options.outputFolder && options.batchOutputs.size() == options.batchInputs.size()));
    for (const auto& output : options.batchOutputs)
        CALVORA_FUZZ_CHECK (output.getParentDirectory() == *options.outputFolder);

    options.state.reset();
    try
    {
        session.applySettings (options);
    }
    catch (const Render::UsageError&)
    {
    }

    for (auto* parameter : session.processor().getParameters())
    {
        const float value = parameter->getValue();
        CALVORA_FUZZ_CHECK (value >= 0.0f && value <= 1.0f);
    }
    return 0;
}
