// The analysis settings of a recording as the view takes them: those of the next one opened,
// and those each recording layer was made with.
#pragma once

#include <cstdint>

#include "report/window_function.h"

namespace view {

/// Which pair of signals a recording's two channels are analysed as.
enum class ChannelPair {
    /// The recording's channels as they are.
    LeftRight,
    /// M = (L + R) / 2 as channel 1 and S = (L - R) / 2 as channel 2.
    MidSide,
};

/// What the user chose for a recording.
struct RecordingOptions {
    int32_t FFTsize = 65536;
    /// Hann: without a window a tone between bins leaks far beyond its neighbours.
    WindowKind Window = WindowKind::Hanning;
    /// Where the block starts, in seconds from the beginning.
    double StartSeconds = 0;
    ChannelPair Channels = ChannelPair::LeftRight;

    bool operator==(const RecordingOptions&) const = default;
};

}  // namespace view
