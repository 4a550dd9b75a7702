#include "measurement/recording.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace measurement {
namespace {

int64_t RoundedFrames(double seconds, uint32_t rate) {
    return static_cast<int64_t>(std::round(seconds * rate));
}

bool Fail(Failure& failure, FailureKind kind, std::string reason) {
    failure = {kind, std::move(reason)};
    return false;
}

bool ReadFailure(Failure& failure) {
    if (errno == ENOMEM) return Fail(failure, FailureKind::Memory, "not enough memory");
    return Fail(failure, FailureKind::Unreadable, "cannot read the recording");
}

}  // namespace

bool InspectRecording(const std::string& path, const Part& part, const ChannelPair& channels,
                      RecordingFacts& facts, Failure& failure) {
    // The signal library says only that it could not open the file; the system says why.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return Fail(failure, FailureKind::Unreadable, "no such file");
        return Fail(failure, FailureKind::Unreadable,
                    std::string("cannot be read: ") + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return Fail(failure, FailureKind::Unreadable, "a folder, not a recording");
    }
    WavInfo info{};
    errno = 0;
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    if (!wav) {
        if (errno == ENOMEM) return Fail(failure, FailureKind::Memory, "not enough memory");
        return Fail(failure, FailureKind::Unreadable, "not a recording that can be read");
    }
    facts.Rate = info.Samplerate;
    facts.FileChannels = info.Channels;
    facts.FileFrames = info.Samples;
    facts.Channels = info.Channels == 1 ? 1 : 2;
    const bool natural = channels.First == 1 && channels.Second == 2;
    const int highest = std::max(channels.First, channels.Second);
    if (!natural && highest > static_cast<int>(info.Channels)) {
        return Fail(failure, FailureKind::Unsuitable,
                    "the file has " + std::to_string(info.Channels) +
                        (info.Channels == 1 ? " channel, no channel " : " channels, no channel ") +
                        std::to_string(highest));
    }
    if (!std::isfinite(part.StartSeconds) || part.StartSeconds < 0) {
        return Fail(failure, FailureKind::Settings, "the start must be 0 or more seconds");
    }
    facts.FirstFrame = RoundedFrames(part.StartSeconds, facts.Rate);
    if (facts.FirstFrame >= facts.FileFrames) {
        return Fail(failure, FailureKind::Unsuitable, "the start lies past the end of the file");
    }
    int64_t rest = facts.FileFrames - facts.FirstFrame;
    facts.Frames = rest;
    if (part.DurationSeconds >= 0) {
        int64_t frames = RoundedFrames(part.DurationSeconds, facts.Rate);
        if (frames > rest) {
            return Fail(failure, FailureKind::Unsuitable,
                        "the duration runs past the end of the file");
        }
        facts.Frames = frames;
    }
    return true;
}

bool FrameReader::Open(const std::string& path, const ChannelPair& channels, Failure& failure) {
    channels_ = channels;
    swap_ = channels.First == 2 && channels.Second == 1;
    if ((channels.First == 1 && channels.Second == 2) || swap_) {
        WavInfo info{};
        errno = 0;
        wav_.reset(WavOpen(path.c_str(), &info));
        return wav_ || ReadFailure(failure);
    }
    // The signal library reads the first two channels only; InspectRecording has let the file
    // through the library's own checks of its format first.
    SF_INFO info{};
    sound_.reset(sf_open(path.c_str(), SFM_READ, &info));
    if (!sound_) return ReadFailure(failure);
    fileChannels_ = info.channels;
    return true;
}

bool FrameReader::ReadOther(double* a, double* b, int count, int& got, Failure& failure) {
    interleaved_.resize(static_cast<std::size_t>(count) * fileChannels_);
    sf_count_t frames = sf_readf_double(sound_.get(), interleaved_.data(), count);
    if (frames < 0 || sf_error(sound_.get()) != SF_ERR_NO_ERROR) return ReadFailure(failure);
    got = static_cast<int>(frames);
    for (int j = 0; j < got; ++j) {
        a[j] = interleaved_[static_cast<std::size_t>(j) * fileChannels_ + channels_.First - 1];
        b[j] = interleaved_[static_cast<std::size_t>(j) * fileChannels_ + channels_.Second - 1];
    }
    return true;
}

bool FrameReader::SkipTo(int64_t frame, Failure& failure) {
    constexpr int Chunk = 4096;
    std::vector<double> scratch(2 * Chunk);
    while (position_ < frame && position_ >= 0 && !ended_) {
        int count = static_cast<int>(std::min<int64_t>(Chunk, frame - position_));
        int got = 0;
        if (sound_) {
            if (!ReadOther(scratch.data(), scratch.data() + Chunk, count, got, failure)) {
                return false;
            }
        } else {
            got = WavReadReal(wav_.get(), scratch.data(), scratch.data() + Chunk, count, 1);
            if (got < 0) return ReadFailure(failure);
        }
        if (got < count) ended_ = true;
        position_ += got;
    }
    // A negative frame leaves the zeros before the file for Read.
    if (frame < 0) position_ = frame;
    return true;
}

bool FrameReader::Read(double* a, double* b, int count, Failure& failure) {
    if (swap_) std::swap(a, b);
    int done = 0;
    if (position_ < 0) {
        done = static_cast<int>(std::min<int64_t>(count, -position_));
        std::fill(a, a + done, 0.0);
        std::fill(b, b + done, 0.0);
        position_ += done;
    }
    if (done < count && !ended_) {
        int got = 0;
        if (sound_) {
            if (!ReadOther(a + done, b + done, count - done, got, failure)) return false;
        } else {
            got = WavReadReal(wav_.get(), a + done, b + done, count - done, 1);
            if (got < 0) return ReadFailure(failure);
        }
        if (got < count - done) ended_ = true;
        done += got;
        position_ += got;
    }
    std::fill(a + done, a + count, 0.0);
    std::fill(b + done, b + count, 0.0);
    return true;
}

}  // namespace measurement
