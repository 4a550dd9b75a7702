#include "view/report_loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "plot/report_reader.h"

namespace view {

namespace {

constexpr std::size_t ChunkSize = std::size_t{4} << 20;
// Longer than any data-log line, whose longest fields are a few dozen columns.
constexpr std::size_t LongestLine = 1024;

/// Reads a bin's line again from the report file at the offset noted while loading.
class ReportLineText : public BinText {
  public:
    ReportLineText(FileDescriptor file, std::vector<uint64_t> offsets)
        : file_(std::move(file)), offsets_(std::move(offsets)) {}

    std::optional<std::string> Line(int64_t, int64_t line) const override {
        if (line < 0 || static_cast<std::size_t>(line) >= offsets_.size()) return std::nullopt;
        std::string text(LongestLine, '\0');
        const ssize_t got = ::pread(file_.get(), text.data(), text.size(),
                                    static_cast<off_t>(offsets_[static_cast<std::size_t>(line)]));
        if (got <= 0) return std::nullopt;
        text.resize(static_cast<std::size_t>(got));
        const auto end = text.find('\n');
        if (end == std::string::npos) return std::nullopt;
        text.resize(end);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return text;
    }

  private:
    FileDescriptor file_;
    std::vector<uint64_t> offsets_;
};

/// Whether a line of the walk is a data-log line rather than a range line: only the data log
/// prints amplitudes.
bool IsDataLogLine(std::string_view line) { return line.find(" A1=") != std::string_view::npos; }

}  // namespace

std::unique_ptr<Layer> LoadReport(const std::string& path, FileDescriptor file,
                                  LoadProgress& progress) {
    const uint64_t bytes = FileBytes(file.get());
    progress.Total = bytes;
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    plot::ReportParser parser;
    if (bytes > 0) parser.ReserveFor(bytes);
    std::vector<uint64_t> offsets;
    if (bytes > 0) offsets.reserve(bytes / 97 + 1);
    bool inWalk = true;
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
                if (inWalk) {
                    if (line.starts_with("FFTsize=")) {
                        inWalk = false;
                    } else if (IsDataLogLine(line)) {
                        offsets.push_back(keptFrom + static_cast<uint64_t>(p - buffer.data()));
                    }
                }
                parser.Line(line);
                p = lineEnd + 1;
            }
            kept = static_cast<std::size_t>(end - p);
            keptFrom += static_cast<uint64_t>(p - buffer.data());
            std::memmove(buffer.data(), p, kept);
            progress.Done = keptFrom;
        }
        plot::Report report = parser.Finish(std::string_view(buffer.data(), kept));
        buffer = {};
        // Text that the parser reads in another way than the walk's lines are read here (several
        // runs in one text) keeps no offsets: its bins then have no printed text.
        if (offsets.size() != report.DataLog.size()) offsets = {};
        const std::string name = std::filesystem::path(path).filename().string();
        return std::make_unique<Layer>(name, path, std::move(report),
                                       offsets.empty() ? nullptr
                                                       : std::make_unique<ReportLineText>(
                                                             std::move(file), std::move(offsets)));
    } catch (const plot::ReportError& error) {
        throw InputError(Message(path, error.what()));
    }
}

}  // namespace view
