#include "base/signal_cleanup.h"

#include <array>
#include <atomic>
#include <memory>

#include <unistd.h>

namespace base {

namespace {

constexpr std::array EndingSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM,
                                      SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// The handler reads only these: a lock-free pointer to a name that the guard keeps alive.
std::atomic<const char*> WatchedName{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

std::array<struct sigaction, EndingSignals.size()> Previous{};

void RemoveAndEnd(int signal) {
    // Only async-signal-safe calls. SA_RESETHAND has put the default action back, and the
    // signal, blocked while the handler runs, ends the process as soon as it returns.
    if (const char* name = WatchedName.load()) ::unlink(name);
    ::raise(signal);
}

}  // namespace

SignalCleanup::SignalCleanup() {
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigfillset(&action.sa_mask);
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        ::sigaction(EndingSignals[i], nullptr, &Previous[i]);
        if (Previous[i].sa_handler != SIG_IGN) ::sigaction(EndingSignals[i], &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &xfsz_);
}

SignalCleanup::~SignalCleanup() {
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        ::sigaction(EndingSignals[i], &Previous[i], nullptr);
    }
    ::sigaction(SIGXFSZ, &xfsz_, nullptr);
    WatchedName.store(nullptr);
}

void SignalCleanup::Watch(const std::string& name) {
    // A copy on the heap, whose address does not move; the old one is freed only once the
    // handler can no longer see it.
    std::unique_ptr<char[]> next;
    if (!name.empty()) {
        next = std::make_unique<char[]>(name.size() + 1);
        name.copy(next.get(), name.size());
    }
    WatchedName.store(next.get());
    name_ = std::move(next);
}

}  // namespace base
