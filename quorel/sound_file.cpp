#include "quorel/sound_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "base/headroom.h"
#include "base/regular_file.h"
#include "base/unique_fd.h"

#include "quorel/sound_format.h"

namespace quorel {

namespace {

// Interleaved samples held at once while reading: bounds the memory of any read, however
// large its count.
constexpr std::size_t ScratchSamples = 8192;

// More than the reader and any of its decoders take to open a file or to read on: a failure
// with less than this free was a shortage of memory.
constexpr std::size_t OpenHeadroom = std::size_t{8} << 20;

// Fixed notation with three decimals, with a point whatever the process' locale says.
std::string Fixed3(double value) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    if (error != std::errc()) return "?";
    return std::string(text, end);
}

std::string Describe(const char* path, const SF_INFO& info) {
    const uint32_t bits = BitsPerSample(info.format);
    std::string text;
    text += "File: ";
    text += path;
    text += "\nContainer: " + ContainerName(info.format);
    text += "\nFormat: " + EncodingName(info.format);
    text += "\nChannels: " + std::to_string(info.channels);
    text += "\nSample rate: " + std::to_string(info.samplerate) + " Hz";
    if (bits > 0) {
        const int64_t blockAlign = int64_t{info.channels} * ((bits + 7) / 8);
        text += "\nBits per sample: " + std::to_string(bits);
        text += "\nBlock align: " + std::to_string(blockAlign) + " bytes";
        text += "\nByte rate: " + std::to_string(blockAlign * info.samplerate) + " bytes/s";
    } else {
        text += "\nBits per sample: not fixed (compressed)";
        text += "\nBlock align: not fixed (compressed)";
        text += "\nByte rate: not fixed (compressed)";
    }
    text += "\nFrames: " + std::to_string(info.frames);
    text += "\nDuration: " + Fixed3(static_cast<double>(info.frames) / info.samplerate) + " s";
    return text;
}

}  // namespace

std::unique_ptr<SoundFile> SoundFile::Open(const char* path) {
    base::UniqueFd fd = base::OpenRegularFile(path);
    if (!fd) {
        if (errno == ENOMEM) throw std::bad_alloc();
        return nullptr;
    }
    // Containers outside the list never reach a parser: the reader's exotic ones are where its
    // faults are, and the MPEG decoder writes on standard error.
    if (!AcceptedFile(fd.get())) return nullptr;

    // Taken before the reader is, so that a read never allocates.
    std::vector<double> scratch(ScratchSamples);
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
    if (!file) {
        // The reader says no more than that it failed: with memory this short, a shortage.
        if (!base::HasHeadroom(OpenHeadroom)) throw std::bad_alloc();
        return nullptr;
    }
    if (!AcceptedContainer(info.format) || info.channels < 1 || info.samplerate < 1 ||
        info.frames < 0) {
        return nullptr;
    }
    // Float samples are delivered as stored, beyond full scale too.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_FALSE);
    sf_command(file.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_FALSE);

    std::string description = Describe(path, info);
    return std::unique_ptr<SoundFile>(new SoundFile(std::move(fd), std::move(file), info,
                                                    std::move(description), std::move(scratch)));
}

SoundFile::SoundFile(base::UniqueFd fd, std::unique_ptr<SNDFILE, SndfileCloser> file,
                     const SF_INFO& info, std::string description, std::vector<double> scratch)
    : fd_(std::move(fd)),
      file_(std::move(file)),
      info_(info),
      description_(std::move(description)),
      scratch_(std::move(scratch)) {}

int32_t SoundFile::Read(double* ch1, double* ch2, int32_t count, bool normalize) {
    std::lock_guard lock(readMutex_);
    sf_command(file_.get(), SFC_SET_NORM_DOUBLE, nullptr, normalize ? SF_TRUE : SF_FALSE);

    const auto channels = static_cast<std::size_t>(info_.channels);
    // More channels than the scratch holds frames of are read one frame at a time.
    const std::size_t chunkFrames = std::max<std::size_t>(1, ScratchSamples / channels);
    if (scratch_.size() < chunkFrames * channels) scratch_.resize(chunkFrames * channels);
    std::vector<double>& scratch = scratch_;

    int32_t delivered = 0;
    while (delivered < count) {
        const auto wanted = std::min<sf_count_t>(chunkFrames, count - delivered);
        const sf_count_t got = sf_readf_double(file_.get(), scratch.data(), wanted);
        if (got <= 0) {
            // A decoder that failed for want of memory reads as the end of the file.
            if (sf_error(file_.get()) != SF_ERR_NO_ERROR && !base::HasHeadroom(OpenHeadroom)) {
                throw std::bad_alloc();
            }
            break;
        }
        for (sf_count_t frame = 0; frame < got; ++frame) {
            const double* samples = scratch.data() + static_cast<std::size_t>(frame) * channels;
            ch1[delivered + frame] = samples[0];
            ch2[delivered + frame] = channels > 1 ? samples[1] : samples[0];
        }
        delivered += static_cast<int32_t>(got);
        if (got < wanted) break;
    }
    return delivered;
}

}  // namespace quorel
