// The pictures of the commands: each measures one file and gives back the drawing of its
// result, which the picture output paints and writes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPainter>

#include "measure/command_line.h"
#include "measurement/failure.h"
#include "measurement/welch.h"
#include "render/picture_file.h"

namespace measure {

/// A measured picture: its page and what paints it.
struct Drawing {
    render::PictureFrame Frame;
    std::function<void(QPainter&)> Paint;
};

/// The drawing of data on a page of line's size, painted by paint(painter, data, width, height).
template <class Data, class Paint>
Drawing DrawingOf(const CommandLine& line, const std::string& file, const char* description,
                  std::shared_ptr<const Data> data, Paint paint) {
    const int width = line.Width, height = line.Height;
    return {{width, height, file, description}, [data, width, height, paint](QPainter& painter) {
                paint(painter, *data, width, height);
            }};
}

/// average: both channels' levels over frequency.
bool AveragePicture(const CommandLine& line, const measurement::WelchSettings& settings,
                    Drawing& drawing, measurement::Failure& failure);

/// response: magnitude, phase and coherence on one frequency axis, the delay in the heading.
bool ResponsePicture(const CommandLine& line, const measurement::WelchSettings& settings,
                     Drawing& drawing, measurement::Failure& failure);

/// bands: a bar per band and channel, the bands named on the axis.
bool BandsPicture(const CommandLine& line, const measurement::WelchSettings& settings,
                  Drawing& drawing, measurement::Failure& failure);

/// spectrogram: each channel's levels over time and frequency as a heat map with a colour bar.
bool SpectrogramPicture(const CommandLine& line, const measurement::WelchSettings& settings,
                        Drawing& drawing, measurement::Failure& failure);

}  // namespace measure
