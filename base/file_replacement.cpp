#include "base/file_replacement.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/block_writer.h"

namespace base {

namespace {

/// The mode that creating path afresh would leave: the permission bits of an earlier regular
/// file, else the default mode under the process's umask. A link at path is not followed, as
/// the rename replaces the link itself.
mode_t ModeFor(const std::string& path) {
    struct stat earlier {};
    if (::lstat(path.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
        return earlier.st_mode & 0777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

/// A name of prefix and six characters, as mkstemp makes them, in folder (empty or ending in
/// '/'), likely to be one that no file has yet.
std::string CandidateName(const std::string& folder, const std::string& prefix, unsigned attempt) {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned long value = static_cast<unsigned long>(::getpid()) * 2654435761u +
                          static_cast<unsigned long>(std::time(nullptr)) * 40503u +
                          attempt * 2246822519u;
    std::string name = folder + prefix;
    for (int i = 0; i < 6; ++i) {
        name += Letters[value % (sizeof Letters - 1)];
        value /= sizeof Letters - 1;
    }
    return name;
}

}  // namespace

FileReplacement::~FileReplacement() {
    if (!name_.empty()) ::unlink(name_.c_str());
    cleanup_.Watch({});
}

bool FileReplacement::Open(const std::string& path, std::string_view program) {
    path_ = path;
    const std::size_t slash = path.rfind('/');
    folder_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    prefix_ = "." + std::string(program) + "-";
    const std::string where = folder_.empty() ? "." : folder_;
    fd_.reset(::open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!fd_) {
        // File systems without unnamed files refuse them with EOPNOTSUPP (EISDIR from kernels
        // that predate them); every other failure would hit mkostemp just the same.
        std::string pattern = folder_ + prefix_ + "XXXXXX";
        // Signals wait until the new name is watched.
        sigset_t all, before;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &before);
        fd_.reset(::mkostemp(pattern.data(), O_CLOEXEC));
        const int error = errno;
        if (fd_) {
            name_ = pattern;
            cleanup_.Watch(name_);
        }
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        errno = error;
        if (!fd_) return false;
    }
    return ::fchmod(fd_.get(), ModeFor(path)) == 0;
}

bool FileReplacement::Write(std::string_view bytes) { return WriteAll(fd_.get(), bytes); }

bool FileReplacement::Name() {
    if (!name_.empty()) return true;
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd_.get());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string name = CandidateName(folder_, prefix_, attempt);
        // Watched before it exists, so that no signal between link and rename leaves it.
        cleanup_.Watch(name);
        // The descriptor itself needs CAP_DAC_READ_SEARCH; its /proc name works for all.
        int linked = ::linkat(fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked != 0 && errno != EEXIST) {
            linked =
                ::linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        }
        if (linked == 0) {
            name_ = name;
            return true;
        }
        const int error = errno;
        cleanup_.Watch({});
        errno = error;
        if (error != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

bool FileReplacement::Commit() {
    if (!Name()) return false;
    // Some file systems report the last write failures only when the file is closed.
    if (::close(fd_.release()) != 0) return false;
    if (::rename(name_.c_str(), path_.c_str()) != 0) return false;
    name_.clear();
    cleanup_.Watch({});
    return true;
}

}  // namespace base
