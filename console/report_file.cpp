#include "console/report_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>

#include "base/file_replacement.h"
#include "base/unique_fd.h"

namespace {

// One huge page: a single page fault, and few writes even for reports of millions of lines.
constexpr std::size_t BufferSize = std::size_t{2} << 20;

}  // namespace

LineWriter::LineWriter(std::FILE* file) : file_(file), buffer_(base::MakeZeroed<char>(BufferSize)) {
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
    base::FileReplacement replacement;
    if (!replacement.Open(path, "wavspec")) return Failure::FromErrno(errno);

    // The stream gets a descriptor of its own: the file must stay open after the stream's
    // close, which reports the last write failures, until it has a name.
    base::UniqueFd streamFd(::fcntl(replacement.Fd(), F_DUPFD_CLOEXEC, 0));
    if (!streamFd) return Failure::FromErrno(errno);
    base::UniqueFile file(::fdopen(streamFd.get(), "w"));
    if (!file) return Failure::FromErrno(errno);
    streamFd.release();  // the stream closes it now

    LineWriter writer(file.release());
    write([&writer](std::string_view line) { writer.Write(line); });
    if (Failure failure = writer.Close()) return failure;
    if (!replacement.Commit()) return Failure::FromErrno(errno);
    return {};
}
