/*
 * Renders many input files at once, each in a forked worker process, under one shared progress
 * bar. renderBatch first checks the output folder. When settings are given, it also applies them
 * once in a throwaway child, so a refused setting is reported before any file starts. Batch::run
 * then keeps up to `jobs` workers going, polls their pipes for message lines, reaps the ones that
 * have ended and tallies their exit codes. The bar shows a size-weighted mean of each file's
 * fraction: 1 once ended, the worker's own report while running, 0 before starting.
 */
#include "BatchRender.h"

#include "PluginSession.h"
#include "ProgressBar.h"
#include "RenderFile.h"
#include "WorkerProcess.h"
#include "dsp/Random.h"

#include <iostream>
#include <numeric>
#include <poll.h>
#include <thread>

namespace Render
{
namespace
{
    using PrintLine = std::function<void (const std::string&)>;

    // Waits up to 100 ms for the workers to send something; a signal ends the wait early. The
    // workers' complete lines of messages go to `print`.
    void pollWorkers (const std::vector<WorkerProcess*>& workers, const PrintLine& print)
    {
        // fds and owners run in parallel: owners[i] is the worker that added fds[i], since one
        // worker may add several descriptors.
        std::vector<pollfd> fds;
        std::vector<WorkerProcess*> owners;
        for (auto* worker : workers)
        {
            worker->addPollFds (fds);
            // resize only appends, so earlier entries stay; if worker A adds two descriptors and B
            // adds one, owners becomes A, A, B.
            owners.resize (fds.size(), worker);
        }
        // A timeout (0) or a failed or interrupted poll (-1) returns with nothing read, and so
        // does an empty set.
        if (fds.empty() || ::poll (fds.data(), (nfds_t) fds.size(), 100) <= 0)
            return;

        // Lines from every ready descriptor are gathered first and then printed in the order they
        // were read.
        std::vector<std::string> lines;
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents != 0)
                owners[i]->read (fds[i].fd, lines);
        for (const auto& line : lines)
            print (line);
    }

    // Reaps the worker and returns its exit status; a worker ended by a signal is also reported by
    // name under the given prefix.
    int waitFor (WorkerProcess& worker, const std::string& messagePrefix, const PrintLine& print)
    {
        std::string signalName;
        const int status = worker.wait (signalName);
        if (!signalName.empty())
            print (messagePrefix + "stopped by a signal: " + signalName);
        return status;
    }

    // In the child: the settings applied to a plug-in, as every render will.
    int checkSettingsInChild (const Options& options)
    {
        // JUCE is initialised only inside the child, so the parent stays uninitialised, as
        // renderBatch's forking needs.
        const juce::ScopedJuceInitialiser_GUI juce;
        try
        {
            // A refused setting surfaces as UsageError and maps to 2, the same code a bad input
            // gives, so the batch reports it that way.
            PluginSession().applySettings (options);
            return 0;
        }
        catch (const UsageError& e)
        {
            std::cerr << "calvora-render: " << e.what() << "\n";
            return 2;
        }
    }

    // A mistake in the settings is the same for every file: said once, before anything renders.
    int checkSettings (const Options& options)
    {
        // With no state, preset or settings there is nothing the plug-in could refuse, so no child
        // is forked.
        if (!options.state && !options.preset && options.settings.empty())
            return 0;

        WorkerProcess worker ([&options] (const WorkerProcess::Progress&)
                              { return checkSettingsInChild (options); });
        const PrintLine print = [] (const std::string& line)
        { std::cerr << line << "\n"; };
        // The child's messages are printed as they arrive until it ends; a non-zero status then
        // stops the batch before any file is started.
        while (!worker.hasEnded())
            pollWorkers ({ &worker }, print);
        return waitFor (worker, "calvora-render: ", print);
    }

