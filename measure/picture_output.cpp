#include "measure/picture_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <QGuiApplication>

#include "measure/average_command.h"
#include "measure/commands.h"
#include "measure/picture_drawing.h"
#include "measure/settings_text.h"
#include "measurement/average.h"
#include "measurement/bands.h"
#include "measurement/levels.h"
#include "measurement/response.h"
#include "measurement/spectrogram.h"

namespace measure {

struct PictureSession::Toolkit {
    std::unique_ptr<QGuiApplication> Application;
};

namespace {

/// The toolkit's notes (such as a missing runtime folder) would be lines on standard error
/// beside the program's one; only its errors get through.
void ToolkitMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "wavspec-measure: %s\n", message.toLocal8Bit().constData());
    }
}

}  // namespace

PictureSession::PictureSession(int& argc, char** argv) : toolkit_(std::make_unique<Toolkit>()) {
    qInstallMessageHandler(ToolkitMessages);
    // No display is needed: pictures are drawn offscreen unless a platform is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkit_->Application = std::make_unique<QGuiApplication>(argc, argv);
}

PictureSession::~PictureSession() = default;

namespace {

Frame FrameOf(const CommandLine& line, Format format, const SettingsText& about) {
    Frame frame;
    frame.Title = about.File;
    std::string lines;
    AppendSettingsLines(lines, about);
    std::istringstream stream(lines);
    std::string note;
    std::getline(stream, note);  // the file's name, which is the title
    while (std::getline(stream, note)) frame.Notes.push_back(note.substr(2));
    frame.Svg = format == Format::Svg;
    frame.LogFrequency = line.Run == Command::Spectrogram ? line.LogFrequency : true;
    frame.Width = line.Run == Command::Spectrogram ? line.Width + 320 : 1600;
    frame.Height = line.Run == Command::Spectrogram ? 2 * line.Height + 210 : 1000;
    double nyquist = about.Facts->Recording.Rate / 2.0;
    frame.LowHz = std::max(20.0, about.Facts->BinWidth);
    frame.HighHz = nyquist;
    return frame;
}

std::string ChannelName(int c, const CommandLine& line) {
    return "channel " + std::to_string(c == 0 ? line.Channels.First : line.Channels.Second);
}

bool AveragePicture(const CommandLine& line, const measurement::WelchSettings& settings,
                    Format format, std::string& bytes, measurement::Failure& failure) {
    measurement::AverageResult result;
    if (!measurement::MeasureAverage(settings, line.Scaling, line.Smooth, result, failure))
        return false;
    const bool density = line.Scaling == measurement::Scale::Density;
    std::vector<std::vector<double>> levels(result.Power.size());
    Panel panel;
    panel.Unit = measurement::LevelUnit(line.Calibrated, density);
    for (std::size_t c = 0; c < result.Power.size(); ++c) {
        for (double power : result.Power[c])
            levels[c].push_back(measurement::LevelDb(power, line.Calibration[c]));
        panel.Curves.push_back({ChannelName(static_cast<int>(c), line), &result.Frequency,
                                &levels[c], static_cast<int>(c)});
    }
    SettingsText about{settings.Path, &result.Facts, density ? "density" : "spectrum", panel.Unit};
    bytes = DrawPanels(FrameOf(line, format, about), {panel});
    return true;
}

bool ResponsePicture(const CommandLine& line, const measurement::WelchSettings& settings,
                     Format format, std::string& bytes, measurement::Failure& failure) {
    measurement::ResponseResult result;
    if (!measurement::MeasureResponse(settings, ResponseSettingsOf(line), result, failure)) {
        return false;
    }
    std::string h = line.H2 ? "H2" : "H1";
    Panel magnitude{
        "magnitude (dB)", {{"|" + h + "|", &result.Frequency, &result.MagnitudeDb, 0}}, {}, 0, 0};
    Panel phase{
        "phase (degrees)", {{"phase", &result.Frequency, &result.PhaseDeg, 1}}, {}, -180, 180};
    Panel coherence{
        "coherence", {{"coherence", &result.Frequency, &result.Coherence, 2}}, {}, 0, 1.05};
    SettingsText about{settings.Path, &result.Facts, h, "dB"};
    Frame frame = FrameOf(line, format, about);
    std::ostringstream delay;
    delay << "delay " << result.DelaySamples << " samples (" << result.DelayMs << " ms)"
          << (result.Inverted ? ", inverted" : "");
    frame.Notes.push_back(delay.str());
    bytes = DrawPanels(frame, {magnitude, phase, coherence});
    return true;
}

bool BandsPicture(const CommandLine& line, const measurement::WelchSettings& settings,
                  Format format, std::string& bytes, measurement::Failure& failure) {
    measurement::BandResult result;
    if (!measurement::MeasureBands(settings, BandSettingsOf(line), result, failure)) return false;
    Panel panel;
    panel.Unit = measurement::LevelUnit(line.Calibrated, false) + " (" +
                 std::string(measurement::WeightingName(line.Weighting)) + ")";
    for (std::size_t c = 0; c < result.Power.size(); ++c) {
        std::vector<Bar> bars;
        for (std::size_t b = 0; b < result.Bands.size(); ++b) {
            bars.push_back({result.Bands[b].LowerHz, result.Bands[b].UpperHz,
                            measurement::LevelDb(result.Power[c][b], line.Calibration[c])});
        }
        panel.Bars.push_back(std::move(bars));
    }
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const auto& bars : panel.Bars) {
        for (const auto& bar : bars) {
            if (std::isfinite(bar.Level))
                low = std::min(low, bar.Level), high = std::max(high, bar.Level);
        }
    }
    // Bars stand on a floor below the weakest band.
    panel.Low = std::isfinite(low) ? std::floor((low - 10) / 10) * 10 : -100;
    panel.High = std::isfinite(high) ? std::ceil((high + 5) / 10) * 10 : 0;
    SettingsText about{settings.Path,
                       &result.Facts,
                       "density",
                       panel.Unit,
                       result.BandLow,
                       result.BandHigh,
                       std::string(measurement::WeightingName(line.Weighting))};
    Frame frame = FrameOf(line, format, about);
    frame.LowHz = result.Bands.front().LowerHz;
    frame.HighHz = result.Bands.back().UpperHz;
    bytes = DrawPanels(frame, {panel});
    return true;
}

