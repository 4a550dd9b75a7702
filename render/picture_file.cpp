#include "render/picture_file.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "base/file_replacement.h"
#include "render/file_extension.h"

namespace render {

namespace {

[[noreturn]] void Throw(int error) { throw std::runtime_error(std::strerror(error)); }

/// The bytes of the picture that draw paints, in format. Drawn and encoded in memory, where
/// writes cannot fail: the PNG encoder's library would report a failed write on standard error
/// itself, a second line beside the program's. Throws std::bad_alloc when the image or its
/// encoding cannot be had, which in memory means memory is short.
QByteArray Encode(const std::function<void(QPainter&)>& draw, const PictureFrame& frame,
                  PictureFormat format) {
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly)) throw std::bad_alloc();
    bool drawn = false;
    if (format == PictureFormat::Png) {
        QImage image(frame.Width, frame.Height, QImage::Format_RGB32);
        if (image.isNull()) throw std::bad_alloc();
        QPainter painter(&image);
        draw(painter);
        painter.end();
        drawn = image.save(&buffer, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(frame.Width, frame.Height));
        svg.setViewBox(QRect(0, 0, frame.Width, frame.Height));
        svg.setTitle(QString::fromStdString(frame.Title));
        svg.setDescription(QString::fromStdString(frame.Description));
        QPainter painter(&svg);
        draw(painter);
        drawn = painter.end();
    }
    if (!drawn) throw std::bad_alloc();
    return buffer.buffer();
}

/// The frame of a picture of reports.
PictureFrame FrameOf(const PlotOptions& options) {
    return {options.Width, options.Height, options.Name, "The spectra of a wavspec report"};
}

}  // namespace

std::optional<PictureFormat> FormatOf(const std::string& path) {
    if (HasExtension(path, ".png")) return PictureFormat::Png;
    if (HasExtension(path, ".svg")) return PictureFormat::Svg;
    return std::nullopt;
}

PictureFile::PictureFile(std::string target, std::string program)
    : target_(std::move(target)), program_(std::move(program)) {}

void PictureFile::Commit(const report::Report& report, const PlotOptions& options,
                         PictureFormat format) {
    CommitDrawing([&](QPainter& painter) { DrawReport(painter, report, options); },
                  FrameOf(options), format);
}

void PictureFile::Commit(const std::vector<LabelledReport>& reports, const PlotOptions& options,
                         PictureFormat format) {
    CommitDrawing([&](QPainter& painter) { DrawReports(painter, reports, options); },
                  FrameOf(options), format);
}

void PictureFile::CommitDrawing(const std::function<void(QPainter&)>& draw,
                                const PictureFrame& frame, PictureFormat format) {
    const QByteArray bytes = Encode(draw, frame, format);
    Commit(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void PictureFile::Commit(std::string_view bytes) {
    base::FileReplacement replacement;
    if (!replacement.Open(target_, program_) || !replacement.Write(bytes) ||
        !replacement.Commit()) {
        Throw(errno);
    }
}

}  // namespace render
