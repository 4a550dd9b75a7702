// wavspec end to end on bad and extreme input: damaged headers, files that are no sound, paths
// that cannot be opened, report folders that cannot be written, and valid files at the edges.
// Every run must end with its message and status, leave no sanitizer report, and keep an
// earlier report unless a new one is complete.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/unique_file.h"
#include "quorel/owners.h"
#include "tests/console/expected_texts.h"
#include "tests/console/header_description.h"
#include "tests/support/subprocess.h"
#include "tests/support/riff_bytes.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixture::PrintTo;

const std::string EarlierReport = "an earlier report\n";
const char* const Setpriv = "/usr/bin/setpriv";

using fixture::Chunk;
using fixture::DamagedMpegStream;
using fixture::Fmt;
using fixture::GoodWav;
using fixture::Le32;
using fixture::Pcm16Data;
using fixture::Riff;

std::string FloatSamples(const std::vector<float>& values, int repeat) {
    std::string data;
    for (int i = 0; i < repeat; ++i) {
        for (float value : values) {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            data += Le32(bits);
        }
    }
    return data;
}

/// How a run must end.
enum class Outcome {
    CannotOpen,    ///< "Can't open or unknown format", status 1
    ShortRead,     ///< the header, then "Can't read 64 samles", status 2
    Report,        ///< the header, status 0, the report replaces the earlier one
    CannotReport,  ///< the header, then "Can't write report file ...", status 4
};

/// Who runs the program.
enum class Runner {
    Self,
    /// An unprivileged user, for the permission cases: root reads and writes anything, so a
    /// root test runs the program as nobody.
    Unprivileged,
};

struct BadInputCase {
    const char* Name;
    /// Makes the input inside folder and returns the path given to the program.
    std::function<std::string(const fs::path& folder)> Make;
    Outcome Expected;
    /// The reason after "Can't write report file ...: " for CannotReport.
    std::string Reason = {};
    Runner RunBy = Runner::Self;
    /// A text the report must contain, for Report.
    std::string ReportHas = {};
    /// Options after the path.
    std::vector<std::string> Options = {"-N", "64"};
};

std::function<std::string(const fs::path&)> Bytes(std::string bytes, std::string name = "a.wav") {
    return [bytes = std::move(bytes), name = std::move(name)](const fs::path& folder) {
        const std::string path = (folder / name).string();
        fixture::WriteBytes(path, bytes);
        return path;
    };
}

std::function<std::string(const fs::path&)> Sound(std::vector<double> interleaved, int channels,
                                                  int format, std::string name = "a.wav") {
    return [=](const fs::path& folder) {
        // libsndfile is given a plain name; the file is then moved to the name of the case.
        const std::string made = (folder / "made").string();
        fixture::WriteSound(made, interleaved, channels, 8000, format);
        const fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        fs::rename(made, path);
        return path.string();
    };
}

std::vector<double> Tones(int channels) {
    std::vector<double> stereo = fixture::Stereo(256, {0.5, 4, 64, 0.1}, {0.25, 8, 64});
    if (channels == 2) return stereo;
    std::vector<double> mono;
    for (std::size_t i = 0; i < stereo.size(); i += 2) mono.push_back(stereo[i]);
    return mono;
}

