// Audio fixtures made in the tests themselves: temporary folders, generated signals and files
// written through libsndfile or byte by byte.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sndfile.h>

namespace fixture {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    /// The full path of name inside the folder.
    std::string File(std::string_view name) const;

  private:
    std::filesystem::path path_;
};

/// One channel of a signal: Amplitude * sin(2 pi * Cycles * j / Period) + Offset, j = 0 ..
/// frames-1. With Period = the FFT size and whole Cycles the tone lies on a bin centre.
struct Tone {
    double Amplitude = 0;
    double Cycles = 0;
    double Period = 1;
    double Offset = 0;
};

/// frames samples of one channel.
std::vector<double> Mono(int frames, const Tone& tone);

/// frames frames of two channels, interleaved.
std::vector<double> Stereo(int frames, const Tone& left, const Tone& right);

/// Writes interleaved samples through libsndfile; format is an SF_FORMAT_* major | subtype.
/// Throws std::runtime_error when libsndfile refuses.
void WriteSound(const std::string& path, const std::vector<double>& interleaved, int channels,
                int samplerate, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16);

/// An MPEG layer 3 stream of 0.3 s of two tones at 44100 Hz as libsndfile's encoder writes it,
/// made in a scratch file at path.
std::string Mp3Stream(const std::string& path);

/// Writes bytes as they are: for headers that libsndfile would never write.
void WriteBytes(const std::string& path, std::string_view bytes);

/// The whole content of a file; empty when it cannot be read.
std::string ReadText(const std::string& path);

}  // namespace fixture
