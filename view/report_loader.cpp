#include "view/report_loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "report/report_reader.h"

namespace view {

namespace {

constexpr std::size_t ChunkSize = std::size_t{4} << 20;

/// Whether a line of the walk is a data-log line rather than a range line: only the data log
/// prints amplitudes.
bool IsDataLogLine(std::string_view line) { return line.find(" A1=") != std::string_view::npos; }

/// Reads a bin's line again from the report file. Only every Stride-th data-log line's offset is
/// kept, which costs a sixty-fourth of an offset per line; a read takes the lines of that
/// stride at once and keeps them for the next read, so that reading the lines in order (an
/// export) reads the walk once. Used from one thread at a time.
class ReportLineText : public BinText {
  public:
    static constexpr std::size_t Stride = 64;

    /// starts[k] is the offset of data-log line k * Stride; the last one the end of the last
    /// data-log line.
    ReportLineText(FileDescriptor file, std::vector<uint64_t> starts)
        : file_(std::move(file)), starts_(std::move(starts)) {}

    std::optional<std::string> Line(int64_t, int64_t line) const override {
        if (line < 0) return std::nullopt;
        const auto stride = static_cast<std::size_t>(line) / Stride;
        if (stride + 1 >= starts_.size()) return std::nullopt;
        if (stride != stride_ && !ReadStride(stride)) return std::nullopt;
        const std::size_t index = static_cast<std::size_t>(line) % Stride;
        if (index >= lines_.size()) return std::nullopt;
        return std::string(lines_[index]);
    }

  private:
    bool ReadStride(std::size_t stride) const {
        stride_ = NoStride;
        lines_.clear();
        text_.resize(starts_[stride + 1] - starts_[stride]);
        for (std::size_t got = 0; got < text_.size();) {
            const ssize_t read = ::pread(file_.get(), text_.data() + got, text_.size() - got,
                                         static_cast<off_t>(starts_[stride] + got));
            if (read < 0 && errno == EINTR) continue;
            if (read <= 0) return false;
            got += static_cast<std::size_t>(read);
        }
        for (std::string_view rest(text_); !rest.empty();) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (IsDataLogLine(line)) lines_.push_back(line);
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        stride_ = stride;
        return true;
    }

    static constexpr std::size_t NoStride = static_cast<std::size_t>(-1);
    FileDescriptor file_;
    std::vector<uint64_t> starts_;
    mutable std::string text_;
    mutable std::vector<std::string_view> lines_;
    mutable std::size_t stride_ = NoStride;
};

/// The file offsets of the walk's data-log lines, one every ReportLineText::Stride lines, and
/// where the last of them ends.
struct WalkOffsets {
    std::vector<uint64_t> Starts;
    std::size_t DataLogLines = 0;
    uint64_t DataLogEnd = 0;
    bool InWalk = true;

    /// Takes the line that begins at offset at of the file.
    void See(std::string_view line, uint64_t at) {
        if (!InWalk) return;
        if (line.starts_with("FFTsize=")) {
            InWalk = false;
        } else if (IsDataLogLine(line)) {
            if (DataLogLines++ % ReportLineText::Stride == 0) Starts.push_back(at);
            DataLogEnd = at + line.size() + 1;
        }
    }
};

}  // namespace

std::unique_ptr<Layer> LoadReport(const std::string& path, FileDescriptor file,
                                  LoadProgress& progress) {
    const uint64_t bytes = FileBytes(file.get());
    progress.Total = bytes;
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    report::ReportParser parser;
    if (bytes > 0) parser.ReserveFor(bytes);
    WalkOffsets walk;
    std::vector<char> buffer(ChunkSize);
    std::size_t kept = 0;   // bytes of an unfinished line at the buffer's start
    uint64_t keptFrom = 0;  // the file offset of the buffer's start
    try {
        for (;;) {
            progress.Check();
            parser.CheckUnfinished(kept);
            if (kept == buffer.size()) buffer.resize(2 * buffer.size());
            const ssize_t got = ::read(file.get(), buffer.data() + kept, buffer.size() - kept);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw InputError(Message(path, std::strerror(errno)));
            }
            if (got == 0) break;
            const std::size_t filled = kept + static_cast<std::size_t>(got);
            const char* p = buffer.data();
            const char* end = p + filled;
            while (p != end) {
                const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
                if (found == nullptr) break;
                const char* lineEnd = static_cast<const char*>(found);
                const std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
                walk.See(line, keptFrom + static_cast<uint64_t>(p - buffer.data()));
                parser.Line(line);
                p = lineEnd + 1;
            }
            kept = static_cast<std::size_t>(end - p);
            keptFrom += static_cast<uint64_t>(p - buffer.data());
            std::memmove(buffer.data(), p, kept);
            progress.Done = keptFrom;
        }
        report::Report report = parser.Finish(std::string_view(buffer.data(), kept));
        buffer = {};
        // Text that the parser reads in another way than the walk's lines are read here (several
        // runs in one text) keeps no offsets: its bins then have no printed text.
        std::unique_ptr<BinText> text;
        if (walk.DataLogLines == report.DataLog.size() && walk.DataLogLines > 0) {
            walk.Starts.push_back(walk.DataLogEnd);
            text = std::make_unique<ReportLineText>(std::move(file), std::move(walk.Starts));
        }
        const std::string name = std::filesystem::path(path).filename().string();
        return std::make_unique<Layer>(name, path, std::move(report), std::move(text));
    } catch (const report::ReportError& error) {
        throw InputError(Message(path, error.what()));
    }
}

}  // namespace view
