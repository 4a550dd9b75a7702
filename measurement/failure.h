// What a measurement says when it cannot be made: the kind, which the program turns into its
// exit status, and the reason in words, which it prints once.
#pragma once

#include <string>

namespace measurement {

/// Why a measurement failed.
enum class FailureKind {
    Settings,    ///< the settings themselves cannot be measured with (an overlap of 100 %)
    Unreadable,  ///< the file is not a recording the signal library reads, or reading failed
    Unsuitable,  ///< the recording cannot give this measurement (too short, mono for two)
    Cancelled,   ///< the progress callback asked to stop
    Memory,      ///< memory was short
};

/// A failed measurement.
struct Failure {
    FailureKind Kind = FailureKind::Unreadable;
    std::string Reason;
};

}  // namespace measurement
