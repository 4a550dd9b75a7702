// Feeds arbitrary bytes as a file to WavOpen and, when the library takes them, through the
// header description, the block read, the transform and both report variants.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "analysis/spectrum.h"
#include "quorel/owners.h"

namespace {

// Small, so that short inputs reach the transform and the report.
constexpr int32_t FuzzFFTsize = 32;
// Frames read after the block, so that the decoding of the rest of the file is exercised too.
constexpr int32_t TailFrames = 4096;

/// The input bytes as an in-memory file that the library opens by name.
class MemoryFile {
  public:
    MemoryFile(const uint8_t* data, std::size_t size) : fd_(::memfd_create("input", MFD_CLOEXEC)) {
        if (!fd_) std::abort();
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd_.get(), data + done, size - done);
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_.get());
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const char* Path() const { return path_.c_str(); }

  private:
    base::UniqueFd fd_;
    std::string path_;
};

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    MemoryFile file(data, size);
    WavInfo info;
    quorel::Wav wav(WavOpen(file.Path(), &info));
    if (!wav) {
        Check(info.Samplerate == 0 && info.Channels == 0 && info.FormatWord == 0,
              "a refused file leaves WavInfo zero");
        return 0;
    }
    Check(info.Samplerate >= 1 && info.Channels >= 1, "an open file has a rate and channels");

    char text[1024];
    std::memset(text, 'x', sizeof text);
    const int32_t length = WavGetHeaderInfo(wav.get(), text, sizeof text);
    Check(length >= 0, "the description of an open file");
    Check(std::memchr(text, '\0', sizeof text) != nullptr, "the description ends in NUL");
    std::string header(text);
    if (info.FormatWord != QUOREL_FORMAT_PLAIN_WAV) header += "\nWarning, not a plain WAV.\n";

    // The bytes also choose the settings, so that every window and range count is reached.
    AnalysisSettings settings;
    settings.FFTsize = FuzzFFTsize;
    settings.WindowFunction = static_cast<WindowKind>(size % 6);
    settings.DataLog = true;
    settings.SumRanges = size % 7 != 0;
    settings.Ranges = 1 + static_cast<int32_t>(size % 11);
    Check(SettingsError(settings).empty(), "the fuzz settings are valid");

    SpectrumBlock block(settings.FFTsize, info.Samplerate);
    Check(block.AllocateSamples(), "sample buffers");
    const bool read = ReadBlock(wav.get(), block);
    if (read) {
        std::vector<double> tail1(TailFrames), tail2(TailFrames);
        const int32_t got = WavReadReal(wav.get(), tail1.data(), tail2.data(), TailFrames, 0);
        Check(got >= 0 && got <= TailFrames, "a read delivers at most what was asked");
    }
    wav.reset();
    if (!read) return 0;

    Check(block.AllocateBins(), "bin buffers");
    Check(TransformBlock(settings, block), "the transform");
    std::size_t lines = 0;
    const LineSink sink = [&lines](std::string_view) { ++lines; };
    WriteSpectrumReport(settings, block, ReportVariant::File, sink, header);
    WriteSpectrumReport(settings, block, ReportVariant::Window, sink, {}, ",");
    Check(lines > 0, "a report has lines");
    return 0;
}
