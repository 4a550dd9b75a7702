#include "view/report_loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "report/report_reader.h"
#include "report/walk_lines.h"

namespace view {

namespace {

/// What tells that a report file was written to: its identity, its size and its modification
/// time.
struct FileState {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Bytes = 0;
    timespec Modified{};

    /// The state of the open file fd; none when fstat fails.
    static std::optional<FileState> Of(int fd) {
        struct stat facts {};
        if (::fstat(fd, &facts) != 0) return std::nullopt;
        return FileState{facts.st_dev, facts.st_ino, facts.st_size, facts.st_mtim};
    }
    bool operator==(const FileState& other) const {
        return Device == other.Device && Inode == other.Inode && Bytes == other.Bytes &&
               Modified.tv_sec == other.Modified.tv_sec &&
               Modified.tv_nsec == other.Modified.tv_nsec;
    }
};

/// Reads a bin's line again from the report file, as long as the file is as it was when the
/// load began: a file written to since would give another report's lines, or none. Only every
/// Stride-th data-log line's offset is kept, which costs a sixty-fourth of an offset per line; a
/// read takes the lines of that stride at once and keeps them for the next read, so that reading
/// the lines in order (an export) reads the walk once. Used from one thread at a time.
class ReportLineText : public BinText {
  public:
    static constexpr std::size_t Stride = 64;

    /// starts[k] is the offset of data-log line k * Stride; the last one the end of the last
    /// data-log line.
    ReportLineText(FileDescriptor file, FileState state, std::vector<uint64_t> starts)
        : file_(std::move(file)), state_(state), starts_(std::move(starts)) {}

    std::optional<std::string> Line(int64_t, int64_t line) const override {
        if (line < 0) return std::nullopt;
        const auto stride = static_cast<std::size_t>(line) / Stride;
        if (stride + 1 >= starts_.size()) return std::nullopt;
        if (stride != stride_ && !ReadStride(stride)) return std::nullopt;
        const std::size_t index = static_cast<std::size_t>(line) % Stride;
        if (index >= lines_.size()) return std::nullopt;
        return std::string(lines_[index]);
    }

    bool Changed() const override {
        if (!changed_) changed_ = FileState::Of(file_.get()) != state_;
        return changed_;
    }

  private:
    bool ReadStride(std::size_t stride) const {
        stride_ = NoStride;
        lines_.clear();
        if (Changed()) return false;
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
            if (report::IsDataLogLine(line)) lines_.push_back(line);
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        stride_ = stride;
        return true;
    }

    static constexpr std::size_t NoStride = static_cast<std::size_t>(-1);
    FileDescriptor file_;
    FileState state_;
    std::vector<uint64_t> starts_;
    mutable std::string text_;
    mutable std::vector<std::string_view> lines_;
    mutable std::size_t stride_ = NoStride;
    mutable bool changed_ = false;
};

/// The file offsets of the data-log lines of the last run read, one every
/// ReportLineText::Stride lines, and where the last of them ends.
struct WalkOffsets {
    int Run = 0;
    std::vector<uint64_t> Starts;
    std::size_t DataLogLines = 0;
    uint64_t DataLogEnd = 0;

    /// Takes a data-log line as the parser meets it.
    void See(const report::DataLogText& line) {
        if (line.Run != Run) *this = {line.Run, {}, 0, 0};
        if (DataLogLines++ % ReportLineText::Stride == 0) Starts.push_back(line.Offset);
        // Text has no line end; a CR before the line feed is read again and dropped.
        DataLogEnd = line.Offset + line.Text.size() + 1;
    }
};

}  // namespace

std::unique_ptr<Layer> LoadReport(const std::string& path, FileDescriptor file,
                                  LoadProgress& progress) {
    progress.Total = FileBytes(file.get());
    // Taken before the reading, so that a write while it goes on counts as a change.
    const std::optional<FileState> state = FileState::Of(file.get());
    report::ReportParser parser;
    WalkOffsets walk;
    parser.OnDataLogLine([&walk](const report::DataLogText& line) { walk.See(line); });
    try {
        report::Report report =
            report::ReadReportFrom(file.get(), parser, [&progress](uint64_t done) {
                progress.Done = done;
                progress.Check();
            });
        // The offsets serve the run chosen, the last one, when its lines are all known.
        std::unique_ptr<BinText> text;
        if (walk.Run == report.Run && walk.DataLogLines == report.DataLog.size() &&
            walk.DataLogLines > 0 && state) {
            walk.Starts.push_back(walk.DataLogEnd);
            text =
                std::make_unique<ReportLineText>(std::move(file), *state, std::move(walk.Starts));
        }
        const std::string name = std::filesystem::path(path).filename().string();
        return std::make_unique<Layer>(name, path, std::move(report), std::move(text));
    } catch (const std::system_error& error) {
        throw InputError(Message(path, std::strerror(error.code().value())));
    }
}

}  // namespace view
