// Removal of a half-written file when a signal ends the process.
#pragma once

#include <csignal>
#include <memory>
#include <string>

namespace base {

/// While alive, a catchable signal whose default action ends the process (SIGHUP, SIGINT,
/// SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF) first
/// removes the name given to Watch, then ends the process with its default action, so the
/// shell sees the usual status. SIGXFSZ is ignored meanwhile, so that a write beyond the
/// file-size limit fails with EFBIG like any other write. Signals that were ignored stay
/// ignored. One guard at a time; the previous actions come back when it ends.
class SignalCleanup {
  public:
    SignalCleanup();
    ~SignalCleanup();
    SignalCleanup(const SignalCleanup&) = delete;
    SignalCleanup& operator=(const SignalCleanup&) = delete;

    /// Makes name the file that a signal removes; an empty name removes nothing.
    void Watch(const std::string& name);

  private:
    std::unique_ptr<char[]> name_;
    struct sigaction xfsz_ {};
};

}  // namespace base
