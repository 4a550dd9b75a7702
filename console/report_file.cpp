#include "console/report_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One huge page: a single page fault, and few writes even for reports of millions of lines.
constexpr std::size_t BufferSize = std::size_t{2} << 20;

/// Removes the temporary file on every way out that did not rename it into place.
class TemporaryName {
  public:
    explicit TemporaryName(std::string name) : name_(std::move(name)) {}
    ~TemporaryName() {
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

    const std::string& name() const { return name_; }
    void release() { name_.clear(); }

  private:
    std::string name_;
};

/// The mode that opening path with fopen(..., "w") would leave: that of an earlier regular
/// file, else the default mode under the process's umask.
mode_t ModeFor(const std::string& path) {
    struct stat earlier {};
    if (::stat(path.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
        return earlier.st_mode & 07777;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

LineWriter::LineWriter(std::FILE* file) : file_(file), buffer_(MakeZeroed<char>(BufferSize)) {
    // The writer gathers lines itself and hands the stream whole buffers, which need no second
    // copy in a buffer of the stream's. Without a buffer (memory is short) the stream keeps its
    // own.
    if (buffer_) std::setvbuf(file_, nullptr, _IONBF, 0);
}

LineWriter::~LineWriter() {
    if (file_ == nullptr) return;
    Flush();
    std::fclose(file_);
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
        line.empty() || ::fwrite_unlocked(line.data(), 1, line.size(), file_) == line.size();
    if (!written || ::fputc_unlocked('\n', file_) == EOF) Fail();
}

void LineWriter::Flush() {
    if (used_ == 0 || error_ != 0) return;
    if (::fwrite_unlocked(buffer_.get(), 1, used_, file_) != used_) Fail();
    used_ = 0;
}

void LineWriter::Fail() { error_ = errno != 0 ? errno : EIO; }

int LineWriter::Close() {
    if (file_ == nullptr) return error_;
    Flush();
    if (std::fflush(file_) != 0 && error_ == 0) Fail();
    if (std::fclose(file_) != 0 && error_ == 0) Fail();
    file_ = nullptr;
    return error_;
}

std::string WriteReportFile(const std::string& path,
                            const std::function<void(const LineSink& sink)>& write) {
    // The temporary file lies in the target's folder, so that the rename cannot cross file systems.
    const std::size_t slash = path.rfind('/');
    std::string pattern = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                          ".wavspec-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return Reason(errno);
    TemporaryName temporary(pattern);

    if (::fchmod(fd, ModeFor(path)) != 0) {
        int error = errno;
        ::close(fd);
        return Reason(error);
    }
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        int error = errno;
        ::close(fd);
        return Reason(error);
    }
    LineWriter writer(file);
    write([&writer](std::string_view line) { writer.Write(line); });
    if (int error = writer.Close()) return Reason(error);
    if (::rename(temporary.name().c_str(), path.c_str()) != 0) return Reason(errno);
    temporary.release();
    return {};
}
