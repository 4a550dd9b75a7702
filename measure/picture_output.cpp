#include "measure/picture_output.h"

#include <cstdio>
#include <stdexcept>

#include <QGuiApplication>

#include "measure/commands.h"
#include "measure/measure_pictures.h"

namespace measure {

namespace {

/// Qt's own notes (such as a missing runtime folder) would be lines on standard error beside the
/// program's one; only its errors get through.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "wavspec-measure: %s\n", message.toLocal8Bit().constData());
    }
}

bool Measure(const CommandLine& line, const measurement::WelchSettings& settings, Drawing& drawing,
             measurement::Failure& failure) {
    switch (line.Run) {
        case Command::Average:
            return AveragePicture(line, settings, drawing, failure);
        case Command::Response:
            return ResponsePicture(line, settings, drawing, failure);
        case Command::Bands:
            return BandsPicture(line, settings, drawing, failure);
        case Command::Spectrogram:
            return SpectrogramPicture(line, settings, drawing, failure);
        case Command::Distortion:
            break;
    }
    failure = {measurement::FailureKind::Settings,
               "distortion draws no picture; write .csv, .json or a table"};
    return false;
}

}  // namespace

DrawingToolkit::DrawingToolkit() {
    // No display is needed: the pictures are drawn offscreen unless a platform is chosen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QtMessages);
    application_ = std::make_unique<QGuiApplication>(argumentCount_, arguments_);
}

DrawingToolkit::~DrawingToolkit() = default;

bool DrawsPictures(Command command, std::string& reason) {
    if (command != Command::Distortion) return true;
    reason = "distortion draws no picture (.csv, .json, - or a table)";
    return false;
}

PictureOutcome DrawPicture(const CommandLine& line, const std::string& file, Format format,
                           const std::string& path, const measurement::Progress& report,
                           std::mutex& writing, measurement::Failure& failure) {
    Drawing drawing;
    if (!Measure(line, WelchSettingsOf(line, file, report), drawing, failure)) {
        return PictureOutcome::NotMeasured;
    }
    try {
        std::lock_guard<std::mutex> lock(writing);
        render::PictureFile(path, "wavspec-measure")
            .CommitDrawing(
                drawing.Paint, drawing.Frame,
                format == Format::Svg ? render::PictureFormat::Svg : render::PictureFormat::Png);
    } catch (const std::runtime_error& error) {
        failure.Reason = "cannot write " + path + ": " + error.what();
        return PictureOutcome::NotWritten;
    }
    return PictureOutcome::Drawn;
}

}  // namespace measure
