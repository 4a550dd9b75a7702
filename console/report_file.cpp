#include "console/report_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/signal_cleanup.h"
#include "console/unique_handles.h"

namespace {

// One huge page: a single page fault, and few writes even for reports of millions of lines.
constexpr std::size_t BufferSize = std::size_t{2} << 20;

/// The mode that opening path with fopen(..., "w") would leave: the permission bits of an
/// earlier regular file (never its set-user-ID, set-group-ID or sticky bit), else the default
/// mode under the process's umask.
mode_t ModeFor(const std::string& path) {
    struct stat earlier {};
    if (::stat(path.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
        return earlier.st_mode & 0777;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

/// A name in folder (empty or ending in '/') that no file has yet: ".wavspec-" and six
/// characters, as mkstemp makes them.
std::string CandidateName(const std::string& folder, unsigned attempt) {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned long value = static_cast<unsigned long>(::getpid()) * 2654435761u +
                          static_cast<unsigned long>(std::time(nullptr)) * 40503u +
                          attempt * 2246822519u;
    std::string name = folder + ".wavspec-";
    for (int i = 0; i < 6; ++i) {
        name += Letters[value % (sizeof Letters - 1)];
        value /= sizeof Letters - 1;
    }
    return name;
}

/// A file being written in the report's folder: unnamed (O_TMPFILE) where the file system
/// allows it, so that even SIGKILL leaves nothing behind, else under a temporary name that
/// the guard removes when a signal ends the process and the destructor on every other way out.
class TemporaryFile {
  public:
    TemporaryFile(const std::string& folder, SignalCleanup& cleanup)
        : folder_(folder), cleanup_(cleanup) {
        const std::string where = folder.empty() ? "." : folder;
        fd_.reset(FdCloser::pointer(::open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)));
        if (fd_) return;
        // File systems without unnamed files refuse them with EOPNOTSUPP (EISDIR from kernels
        // that predate them); every other failure would hit mkstemp just the same.
        std::string pattern = folder + ".wavspec-XXXXXX";
        // Signals wait until the new name is watched.
        sigset_t all, before;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &before);
        fd_.reset(FdCloser::pointer(::mkostemp(pattern.data(), O_CLOEXEC)));
        error_ = fd_ ? 0 : errno;
        if (fd_) {
            name_ = pattern;
            cleanup_.Watch(name_);
        }
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    ~TemporaryFile() {
        if (!name_.empty()) ::unlink(name_.c_str());
        cleanup_.Watch({});
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /// Success once the file is open, else why it could not be made.
    Failure Opened() const { return Failure::FromErrno(error_); }
    int Fd() const { return fd_.get().fd; }

    /// Gives the file a name in its folder, if it has none yet.
    Failure Name() {
        if (!name_.empty()) return {};
        const std::string byDescriptor = "/proc/self/fd/" + std::to_string(Fd());
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            std::string name = CandidateName(folder_, attempt);
            // Watched before it exists, so that no signal between link and rename leaves it.
            cleanup_.Watch(name);
            // The descriptor itself needs CAP_DAC_READ_SEARCH; its /proc name works for all.
            int linked = ::linkat(Fd(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
            if (linked != 0 && errno != EEXIST) {
                linked = ::linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, name.c_str(),
                                  AT_SYMLINK_FOLLOW);
            }
            if (linked == 0) {
                name_ = name;
                return {};
            }
            const int error = errno;
            cleanup_.Watch({});
            if (error != EEXIST) return Failure::FromErrno(error);
        }
        return Failure::FromErrno(EEXIST);
    }

    /// Moves the named file to path. The file is no longer this one's to remove.
    Failure MoveTo(const std::string& path) {
        if (::rename(name_.c_str(), path.c_str()) != 0) return Failure::FromErrno(errno);
        name_.clear();
        cleanup_.Watch({});
        return {};
    }

  private:
    std::string folder_;
    SignalCleanup& cleanup_;
    UniqueFd fd_;
    std::string name_;
    int error_ = 0;
};

}  // namespace

LineWriter::LineWriter(std::FILE* file) : file_(file), buffer_(MakeZeroed<char>(BufferSize)) {
    // The writer gathers lines itself and hands the stream whole buffers, which need no second
    // copy in a buffer of the stream's. Without a buffer (memory is short) the stream keeps its
    // own.
    if (buffer_) std::setvbuf(file_.get(), nullptr, _IONBF, 0);
}

LineWriter::~LineWriter() {
    if (file_) Flush();
}

void LineWriter::Write(std::string_view line) {
    if (error_ != 0) return;
    if (buffer_ && BufferSize - used_ > line.size()) {
        // An empty line may come with a null pointer, which memcpy must not be given.
        if (!line.empty()) std::memcpy(buffer_.get() + used_, line.data(), line.size());
        used_ += line.size();
        buffer_[used_++] = '\n';
        return;
    }
    Flush();
    if (error_ != 0) return;
    if (buffer_ && line.size() < BufferSize) return Write(line);
    // A line longer than the buffer, or no buffer: straight to the stream.
    const bool written =
        line.empty() || ::fwrite_unlocked(line.data(), 1, line.size(), file_.get()) == line.size();
    if (!written || ::fputc_unlocked('\n', file_.get()) == EOF) Fail();
}

void LineWriter::Flush() {
    if (used_ == 0 || error_ != 0) return;
    if (::fwrite_unlocked(buffer_.get(), 1, used_, file_.get()) != used_) Fail();
    used_ = 0;
}

void LineWriter::Fail() { error_ = errno != 0 ? errno : EIO; }

Failure LineWriter::Close() {
    if (file_) {
        Flush();
        if (std::fflush(file_.get()) != 0 && error_ == 0) Fail();
        if (std::fclose(file_.release()) != 0 && error_ == 0) Fail();
    }
    return Failure::FromErrno(error_);
}

Failure WriteReportFile(const std::string& path,
                        const std::function<void(const LineSink& sink)>& write) {
    // The file is made in the target's folder, so that the rename cannot cross file systems.
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    SignalCleanup cleanup;
    TemporaryFile temporary(folder, cleanup);
    if (Failure failure = temporary.Opened()) return failure;
    if (::fchmod(temporary.Fd(), ModeFor(path)) != 0) return Failure::FromErrno(errno);

    // The stream gets a descriptor of its own: the file must stay open after the stream's
    // close, which reports the last write failures, until it has a name.
    UniqueFd streamFd(FdCloser::pointer(::fcntl(temporary.Fd(), F_DUPFD_CLOEXEC, 0)));
    if (!streamFd) return Failure::FromErrno(errno);
    UniqueFile file(::fdopen(streamFd.get().fd, "w"));
    if (!file) return Failure::FromErrno(errno);
    streamFd.release();  // the stream closes it now

    LineWriter writer(file.release());
    write([&writer](std::string_view line) { writer.Write(line); });
    if (Failure failure = writer.Close()) return failure;
    if (Failure failure = temporary.Name()) return failure;
    return temporary.MoveTo(path);
}