    // A render without --seed takes its noise from the time its process started. The batch's
    // processes are forked from one and would all start from its seed: each file's is mixed with
    // its place in the batch, so files mixed together afterwards carry unrelated noise.
    uint32_t seedFor (size_t index)
    {
        // Adding an index-scaled constant gives each file a different starting value; index + 1
        // keeps file 0 from reusing the shared seed unchanged, and the shift-multiply rounds
        // spread neighbouring indexes apart.
        uint32_t x = VNT::DSP::seed.load() + 0x9e3779b9u * (uint32_t) (index + 1);
        x = (x ^ (x >> 16)) * 0x85ebca6bu;
        x = (x ^ (x >> 13)) * 0xc2b2ae35u;
        return (x ^ (x >> 16)) | 1u; // never zero, where the generator would stay
    }

    // In the child: one file, rendered as `calvora-render INPUT OUTPUT` renders it.
    int renderInChild (const Options& batch, size_t index, const std::atomic<bool>& cancelled, const WorkerProcess::Progress& progress)
    {
        // The processor's parameter tree uses timers, so a message manager must exist.
        const juce::ScopedJuceInitialiser_GUI juce;

        // Each child turns its own copy of the batch options into a single-file render;
        // batchInputs and batchOutputs must be parallel and longer than index.
        auto options = batch;
        options.input = batch.batchInputs[index];
        options.output = batch.batchOutputs[index];
        options.quiet = true; // the parent draws the bar
        const auto prefix = "calvora-render: " + options.input.getFileName().toStdString() + ": ";

        // Only without --seed is the per-file seed installed.
        if (!options.seed)
            VNT::DSP::seed = seedFor (index);

        try
        {
            // A warning does not fail the file: it is printed and the status stays 0.
            const auto warning = renderFile (options, cancelled, progress);
            if (warning.isNotEmpty())
                std::cerr << prefix << "warning: " << warning << "\n";
            return 0;
        }
        catch (const UsageError& e)
        {
            std::cerr << prefix << e.what() << "\n";
            // 2 marks a problem with the input, output or settings, and 1 marks any other failure;
            // collectFinished and summarise count the two apart.
            return 2;
        }
        catch (const std::exception& e)
        {
            std::cerr << prefix << e.what() << "\n";
            return 1;
        }
    }

    int defaultJobs()
    {
        const auto cores = std::thread::hardware_concurrency();
        // hardware_concurrency returns 0 when it cannot tell; one job runs then.
        return cores == 0 ? 1 : (int) cores;
    }

    // Holds references to the options and the cancel flag, so both must outlive run().
    class Batch
    {
    public:
        Batch (const Options& optionsToUse, const std::atomic<bool>& cancelledFlag)
            : options (optionsToUse)
            , cancelled (cancelledFlag)
            , bar (!optionsToUse.quiet)
        {
            // The bar weighs each file by its size, which follows its length closely enough.
            for (const auto& input : options.batchInputs)
                weights.push_back (std::max (1.0, (double) input.getSize()));
            // Each weight is at least 1 (a missing or empty file has size 0), so totalWeight is
            // non-zero whenever there are inputs; files of 3 MB and 1 MB fill 75% and 25% of the
            // bar.
            totalWeight = std::accumulate (weights.begin(), weights.end(), 0.0);
            fractions.assign (weights.size(), 0.0);
        }

        int run()
        {
            // Inputs start in order; next is the first one not yet started.
            const auto jobs = (size_t) options.jobs.value_or (defaultJobs());
            size_t next = 0;
            bool stopping = false;
            bar.update (0.0);

            while (true)
            {
                while (!cancelled && running.size() < jobs && next < weights.size())
                    start (next++);
                // stop() is sent once, on the first pass after cancellation; the loop then keeps
                // polling until every stopped worker has been reaped.
                if (cancelled && !stopping)
                {
                    stopping = true;
                    for (auto& job : running)
                        job.worker->stop();
                }
                // Ends only when nothing runs: either every input was started and reaped, or the
                // batch was cancelled and the running workers were reaped.
                if (running.empty())
                    break;

                // Each pass waits at most 100 ms, so reaping and the bar refresh several times a
                // second even when workers are silent.
                pollWorkers (workers(), print);
                collectFinished();
                showProgress();
            }

            bar.finish();
            return summarise();
        }

