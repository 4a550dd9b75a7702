// The part of a recording that a measurement reads, and a reader that streams its frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sndfile.h>

#include <quorel/owners.h>

#include "measurement/failure.h"

namespace measurement {

/// The analysed part of a file: from StartSeconds, DurationSeconds long (negative: to the end).
/// Both are turned into frames by rounding to the nearest frame, halves away from zero.
struct Part {
    double StartSeconds = 0;
    double DurationSeconds = -1;
};

/// Which two channels are measured, counted from 1. The signal library reads the first two of a
/// file, in either order; other channels of a file with more are read through libsndfile.
struct ChannelPair {
    int First = 1;
    int Second = 2;
};

/// What a measurement learns of the file before it reads it.
struct RecordingFacts {
    uint32_t Rate = 0;
    uint32_t FileChannels = 0;
    int64_t FileFrames = 0;
    int64_t FirstFrame = 0;
    int64_t Frames = 0;
    /// Channels measured: 1 for a mono file, else 2.
    int Channels = 0;
};

/// Opens path, checks the part and the channels against it and fills facts.
bool InspectRecording(const std::string& path, const Part& part, const ChannelPair& channels,
                      RecordingFacts& facts, Failure& failure);

/// Streams the two measured channels of a file from any frame on, with zero frames before the
/// file's first frame and after its last, so that a channel shifted against the other reads on.
class FrameReader {
  public:
    /// Opens path to read channels (checked by InspectRecording) as channel 1 and 2.
    bool Open(const std::string& path, const ChannelPair& channels, Failure& failure);
    /// Moves to frame (negative: that many zero frames before the file), by decoding from the
    /// current frame; only forward.
    bool SkipTo(int64_t frame, Failure& failure);
    /// Fills count frames of a and b from the current frame on.
    bool Read(double* a, double* b, int count, Failure& failure);

  private:
    /// Reads count frames of the chosen channels through libsndfile.
    bool ReadOther(double* a, double* b, int count, int& got, Failure& failure);

    struct SoundCloser {
        void operator()(SNDFILE* file) const { sf_close(file); }
    };

    quorel::Wav wav_;
    std::unique_ptr<SNDFILE, SoundCloser> sound_;
    int fileChannels_ = 0;
    ChannelPair channels_;
    std::vector<double> interleaved_;
    bool swap_ = false;
    bool ended_ = false;
    int64_t position_ = 0;
};

}  // namespace measurement