bool SpectrogramPicture(const CommandLine& line, const measurement::WelchSettings& settings,
                        Format format, std::string& bytes, measurement::Failure& failure) {
    measurement::SpectrogramResult result;
    if (!measurement::MeasureSpectrogram(settings, SpectrogramSettingsOf(line), result, failure)) {
        return false;
    }
    // The powers become levels in place: the grid is the largest thing the run holds.
    std::vector<std::vector<double>>& levels = result.Power;
    double high = -std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < levels.size(); ++c) {
        for (double& value : levels[c]) {
            value = measurement::LevelDb(value, line.Calibration[c]);
            if (std::isfinite(value)) high = std::max(high, value);
        }
    }
    // The scale spans 120 dB below the loudest pixel, rounded to 10 dB.
    high = std::isfinite(high) ? std::ceil(high / 10) * 10 : 0;
    std::vector<Heat> channels;
    for (std::size_t c = 0; c < levels.size(); ++c) {
        channels.push_back({ChannelName(static_cast<int>(c), line), &levels[c]});
    }
    std::string unit = measurement::LevelUnit(line.Calibrated, false);
    SettingsText about{settings.Path, &result.Facts, "spectrum", unit};
    Frame frame = FrameOf(line, format, about);
    bytes = DrawSpectrogram(frame, channels, result.Columns, result.Rows, result.TimeS,
                            result.RowEdgeHz, high - 120, high, unit);
    return true;
}

}  // namespace

bool DrawPicture(const CommandLine& line, const std::string& file, Format format,
                 const measurement::Progress& report, std::string& bytes,
                 measurement::Failure& failure) {
    auto settings = WelchSettingsOf(line, file, report);
    bool drawn = false;
    switch (line.Run) {
        case Command::Average:
            drawn = AveragePicture(line, settings, format, bytes, failure);
            break;
        case Command::Response:
            drawn = ResponsePicture(line, settings, format, bytes, failure);
            break;
        case Command::Bands:
            drawn = BandsPicture(line, settings, format, bytes, failure);
            break;
        case Command::Spectrogram:
            drawn = SpectrogramPicture(line, settings, format, bytes, failure);
            break;
        case Command::Distortion:
            failure = {measurement::FailureKind::Settings,
                       "distortion is a table: write .csv, .json or a table"};
            return false;
    }
    return drawn;
}

}  // namespace measure
