// The progress line on standard error: "wavspec-measure: FILE: NN %", rewritten in place.
#pragma once

#include <chrono>
#include <string>

#include "measurement/welch.h"

namespace measure {

/// Shows the progress of one file once it has run for a moment, and clears it at the end.
class ProgressLine {
  public:
    ProgressLine(std::string file, bool shown);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    /// The callback for the layer; it never cancels.
    measurement::Progress Callback();

  private:
    void Show(double fraction);

    std::string file_;
    bool shown_ = false;
    bool written_ = false;
    int percent_ = -1;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace measure
