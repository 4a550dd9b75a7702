#include "tests/support/subprocess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/unique_fd.h"

namespace fixture {

namespace {

/// The two ends of a pipe.
struct Pipe {
    base::UniqueFd Read;
    base::UniqueFd Write;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
        Read.reset(ends[0]);
        Write.reset(ends[1]);
    }
};

[[noreturn]] void StartChild(const char* program, char* const argv[], const char* cwd,
                             const ChildLimits& limits, int outFd, int errFd) {
    // Only async-signal-safe calls between fork and exec.
    int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull < 0 || ::dup2(devNull, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0 ||
        ::chdir(cwd) != 0) {
        ::_exit(127);
    }
    switch (limits.Out) {
        case ChildOutput::Captured:
            break;
        case ChildOutput::Full: {
            int full = ::open("/dev/full", O_WRONLY);
            if (full < 0 || ::dup2(full, 1) < 0) ::_exit(127);
            break;
        }
        case ChildOutput::Closed:
            ::close(1);
            break;
        case ChildOutput::ReaderGone: {
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[1], 1) < 0) ::_exit(127);
            ::close(ends[0]);
            break;
        }
    }
    if (limits.AddressSpace != 0) {
        rlimit limit{limits.AddressSpace, limits.AddressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
    }
    if (limits.FileSize != 0) {
        rlimit limit{limits.FileSize, limits.FileSize};
        if (!limits.FileSizeSignal) ::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    ::execv(program, argv);
    ::_exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, const ChildLimits& limits) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    Pipe out, err;
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0)
        StartChild(program.c_str(), argv.data(), cwd.c_str(), limits, out.Write.get(),
                   err.Write.get());
    out.Write.reset();
    err.Write.reset();

    ProcessResult result;
    // Both pipes are drained together, so that a child filling one cannot block on it.
    pollfd fds[2] = {{out.Read.get(), POLLIN, 0}, {err.Read.get(), POLLIN, 0}};
    std::string* sinks[2] = {&result.Out, &result.Err};
    const auto signalAt = std::chrono::steady_clock::now() + limits.SignalAfter;
    bool signalDue = limits.Signal != 0;
    int open = 2;
    while (open > 0) {
        int timeout = -1;
        if (signalDue) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                signalAt - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        if (ready == 0) {
            ::kill(pid, limits.Signal);
            signalDue = false;
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[4096];
            ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    if (WIFEXITED(wstatus)) result.Status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.Signal = WTERMSIG(wstatus);
    return result;
}

}  // namespace fixture
