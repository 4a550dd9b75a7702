// The view's CSV export as a file written by replacement: what stood at the name (links among
// it) is replaced, never written through; a file-size limit, a full disk, a read-only disk or
// a signal leaves the earlier file whole and a message instead of a death; a report changed
// since it was opened is refused rather than mixed; layer names are quoted so that a standard
// CSV reader reads the rows back.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/csv_comments.h"
#include "tests/support/earlier_files.h"
#include "tests/support/riff_bytes.h"
#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"
#include "report/report_reader.h"
#include "view/open_input.h"
#include "view/view_export.h"

namespace {

namespace fs = std::filesystem;
using fixture::PrintTo;

const std::string EarlierCsv = "an earlier export\n";

/// The report of n frames of white noise at -N n with the data log, at report in dir.
std::string NoiseReport(const fixture::TempDir& dir, int n, const std::string& report) {
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> level(-0.5, 0.5);
    std::vector<double> samples(2 * static_cast<std::size_t>(n));
    std::generate(samples.begin(), samples.end(), [&] { return level(random); });
    const std::string wav = dir.File("noise.wav");
    fixture::WriteSound(wav, samples, 2, 44100);
    const auto run = fixture::RunProcess(
        WAVSPEC_PROGRAM, {"wavspec", wav, "-F", "-N", std::to_string(n)}, dir.Path());
    EXPECT_EQ(run.Status, 0) << run.Out;
    fs::rename(wav + ".txt", dir.File(report));
    fs::remove(wav);
    return dir.File(report);
}

std::unique_ptr<view::Layer> Open(const std::string& path) {
    view::LoadProgress progress;
    return view::OpenInput(path, {}, progress);
}

/// Every bin of the layer.
view::FrequencySpan AllOf(const view::Layer& layer) {
    return view::FrequencySpan(0, layer.FrequencyOf(static_cast<double>(layer.LastBin()) + 1));
}

/// The names in folder that the view's temporary files would have.
std::vector<std::string> TemporaryFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".wavspec-")) names.push_back(name);
    }
    return names;
}

/// What stands at the name: the shared rows, and a hard link to a file kept elsewhere.
std::vector<fixture::EarlierFile> EarlierFiles() {
    std::vector<fixture::EarlierFile> files = fixture::EarlierFiles();
    files.push_back({"HardLink",
                     [](const fixture::TempDir& dir, const std::string& name) {
                         fixture::WriteBytes(dir.File(fixture::LinkTarget), fixture::LinkedText);
                         ::chmod(dir.File(fixture::LinkTarget).c_str(), 0640);
                         fs::create_hard_link(dir.File(fixture::LinkTarget), dir.File(name));
                     },
                     0640});
    return files;
}

class CsvReplacement : public testing::TestWithParam<fixture::EarlierFile> {};

