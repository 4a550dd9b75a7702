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
    bool natural = channels.First == 1 && channels.Second == 2;
    bool swapped = channels.First == 2 && channels.Second == 1;
    if (!natural && !swapped) {
        return Fail(failure, FailureKind::Settings, "only channels 1,2 or 2,1 can be measured");
    }
    facts.Channels = info.Channels == 1 ? 1 : 2;
    if (swapped && facts.Channels == 1) {
        return Fail(failure, FailureKind::Unsuitable, "a mono file has no channel 2");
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

bool FrameReader::Open(const std::string& path, bool swap, Failure& failure) {
    WavInfo info{};
    errno = 0;
    wav_.reset(WavOpen(path.c_str(), &info));
    if (!wav_) return ReadFailure(failure);
    swap_ = swap;
    return true;
}

bool FrameReader::SkipTo(int64_t frame, Failure& failure) {
    constexpr int Chunk = 4096;
    std::vector<double> scratch(2 * Chunk);
    while (position_ < frame && position_ >= 0 && !ended_) {
        int count = static_cast<int>(std::min<int64_t>(Chunk, frame - position_));
        int32_t got = WavReadReal(wav_.get(), scratch.data(), scratch.data() + Chunk, count, 1);
        if (got < 0) return ReadFailure(failure);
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
        int32_t got = WavReadReal(wav_.get(), a + done, b + done, count - done, 1);
        if (got < 0) return ReadFailure(failure);
        if (got < count - done) ended_ = true;
        done += got;
        position_ += got;
    }
    std::fill(a + done, a + count, 0.0);
    std::fill(b + done, b + count, 0.0);
    return true;
}

}  // namespace measurement
