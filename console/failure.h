// How a step of the console says that it failed, and why.
#pragma once

#include <string>
#include <utility>

/// The outcome of a step: success, or its failure with the reason as the text that the driver
/// shows after its own words. A shortage of memory is no step's failure but the run's: it is
/// thrown as std::bad_alloc instead.
class [[nodiscard]] Failure {
  public:
    /// Success.
    Failure() = default;
    /// A failure for reason, which is not empty.
    explicit Failure(std::string reason) : reason_(std::move(reason)) {}
    /// The failure that the errno value error names, in strerror's words; success for 0.
    /// Throws std::bad_alloc for ENOMEM.
    static Failure FromErrno(int error);

    /// True for a failure.
    explicit operator bool() const { return !reason_.empty(); }
    /// Why the step failed; empty on success.
    const std::string& Reason() const { return reason_; }

  private:
    std::string reason_;
};
