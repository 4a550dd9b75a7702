// Drawing of the measurements' pictures with Qt Gui: panels of curves or bars over frequency,
// and a spectrogram's image with its colour bar, written as PNG or SVG. Kept apart so that the
// drawing floor that the picture programs share can take its place behind the same calls.
#pragma once

#include <string>
#include <vector>

namespace measure {

/// One curve of a panel: X in Hz, Y in the panel's unit; NaN leaves a gap.
struct Curve {
    std::string Name;
    const std::vector<double>* X = nullptr;
    const std::vector<double>* Y = nullptr;
    int Colour = 0;
};

/// One band bar: from Lower to Upper Hz at Level.
struct Bar {
    double Lower = 0;
    double Upper = 0;
    double Level = 0;
};

/// A panel over a shared frequency axis.
struct Panel {
    std::string Unit;
    std::vector<Curve> Curves;
    /// Bars of each channel, drawn side by side in each band.
    std::vector<std::vector<Bar>> Bars;
    /// A fixed level range; Low >= High: from the data.
    double Low = 0;
    double High = 0;
};

/// What every picture shows around its data.
struct Frame {
    std::string Title;
    std::vector<std::string> Notes;
    int Width = 1600;
    int Height = 1000;
    bool LogFrequency = true;
    double LowHz = 20;
    double HighHz = 20000;
    bool Svg = false;
};

/// The picture's bytes of panels stacked over one frequency axis.
std::string DrawPanels(const Frame& frame, const std::vector<Panel>& panels);

/// One channel's spectrogram: Levels[column * Rows + row] in dB over TimeS and the row edges.
struct Heat {
    std::string Name;
    const std::vector<double>* Levels = nullptr;
};

/// The picture's bytes of one image per channel, time across, frequency up, with a colour bar
/// of Low .. High dB.
std::string DrawSpectrogram(const Frame& frame, const std::vector<Heat>& channels, int columns,
                            int rows, const std::vector<double>& timeS,
                            const std::vector<double>& rowEdgeHz, double low, double high,
                            const std::string& unit);

}  // namespace measure
