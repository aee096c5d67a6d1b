#pragma once

#include "RenderOptions.h"

#include <atomic>
#include <functional>

namespace Render
{
// Renders options.input to options.output, as `calvora-render INPUT OUTPUT` does: the noise
// generator seeded if asked, a plug-in set up, the file streamed through it. Returns a warning to
// give the user (samples clipped in whole-number output), empty if there is none. Throws
// UsageError for what the user asked wrongly, std::runtime_error for anything else.
juce::String renderFile (const Options& options, const std::atomic<bool>& cancelled, const std::function<void (double)>& onProgress = {});
} // namespace Render
