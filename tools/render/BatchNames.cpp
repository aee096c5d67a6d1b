#include "BatchNames.h"

#include "RenderOptions.h"

#include <filesystem>
#include <map>

namespace Render
{
namespace
{
    // The file a path leads to: links followed as far as the path exists, so two spellings of
    // one file compare equal.
    std::string resolved (const juce::File& file)
    {
        std::error_code error;
        const auto path = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
        return error ? file.getFullPathName().toStdString() : path.string();
    }

    std::string quoted (const juce::File& file) { return "'" + file.getFullPathName().toStdString() + "'"; }
} // namespace

juce::File batchOutputFor (const juce::File& input, const juce::File& folder)
{
    const bool keepsExtension = input.hasFileExtension (".wav") || input.hasFileExtension (".flac");
    const auto name = input.getFileNameWithoutExtension() + (keepsExtension ? input.getFileExtension() : juce::String (".wav"));
    // Joined as text: getChildFile would read a name starting with '~' as a path of its own, in
    // somebody's home folder.
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

void checkBatchNames (const std::vector<juce::File>& inputs, const std::vector<juce::File>& outputs)
{
    std::map<std::string, size_t> inputAt;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (!inputAt.emplace (resolved (inputs[i]), i).second)
            throw UsageError (quoted (inputs[i]) + " is given twice");

    std::map<std::string, size_t> outputAt;
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const auto path = resolved (outputs[i]);
        if (const auto earlier = outputAt.find (path); earlier != outputAt.end())
            throw UsageError (quoted (inputs[earlier->second]) + " and " + quoted (inputs[i]) + " would both be written to "
                              + quoted (outputs[i]) + "; rename one or render them apart");
        outputAt.emplace (path, i);

        if (const auto input = inputAt.find (path); input != inputAt.end())
            throw UsageError ((input->second == i ? quoted (inputs[i]) + " would be written over itself"
                                                  : "the output for " + quoted (inputs[i]) + " would replace the input " + quoted (inputs[input->second]))
                              + "; choose another --out-dir");
    }
}
} // namespace Render