    private:
        struct Job
        {
            size_t index;
            std::unique_ptr<WorkerProcess> worker;
        };

        void start (size_t index)
        {
            // The callback is the worker's job for this one input; it reads options and cancelled
            // through this Batch.
            running.push_back ({ index, std::make_unique<WorkerProcess> ([this, index] (const WorkerProcess::Progress& progress)
                                                                         { return renderInChild (options, index, cancelled, progress); }) });
        }

        std::vector<WorkerProcess*> workers() const
        {
            std::vector<WorkerProcess*> result;
            for (const auto& job : running)
                result.push_back (job.worker.get());
            return result;
        }

        void collectFinished()
        {
            // erase invalidates the iterator, so the loop advances by hand and takes the next
            // position from erase.
            for (auto job = running.begin(); job != running.end();)
            {
                if (!job->worker->hasEnded())
                {
                    ++job;
                    continue;
                }
                const auto name = options.batchInputs[job->index].getFileName().toStdString();
                const int status = waitFor (*job->worker, "calvora-render: " + name + ": ", print);
                if (status == 0)
                    ++rendered;
                else if (status == 2)
                    ++inputFailures;
                else
                    ++otherFailures;
                // A failed file also counts as fully done, so the bar reaches 1 once every file
                // has ended, whatever the outcomes.
                fractions[job->index] = 1.0;
                job = running.erase (job);
            }
        }

        void showProgress()
        {
            // The copy keeps the live fractions of running jobs out of `fractions`, which holds
            // only ended files at 1.
            auto done = fractions;
            for (const auto& job : running)
                done[job.index] = job.worker->progress();
            // With weights 3 and 1, the first ended (1.0) and the second at 0.5, the bar shows (3
            // + 0.5) / 4 = 0.875.
            bar.update (std::inner_product (weights.begin(), weights.end(), done.begin(), 0.0) / totalWeight);
        }

        int summarise() const
        {
            const auto files = std::to_string (weights.size());
            // Interruption takes precedence: the status is 1 even when every finished file
            // succeeded.
            if (cancelled)
            {
                std::cerr << "calvora-render: interrupted; " << rendered << " of " << files << " files were rendered\n";
                return 1;
            }
            const int failed = inputFailures + otherFailures;
            if (failed == 0)
                return 0;
            std::cerr << "calvora-render: " << failed << " of " << files << " files failed\n";
            // Any failure with a code other than 2 makes the batch status 1; only when all
            // failures are code 2 is it 2.
            return otherFailures > 0 ? 1 : 2;
        }

        const Options& options;
        const std::atomic<bool>& cancelled;
        ProgressBar bar;
        const PrintLine print = [this] (const std::string& line)
        { bar.printLine (line); };
        std::vector<double> weights, fractions; // a file's fraction is 1 once its render has ended
        double totalWeight = 0.0;
        std::vector<Job> running;
        int rendered = 0, inputFailures = 0, otherFailures = 0;
    };
} // namespace

int renderBatch (const Options& options, const std::atomic<bool>& cancelled)
{
    // Precondition: outputFolder holds a value, as it does for an --out-dir batch.
    const auto& folder = *options.outputFolder;
    const auto path = folder.getFullPathName().toStdString();
    if (!folder.isDirectory())
        throw UsageError (folder.exists() ? "--out-dir '" + path + "' is not a folder" : "output folder '" + path + "' does not exist");

    // A refused setting returns its status here, before any file's process is forked.
    if (const int status = checkSettings (options); status != 0)
        return status;

    return Batch (options, cancelled).run();
}
} // namespace Render