const BadInputCase BadInputCases[] = {
    // Damaged headers.
    {"EmptyFile", Bytes(""), Outcome::CannotOpen},
    {"CutAfterRiffTag", Bytes(GoodWav().substr(0, 12)), Outcome::CannotOpen},
    {"CutInsideFmt", Bytes(GoodWav().substr(0, 30)), Outcome::CannotOpen},
    {"HeaderWithoutSamples", Bytes(GoodWav().substr(0, 44)), Outcome::ShortRead},
    {"SamplesCutShort", Bytes(GoodWav().substr(0, 144)), Outcome::ShortRead},
    {"RiffSizeBeyondFile", Bytes(Riff(Fmt({}) + Chunk("data", Pcm16Data()), 0xFFFFFFF0)),
     Outcome::Report},
    {"DataSizeBeyondFile", Bytes(Riff(Fmt({}) + Chunk("data", Pcm16Data(), 0x7FFFFFF0))),
     Outcome::Report},
    {"FmtSizeBeyondFile", Bytes(Riff(Fmt({}, 0x7FFFFFF0) + Chunk("data", Pcm16Data()))),
     Outcome::CannotOpen},
    {"ZeroChannels", Bytes(Riff(Fmt({.Channels = 0}) + Chunk("data", Pcm16Data()))),
     Outcome::CannotOpen},
    {"HugeChannelCount",
     Bytes(Riff(Fmt({.Channels = 65535, .Align = 65535}) + Chunk("data", Pcm16Data()))),
     Outcome::CannotOpen},
    {"ChannelsBeyondTheSamples", Bytes(Riff(Fmt({.Channels = 1024}) + Chunk("data", Pcm16Data()))),
     Outcome::ShortRead},
    {"ZeroSampleRate", Bytes(Riff(Fmt({.Rate = 0}) + Chunk("data", Pcm16Data()))),
     Outcome::CannotOpen},
    {"OddBlockAlign", Bytes(Riff(Fmt({.Align = 3}) + Chunk("data", Pcm16Data()))), Outcome::Report},
    {"DataBeforeFmt", Bytes(Riff(Chunk("data", Pcm16Data()) + Fmt({}))), Outcome::CannotOpen},
    {"NoDataChunk", Bytes(Riff(Fmt({}))), Outcome::CannotOpen},
    {"UnknownFormatTag", Bytes(Riff(Fmt({.Tag = 0x1234}) + Chunk("data", Pcm16Data()))),
     Outcome::CannotOpen},
    // Containers outside the accepted list never reach a parser: the MPEG decoder would write
    // on standard error, and the matrix reader read an uninitialised field.
    {"DamagedMp3", Bytes(std::string("\xFF\xFB") + std::string(4000, '\0')), Outcome::CannotOpen},
    {"Mp3WithId3Tag",
     Bytes(std::string("ID3\x03\0\0\0\0\0\0", 10) + "\xFF\xFB\x90\x00" + std::string(4000, '\x55')),
     Outcome::CannotOpen},
    // MPEG inside a WAVE file: refused before the decoder runs, intact or damaged.
    {"DamagedMp3InWave", Bytes(Riff(fixture::MpegLayer3Fmt() + Chunk("data", DamagedMpegStream()))),
     Outcome::CannotOpen},
    {"Mp3InWave",
     [](const fs::path& folder) {
         const std::string stream = fixture::Mp3Stream((folder / "stream.mp3").string());
         return Bytes(Riff(fixture::MpegLayer3Fmt() + Chunk("data", stream)))(folder);
     },
     Outcome::CannotOpen},
    {"DamagedMpegInWave", Bytes(Riff(fixture::MpegFmt() + Chunk("data", DamagedMpegStream()))),
     Outcome::CannotOpen},
    {"DamagedMp3InExtensibleWave",
     Bytes(Riff(fixture::ExtensibleFmt(fixture::MpegLayer3Tag, 0) +
                Chunk("data", DamagedMpegStream()))),
     Outcome::CannotOpen},
    {"Mat5WithAHugeField",
     [](const fs::path& folder) {
         const std::string path = Sound(Tones(2), 2, SF_FORMAT_MAT5 | SF_FORMAT_PCM_16)(folder);
         std::string bytes = fixture::ReadText(path);
         bytes.replace(71, 4, "\xFF\xFF\xFF\x7F");
         fixture::WriteBytes(path, bytes);
         return path;
     },
     Outcome::CannotOpen},
    {"VocFile", Sound(Tones(1), 1, SF_FORMAT_VOC | SF_FORMAT_PCM_16), Outcome::CannotOpen},
    {"RawBytesNamedRaw", Bytes(Pcm16Data(), "a.raw"), Outcome::CannotOpen},
    // Not sound at all.
    {"TextFile", Bytes(std::string(200, 'w')), Outcome::CannotOpen},
    {"ProgramFile",
     Bytes(std::string("\x7F"
                       "ELF\2\1\1",
                       7) +
           std::string(500, '\0')),
     Outcome::CannotOpen},
    {"Folder",
     [](const fs::path& folder) {
         fs::create_directory(folder / "a.wav");
         return (folder / "a.wav").string();
     },
     Outcome::CannotOpen},
    {"DeviceThatNeverEnds",
     [](const fs::path& folder) {
         fs::create_symlink("/dev/zero", folder / "a.wav");
         return (folder / "a.wav").string();
     },
     Outcome::CannotOpen},
    {"FifoWithoutWriter",
     [](const fs::path& folder) {
         const std::string path = (folder / "a.wav").string();
         if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
         return path;
     },
     Outcome::CannotOpen},
    {"SymlinkLoop",
     [](const fs::path& folder) {
         fs::create_symlink("a.wav", folder / "a.wav");
         return (folder / "a.wav").string();
     },
     Outcome::CannotOpen},
    {"PathOf5000Characters",
     [](const fs::path& folder) {
         std::string path = folder.string();
         while (path.size() < 5000) path += "/" + std::string(200, 'p');
         return path.substr(0, 4995) + ".wav";
     },
     Outcome::CannotOpen},
    // Permissions.
    {"FileWithoutReadPermission",
     [](const fs::path& folder) {
         const fs::path path = folder / "a.wav";
         fixture::WriteBytes(path.string(), GoodWav());
         fs::permissions(path, fs::perms::none);
         return path.string();
     },
     Outcome::CannotOpen,
     {},
     Runner::Unprivileged},
    {"ReadOnlyReportFolder",
     [](const fs::path& folder) {
         const fs::path inner = folder / "read-only";
         fs::create_directory(inner);
         fixture::WriteBytes((inner / "a.wav").string(), GoodWav());
         fixture::WriteBytes((inner / "a.wav.txt").string(), EarlierReport);
         fs::permissions(inner, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
         return (inner / "a.wav").string();
     },
     Outcome::CannotReport, "Permission denied", Runner::Unprivileged},
    // Valid files at the edges.
    {"Mono8Bit", Sound(Tones(1), 1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8), Outcome::Report},
    {"Pcm24", Sound(Tones(2), 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24), Outcome::Report},
    {"FloatBeyondFullScale",
     [](const fs::path& folder) {
         std::vector<double> loud = Tones(2);
         for (double& sample : loud) sample *= 1000;
         return Sound(loud, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT)(folder);
     },
     Outcome::Report,
     {},
     Runner::Self,
     "Amax1=49999.99"},
    {"FloatNanAndInfinity",
     Bytes(Riff(Fmt({.Tag = 3, .Bits = 32}) +
                Chunk("data", FloatSamples({std::numeric_limits<float>::quiet_NaN(),
                                            std::numeric_limits<float>::infinity(), 0.5f, 0.25f},
                                           64)))),
     Outcome::Report,
     {},
     Runner::Self,
     "CONST1=        nan   CONST2=        inf "},
    {"SpacesAndNonAsciiInPath",
     Sound(Tones(2), 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
           "f\xC3\xB6lder mit Leer/\xC3\xA9t\xC3\xA9 1.wav"),
     Outcome::Report},
};

std::string ExpectedOut(const BadInputCase& c, const std::string& path, const std::string& header,
                        bool plain) {
    const std::string printed = header + (plain ? "" : fixture::NotPlainWarning) + "\n";
    switch (c.Expected) {
        case Outcome::CannotOpen:
            return "\nCan't open or unknown format: " + path + "\n";
        case Outcome::ShortRead:
            return printed + "\nCan't read 64 samles\n";
        case Outcome::Report:
            return printed;
        case Outcome::CannotReport:
            return printed + "\nCan't write report file " + path + ".txt: " + c.Reason + "\n";
    }
    return {};
}

int StatusOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::CannotOpen:
            return 1;
        case Outcome::ShortRead:
            return 2;
        case Outcome::Report:
            return 0;
        case Outcome::CannotReport:
            return 4;
    }
    return -1;
}

class BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, EndsWithItsMessageAndKeepsTheEarlierReport) {
    const BadInputCase& c = GetParam();
    std::vector<std::string> argv;
    if (c.RunBy == Runner::Unprivileged && ::geteuid() == 0) {
        if (::access(Setpriv, X_OK) != 0) GTEST_SKIP() << "root reads anything, and no setpriv";
        argv = {Setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--", WAVSPEC_PROGRAM};
        // The build may lie in a folder that nobody can enter (mktemp -d makes them 0700);
        // the program run without a path must then still reach its usage text.
        if (fixture::RunProcess(argv[0], argv, "/").Status != 1)
            GTEST_SKIP() << "the unprivileged user cannot run the program from this build folder";
    } else {
        argv = {WAVSPEC_PROGRAM};
    }
    fixture::TempDir dir;
    const std::string path = c.Make(dir.Path());
    const std::string report = path + ".txt";
    const bool reportFits = path.size() < 4000;
    if (reportFits && c.Expected != Outcome::CannotReport)
        fixture::WriteBytes(report, EarlierReport);
    bool plain = false;
    const std::string header = fixture::HeaderDescription(path, &plain);
    argv.push_back(path);
    argv.insert(argv.end(), c.Options.begin(), c.Options.end());

    const fixture::ProcessResult run = fixture::RunProcess(argv[0], argv, dir.Path());

    EXPECT_EQ(run.Out, ExpectedOut(c, path, header, plain));
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, StatusOf(c.Expected));
    if (!reportFits) return;
    const std::string written = fixture::ReadText(report);
    if (c.Expected == Outcome::Report) {
        EXPECT_NE(written.find("\n\nFILE INFO:\n" + header), std::string::npos) << written;
        EXPECT_NE(written.find(c.ReportHas), std::string::npos) << written;
    } else {
        EXPECT_EQ(written, EarlierReport);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadInput, testing::ValuesIn(BadInputCases), fixture::RowName{});

/// Detaches a mount when it goes out of scope.
class Mount {
  public:
    explicit Mount(std::string target) : target_(std::move(target)) {}
    ~Mount() { ::umount2(target_.c_str(), MNT_DETACH); }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