TEST_P(CsvReplacement, TakesOnlyThePermissionBitsAndReplacesALink) {
    const fixture::EarlierFile& c = GetParam();
    fixture::TempDir dir;
    const auto layer = Open(NoiseReport(dir, 1024, "report.txt"));
    c.Prepare(dir, "view.csv");
    const std::string csv = dir.File("view.csv");
    view::ExportCsv(csv, {layer.get()}, AllOf(*layer));
    EXPECT_FALSE(fs::is_symlink(csv));
    EXPECT_TRUE(fixture::AfterComments(fixture::ReadText(csv)).starts_with("layer,bin,"));
    EXPECT_EQ(fs::hard_link_count(csv), 1u);
    EXPECT_EQ(fixture::ModeOf(csv), c.Mode != 0 ? c.Mode : fixture::DefaultMode());
    if (fs::exists(dir.File(fixture::LinkTarget))) {
        EXPECT_EQ(fixture::ReadText(dir.File(fixture::LinkTarget)), fixture::LinkedText);
    }
    EXPECT_EQ(TemporaryFilesIn(dir.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(View, CsvReplacement, testing::ValuesIn(EarlierFiles()),
                         fixture::RowName{});

/// Gives the layer's lines as the report prints them, and ends the process with SIGTERM at
/// line Stop: an export stopped after it has written part of the new file.
class StoppingText : public view::BinText {
  public:
    static constexpr int64_t Stop = 20000;
    explicit StoppingText(const view::Layer& layer) : layer_(layer) {}
    std::optional<std::string> Line(int64_t bin, int64_t line) const override {
        if (line == Stop) ::raise(SIGTERM);
        return layer_.PrintedLine(bin);
    }

  private:
    const view::Layer& layer_;
};

/// Mounts a tmpfs of 64 KiB at folder in a user namespace of the child's own; false when the
/// system allows no such namespace.
bool MountSmallDisk(const std::string& folder) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto write = [](const char* path, const std::string& text) {
        const int fd = ::open(path, O_WRONLY);
        const bool done =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) ::close(fd);
        return done;
    };
    return write("/proc/self/setgroups", "deny") &&
           write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") &&
           ::mount("none", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
}

/// The small disk at folder with the earlier export on it, then made read-only if asked.
bool SmallDiskWithEarlierFile(const std::string& folder, bool readOnly) {
    if (!MountSmallDisk(folder)) return false;
    fixture::WriteBytes(folder + "/view.csv", EarlierCsv);
    return !readOnly ||
           ::mount("none", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
}

struct StopCase {
    const char* Name;
    /// Sets the child up for the export into folder; false when the system cannot.
    std::function<bool(const std::string& folder)> Prepare;
    /// Whether the layer's text ends the process with SIGTERM part way.
    bool Signalled;
    /// The errno whose text the export gives; 0 for the signal.
    int Reason;
};

const StopCase StopCases[] = {
    // 16 KiB, as `ulimit -f 16` sets it, with SIGXFSZ at its default action, which would end
    // the window: far less than the export of a large report.
    {"FileSizeLimit",
     [](const std::string&) {
         ::signal(SIGXFSZ, SIG_DFL);
         const rlimit limit{16 << 10, 16 << 10};
         return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
     },
     false, EFBIG},
    // The small disk hides the folder; the earlier file is made again on it.
    {"FullDisk", [](const std::string& folder) { return SmallDiskWithEarlierFile(folder, false); },
     false, ENOSPC},
    {"ReadOnlyDisk",
     [](const std::string& folder) { return SmallDiskWithEarlierFile(folder, true); }, false,
     EROFS},
    {"SignalPartWay", [](const std::string&) { return true; }, true, 0},
};

class CsvStopped : public testing::TestWithParam<StopCase> {};

// The export runs in a child, which writes the reason to a pipe, then what the target holds and
// the temporary files left, as seen from inside its own mounts.
TEST_P(CsvStopped, LeavesTheEarlierFileWholeWithAMessage) {
    const StopCase& c = GetParam();
    fixture::TempDir dir;
    const auto layer = Open(NoiseReport(dir, 1 << 16, "report.txt"));
    const std::string folder = dir.File("out");
    fs::create_directory(folder);
    const std::string csv = folder + "/view.csv";
    fixture::WriteBytes(csv, EarlierCsv);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        std::string said = "skip";
        if (c.Prepare(folder)) {
            std::unique_ptr<view::Layer> stopping;
            if (c.Signalled) {
                stopping = std::make_unique<view::Layer>(layer->Name, layer->Path,
                                                         report::ReadReport(layer->Path),
                                                         std::make_unique<StoppingText>(*layer));
            }
            try {
                view::ExportCsv(csv, {stopping ? stopping.get() : layer.get()}, AllOf(*layer));
                said = "exported";
            } catch (const std::exception& error) {
                said = error.what();
            }
            said += '\n' + fixture::ReadText(csv);
            for (const std::string& name : TemporaryFilesIn(folder)) said += name;
        }
        (void)!::write(pipe[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    if (said == "skip") GTEST_SKIP() << "the system cannot set up " << c.Name;
    if (c.Signalled) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(fixture::ReadText(csv), EarlierCsv);
        EXPECT_EQ(TemporaryFilesIn(folder), std::vector<std::string>{});
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(said, std::strerror(c.Reason) + ('\n' + EarlierCsv));
    }
}

INSTANTIATE_TEST_SUITE_P(View, CsvStopped, testing::ValuesIn(StopCases), fixture::RowName{});

struct ChangeCase {
    const char* Name;
    /// Changes the report at path after it was opened.
    std::function<void(const fixture::TempDir& dir, const std::string& path)> Change;
    /// Whether the export reads the file as it now is, which it refuses.
    bool Refused;
};

const ChangeCase ChangeCases[] = {
    // cp of another report over the open one: the same file, other bytes.
    {"OtherReportCopiedOver",
     [](const fixture::TempDir& dir, const std::string& path) {
         fixture::WriteBytes(path, fixture::ReadText(NoiseReport(dir, 2048, "other.txt")));
     },
     true},
    {"Emptied", [](const fixture::TempDir&, const std::string& path) { fs::resize_file(path, 0); },
     true},
    // A new file renamed over the name leaves the open one as it was, and the export reads it.
    {"ReplacedByRename",
     [](const fixture::TempDir& dir, const std::string& path) {
         fs::rename(NoiseReport(dir, 2048, "other.txt"), path);
     },
     false},
};

class CsvOfAChangedReport : public testing::TestWithParam<ChangeCase> {};

TEST_P(CsvOfAChangedReport, IsRefusedInsteadOfMixed) {
    const ChangeCase& c = GetParam();
    fixture::TempDir dir;
    const std::string path = NoiseReport(dir, 1024, "report.txt");
    const auto layer = Open(path);
    const std::string csv = dir.File("view.csv");
    fixture::WriteBytes(csv, EarlierCsv);
    c.Change(dir, path);
    if (!c.Refused) {
        view::ExportCsv(csv, {layer.get()}, AllOf(*layer));
        const std::string text = fixture::AfterComments(fixture::ReadText(csv));
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
                  layer->LineCount() + 1);
        return;
    }
    try {
        view::ExportCsv(csv, {layer.get()}, AllOf(*layer));
        ADD_FAILURE() << "exported";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(),
                  path + " has changed since it was opened: open it again to export it");
    }
    EXPECT_EQ(fixture::ReadText(csv), EarlierCsv);
}

INSTANTIATE_TEST_SUITE_P(View, CsvOfAChangedReport, testing::ValuesIn(ChangeCases),
                         fixture::RowName{});

struct LayerNameCase {
    const char* Name;
    const char* File;
};

const LayerNameCase LayerNameCases[] = {
    {"CarriageReturn", "a\rb.txt"},
    {"LineFeed", "a\nb.txt"},
    {"CarriageReturnLineFeed", "a\r\nb.txt"},
    {"Comma", "a,b.txt"},
    {"Quote", "a\"b.txt"},
    {"Plain", "plain.txt"},
};

class CsvLayerName : public testing::TestWithParam<LayerNameCase> {};

// A standard CSV reader (Python's) gives one row per line of the layer and the name whole.
TEST_P(CsvLayerName, IsReadBackWholeByACsvReader) {
    const LayerNameCase& c = GetParam();
    fixture::TempDir dir;
    const std::string path = dir.File(c.File);
    fs::rename(NoiseReport(dir, 1024, "report.txt"), path);
    const auto layer = Open(path);
    ASSERT_EQ(layer->Name, c.File);
    view::ExportCsv(dir.File("view.csv"), {layer.get()}, AllOf(*layer));
    const auto read = fixture::RunProcess(
        "/usr/bin/python3",
        {"python3", "-c",
         "import csv, itertools, sys\n"
         "lines = open(sys.argv[1], newline='', encoding='utf-8')\n"
         "table = itertools.dropwhile(lambda line: line.startswith('#'), lines)\n"
         "rows = list(csv.reader(table))\n"
         "names = {row[0] for row in rows[1:]}\n"
         "print(len(rows), len(names), rows[1][0].encode().hex())\n",
         "view.csv"},
        dir.Path());
    ASSERT_EQ(read.Status, 0) << read.Err;
    std::string hex;
    for (const unsigned char byte : std::string(c.File)) {
        static constexpr char Digits[] = "0123456789abcdef";
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    EXPECT_EQ(read.Out, std::to_string(layer->LineCount() + 1) + " 1 " + hex + "\n");
}

INSTANTIATE_TEST_SUITE_P(View, CsvLayerName, testing::ValuesIn(LayerNameCases), fixture::RowName{});

struct NoReportCase {
    const char* Name;
    std::string Bytes;
};

// An MPEG stream in a WAVE file, which the signal library does not read, is no report either,
// however short: one reason whether or not its bytes hold a line end.
const NoReportCase NoReportCases[] = {
    {"SmallMpegInWavWithoutALineEnd",
     fixture::Riff(fixture::MpegLayer3Fmt() +
                   fixture::Chunk("data", "\xFF\xFB\x90\x64" + std::string(200, 'U')))},
    {"MpegInWavWithLineEnds",
     fixture::Riff(fixture::MpegLayer3Fmt() +
                   fixture::Chunk("data", "\xFF\xFB\x90\x64" + std::string(3000, 'U') + "\n" +
                                              std::string(3000, 'U') + "\n"))},
    {"NulBytes", std::string(40, '\0')},
};

class NoReport : public testing::TestWithParam<NoReportCase> {};

TEST_P(NoReport, IsRefusedAsNeitherARecordingNorAReport) {
    fixture::TempDir dir;
    const std::string path = dir.File("x.wav");
    fixture::WriteBytes(path, GetParam().Bytes);
    try {
        Open(path);
        ADD_FAILURE() << "opened";
    } catch (const view::InputError& error) {
        EXPECT_EQ(error.what(), path +
                                    ": is neither a recording nor a wavspec report (line 1 is "
                                    "not a line of a wavspec report)");
    }
}

INSTANTIATE_TEST_SUITE_P(View, NoReport, testing::ValuesIn(NoReportCases), fixture::RowName{});

// A report followed by a hole of 100 GB: the room for its data log comes from the bytes
// stored, so the view refuses it with the words of the picture program, not for memory.
TEST(SparseReport, IsRefusedAsThePictureProgramRefusesIt) {
    fixture::TempDir dir;
    const std::string path = NoiseReport(dir, 1024, "report.txt");
    fs::resize_file(path, uint64_t{100} << 30);
    const auto plot =
        fixture::RunProcess(WAVSPEC_PLOT_PROGRAM, {"wavspec-plot", path, "o.png"}, dir.Path());
    EXPECT_EQ(plot.Status, 2);
    try {
        Open(path);
        ADD_FAILURE() << "opened";
    } catch (const view::InputError& error) {
        EXPECT_EQ("wavspec-plot: " + std::string(error.what()) + "\n", plot.Err);
        EXPECT_TRUE(
            std::string(error.what()).ends_with("longer than any line of a wavspec report"));
    }
}

}  // namespace
