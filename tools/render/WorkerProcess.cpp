/*
 * Runs a function in a forked child process and relays what it reports: the child's stderr goes
 * into a message pipe, and its progress goes as permille lines into a second pipe. The parent adds
 * both read ends to its poll set through addPollFds and calls read when one is ready. read
 * collects message lines, updates fraction and closes a pipe at end of file. stop sends SIGTERM,
 * and wait reaps the child and returns its exit status or the name of the signal that ended it.
 * The destructor closes the pipes, then stops and reaps a child still running.
 */
#include "WorkerProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace Render
{
namespace
{
    // -1 marks a closed descriptor, so calling this twice is harmless.
    void closeFd (int& fd)
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }

    // The child's end of the progress pipe: a line with the permille done, written only when it
    // changes.
    WorkerProcess::Progress progressWriter (int fd)
    {
        return [fd, last = -1] (double fraction) mutable
        {
            // Clamped, then truncated: 0.4567 gives 456 and writes "456\n", at most 1001 distinct
            // lines.
            const int permille = (int) (std::min (std::max (fraction, 0.0), 1.0) * 1000.0);
            if (permille == last)
                return;
            last = permille;
            char text[16];
            const int length = std::snprintf (text, sizeof (text), "%d\n", permille);
            // The result is ignored; with SIGPIPE ignored, a write to a vanished parent fails
            // instead of ending the child.
            [[maybe_unused]] const auto written = ::write (fd, text, (size_t) length);
        };
    }

    [[noreturn]] void runChild (const std::function<int (const WorkerProcess::Progress&)>& work, pid_t parent, int messagesFd, int progressFd)
    {
        ::dup2 (messagesFd, STDERR_FILENO);
        ::close (messagesFd);

        // A parent that has gone cannot read the pipes: writing to them must not kill the child
        // before it removes its temporary file. The parent's death stops the child as Ctrl-C would.
        std::signal (SIGPIPE, SIG_IGN);
#if defined(__linux__)
        ::prctl (PR_SET_PDEATHSIG, SIGTERM);
        // The parent may exit before prctl takes effect; a changed parent id catches that case.
        if (::getppid() != parent)
            std::raise (SIGTERM);
#endif

        int status = 1;
        try
        {
            status = work (progressWriter (progressFd));
        }
        catch (const std::exception& e)
        {
            std::cerr << "calvora-render: " << e.what() << "\n";
        }
        catch (...)
        {
            std::cerr << "calvora-render: unexpected failure\n";
        }
        // std::exit, so the child never returns into the parent's code after fork; an exception
        // gives status 1.
        std::exit (status);
    }
} // namespace

WorkerProcess::WorkerProcess (const std::function<int (const Progress&)>& work)
{
    int messagePipe[2], progressPipe[2];
    if (::pipe (messagePipe) != 0)
        throw std::runtime_error (std::string ("cannot start a render: ") + std::strerror (errno));
    if (::pipe (progressPipe) != 0)
    {
        const int error = errno;
        ::close (messagePipe[0]);
        ::close (messagePipe[1]);
        throw std::runtime_error (std::string ("cannot start a render: ") + std::strerror (error));
    }

    // Nothing buffered may be written twice, by the parent and again by the child.
    std::cout.flush();
    // Flushes every C stream as well as std::cout.
    std::fflush (nullptr);

    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid == 0)
    {
        ::close (messagePipe[0]);
        ::close (progressPipe[0]);
        runChild (work, parent, messagePipe[1], progressPipe[1]);
    }

    // errno is saved before the close calls below can change it.
    const int error = errno;
    ::close (messagePipe[1]);
    ::close (progressPipe[1]);
    // The parent keeps only the read ends; closing its copies of the write ends lets it see end of
    // file when the child exits.
    messagesFd = messagePipe[0];
    progressFd = progressPipe[0];
    if (pid < 0)
    {
        closeFd (messagesFd);
        closeFd (progressFd);
        throw std::runtime_error (std::string ("cannot start a render: ") + std::strerror (error));
    }
}

WorkerProcess::~WorkerProcess()
{
    closeFd (messagesFd);
    closeFd (progressFd);
    if (pid > 0)
    {
        // Stopping and then reaping prevents a child from outliving its WorkerProcess unwaited.
        stop();
        std::string ignored;
        wait (ignored);
    }
}

void WorkerProcess::addPollFds (std::vector<pollfd>& fds) const
{
    for (const int fd : { messagesFd, progressFd })
        if (fd >= 0)
            fds.push_back ({ fd, POLLIN, 0 });
}

void WorkerProcess::read (int fd, std::vector<std::string>& lines)
{
    const bool isMessages = fd == messagesFd;
    if (fd < 0 || (!isMessages && fd != progressFd))
        return;

    char buffer[4096];
    // One read per call, since poll reported the descriptor ready.
    const auto count = ::read (fd, buffer, sizeof (buffer));
    if (count < 0 && errno == EINTR)
        return;

    auto& text = isMessages ? messages : progressText;
    if (count > 0)
        text.append (buffer, (size_t) count);
    for (auto end = text.find ('\n'); end != std::string::npos; end = text.find ('\n'))
    {
        if (isMessages)
            lines.push_back (text.substr (0, end));
        else
            fraction = std::atoi (text.c_str()) / 1000.0;
        text.erase (0, end + 1);
    }

    // Zero means end of file; an error other than EINTR also closes the pipe. A final message
    // without a newline is still passed on.
    if (count <= 0)
    {
        if (isMessages && !text.empty())
            lines.push_back (text);
        text.clear();
        closeFd (isMessages ? messagesFd : progressFd);
    }
}

void WorkerProcess::stop() const
{
    if (pid > 0)
        ::kill (pid, SIGTERM);
}

int WorkerProcess::wait (std::string& signalName)
{
    if (pid <= 0)
        return 1;

    int status = 0;
    // Retries when a signal interrupts the wait.
    while (::waitpid (pid, &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    // Cleared so stop and the destructor never signal a process id that may have been reused.
    pid = -1;

    if (WIFEXITED (status))
        return WEXITSTATUS (status);
    // signalName is set only when the child did not exit normally.
    signalName = WIFSIGNALED (status) ? ::strsignal (WTERMSIG (status)) : "an unknown cause";
    return 1;
}
} // namespace Render