  private:
    std::string target_;
};

/// Writes to path until the file system is full.
void FillUp(const std::string& path) {
    const base::UniqueFile file(std::fopen(path.c_str(), "w"));
    ASSERT_NE(file, nullptr);
    const std::string block(4096, 'f');
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    while (std::fwrite(block.data(), 1, block.size(), file.get()) == block.size()) {
    }
}

TEST(WavspecFullDisk, ReportFailsAndTheEarlierOneStays) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    fixture::TempDir dir;
    const std::string small = dir.File("small");
    fs::create_directory(small);
    // A mount namespace of this test's own, so that the mount vanishes with the process.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    Mount mounted(small);
    const std::string wav = small + "/a.wav";
    fixture::WriteSound(wav, Tones(2), 2, 8000);
    fixture::WriteBytes(wav + ".txt", EarlierReport);
    FillUp(small + "/filler");
    bool plain = false;
    const std::string header = fixture::HeaderDescription(wav, &plain);

    const fixture::ProcessResult run =
        fixture::RunProcess(WAVSPEC_PROGRAM, {"wavspec", wav, "-FN256"}, dir.Path());

    EXPECT_EQ(run.Out,
              header + "\n\nCan't write report file " + wav + ".txt: No space left on device\n");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, 4);
    EXPECT_EQ(fixture::ReadText(wav + ".txt"), EarlierReport);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(small)) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"a.wav", "a.wav.txt", "filler"}));
}

}  // namespace
