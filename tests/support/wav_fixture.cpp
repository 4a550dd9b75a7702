#include "tests/support/wav_fixture.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

namespace fixture {

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    auto base = std::filesystem::temp_directory_path();
    do {
        path_ = base / ("wavspec-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken the write permission away; give it back so the folder can go.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const { return (path_ / name).string(); }

static double Sample(const Tone& tone, int j) {
    return tone.Amplitude * std::sin(2 * std::numbers::pi * tone.Cycles * j / tone.Period) +
           tone.Offset;
}

std::vector<double> Mono(int frames, const Tone& tone) {
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(frames));
    for (int j = 0; j < frames; ++j) samples.push_back(Sample(tone, j));
    return samples;
}

std::vector<double> Stereo(int frames, const Tone& left, const Tone& right) {
    std::vector<double> samples;
    samples.reserve(2 * static_cast<std::size_t>(frames));
    for (int j = 0; j < frames; ++j) {
        samples.push_back(Sample(left, j));
        samples.push_back(Sample(right, j));
    }
    return samples;
}

void WriteSound(const std::string& path, const std::vector<double>& interleaved, int channels,
                int samplerate, int format) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = samplerate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // Full-scale values must not wrap around when they are stored as integers.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
    sf_count_t written = sf_writef_double(file, interleaved.data(), frames);
    sf_close(file);
    if (written != frames) throw std::runtime_error("short write to " + path);
}

std::string Mp3Stream(const std::string& path) {
    WriteSound(path,
               Stereo(13230, {.Amplitude = 0.5, .Cycles = 1, .Period = 60},
                      {.Amplitude = 0.25, .Cycles = 1, .Period = 45}),
               2, 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    return ReadText(path);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fixture
