#pragma once

#include "RenderOptions.h"

#include <atomic>

namespace Render
{
// Renders a batch (--out-dir): every input in a process of its own, `--jobs` (or one per core) at
// a time, under one progress bar. A file that fails is reported with its name and the others
// still render. Returns the exit status: 0 when every file was rendered; 1 when the batch was
// interrupted or a file failed for a reason other than its input, output or settings; otherwise
// 2. Before anything is rendered: throws UsageError for a missing output folder, and returns 2
// after saying so for settings the plug-in refuses.
//
// It forks: call it before JUCE is initialised, while the process has one thread.
int renderBatch (const Options& options, const std::atomic<bool>& cancelled);
} // namespace Render
