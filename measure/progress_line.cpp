#include "measure/progress_line.h"

#include <cstdio>

namespace measure {
namespace {

/// Files measured faster than this show no progress at all.
constexpr std::chrono::milliseconds QuietFor{500};

}  // namespace

ProgressLine::ProgressLine(std::string file, bool shown)
    : file_(std::move(file)), shown_(shown), start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() {
    if (written_) std::fputs("\r\033[K", stderr);
}

measurement::Progress ProgressLine::Callback() {
    if (!shown_) return {};
    return [this](double fraction) {
        Show(fraction);
        return true;
    };
}

void ProgressLine::Show(double fraction) {
    int percent = static_cast<int>(fraction * 100);
    if (percent == percent_) return;
    if (std::chrono::steady_clock::now() - start_ < QuietFor) return;
    percent_ = percent;
    written_ = true;
    std::fprintf(stderr, "\rwavspec-measure: %s: %d %%", file_.c_str(), percent);
    std::fflush(stderr);
}

}  // namespace measure
