// One audio file open for reading through libsndfile.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sndfile.h>

#include "base/unique_fd.h"

namespace quorel {

/// Closes a SNDFILE.
struct SndfileCloser {
    void operator()(SNDFILE* file) const noexcept { sf_close(file); }
};

/// A regular file that libsndfile has opened, with the facts of its header. Reads are
/// serialised, since the reader keeps one position per file.
class SoundFile {
  public:
    /// Opens path; null when it is not a readable regular file in one of the accepted
    /// containers (AcceptedFile) that libsndfile knows, or its header gives no channels or no
    /// sample rate. Throws std::bad_alloc when memory is short.
    static std::unique_ptr<SoundFile> Open(const char* path);

    const SF_INFO& Info() const { return info_; }

    /// The multi-line description of the header, without a final line end.
    const std::string& Description() const { return description_; }

    /// Reads up to count frames into ch1 and ch2 (see WavReadReal); returns the frames read.
    /// Throws std::bad_alloc when a decoder failed for want of memory.
    int32_t Read(double* ch1, double* ch2, int32_t count, bool normalize);

  private:
    SoundFile(base::UniqueFd fd, std::unique_ptr<SNDFILE, SndfileCloser> file, const SF_INFO& info,
              std::string description, std::vector<double> scratch);

    base::UniqueFd fd_;  // outlives file_, which reads through it
    std::unique_ptr<SNDFILE, SndfileCloser> file_;
    SF_INFO info_;
    std::string description_;
    std::vector<double> scratch_;  // interleaved frames of one read step; guarded by readMutex_
    std::mutex readMutex_;
};

}  // namespace quorel
