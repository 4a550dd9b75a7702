// A file written beside its target and renamed over it only when complete, so that a reader of
// the target sees the earlier file or the whole new one, never a part.
#pragma once

#include <string>
#include <string_view>

#include "base/signal_cleanup.h"
#include "base/unique_fd.h"

namespace base {

/// A new file in the making for path. Open makes it in path's folder (so that the rename cannot
/// cross file systems): unnamed (O_TMPFILE) where the file system allows it, so that even
/// SIGKILL leaves nothing behind, else as ".PROGRAM-XXXXXX", which a catchable signal that ends
/// the process removes first. It gets the permission bits of an earlier regular file at path
/// (never its set-user-ID, set-group-ID or sticky bit), else the default mode under the umask.
/// Commit renames it to path; a symbolic link at path is replaced, not written through. Dropped
/// without a Commit, it leaves path as it was and nothing new behind. While it lives SIGXFSZ is
/// ignored, so that a write beyond the file-size limit fails with EFBIG like any other write.
/// One at a time (see SignalCleanup). Failures are false with the reason in errno.
class FileReplacement {
  public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    /// Makes the new file for path; program names a temporary file that a folder without
    /// unnamed files has to hold.
    bool Open(const std::string& path, std::string_view program);
    /// The new file, open for writing; -1 before Open.
    int Fd() const { return fd_.get(); }
    /// Writes all of bytes to the new file.
    bool Write(std::string_view bytes);
    /// Closes the new file, complete now, and puts it in place of path. Afterwards it is path's.
    bool Commit();

  private:
    bool Name();

    SignalCleanup cleanup_;
    std::string path_;
    std::string folder_;  // empty or ending in '/'
    std::string prefix_;  // ".PROGRAM-"
    UniqueFd fd_;
    std::string name_;  // the temporary name, while the file has one
};

}  // namespace base
