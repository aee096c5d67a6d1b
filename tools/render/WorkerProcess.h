#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct pollfd;

namespace Render
{
// Work done in a forked process of its own, its standard error and its progress piped back to
// the parent, which polls them. Fork only from a process that has one thread: a child of a
// threaded process may inherit a lock that another thread held, and wait on it for ever.
class WorkerProcess
{
public:
    using Progress = std::function<void (double)>;

    // Forks; the child runs `work`, which reports its progress (0 to 1) through the function it is
    // given, and exits with what it returns (1 if it throws). Throws std::runtime_error when no
    // process can be started.
    explicit WorkerProcess (const std::function<int (const Progress&)>& work);

    // A child still running is stopped and waited for.
    ~WorkerProcess();

    WorkerProcess (const WorkerProcess&) = delete;
    WorkerProcess& operator= (const WorkerProcess&) = delete;

    // The pipes still open, for poll() to watch.
    void addPollFds (std::vector<pollfd>& fds) const;

    // Reads what poll() found on one of this worker's pipes; the child's complete lines of
    // standard error (and, once it closed, an unfinished last one) are added to `lines`.
    void read (int fd, std::vector<std::string>& lines);

    // Both pipes closed: the child has finished, or is about to.
    bool hasEnded() const { return messagesFd < 0 && progressFd < 0; }

    double progress() const { return fraction; }

    // Asks the child to stop, as Ctrl-C would.
    void stop() const;

    // Waits for the child to exit. Returns its exit status; a child killed by a signal gives 1,
    // and `signalName` says which signal it was.
    int wait (std::string& signalName);

private:
    pid_t pid = -1;
    int messagesFd = -1, progressFd = -1;
    std::string messages, progressText;
    double fraction = 0.0;
};
} // namespace Render
