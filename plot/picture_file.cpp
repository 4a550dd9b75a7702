#include "plot/picture_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "base/file_replacement.h"
#include "plot/file_extension.h"

namespace plot {

namespace {

[[noreturn]] void Throw(int error) { throw std::runtime_error(std::strerror(error)); }

/// The bytes of the picture of report in format. Drawn and encoded in memory, where writes cannot
/// fail: the PNG encoder's library would report a failed write on standard error itself, a
/// second line beside the program's.
QByteArray Encode(const Report& report, const PlotOptions& options, PictureFormat format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    if (format == PictureFormat::Png) {
        QImage image(options.Width, options.Height, QImage::Format_RGB32);
        if (image.isNull()) Throw(ENOMEM);
        QPainter painter(&image);
        DrawReport(painter, report, options);
        painter.end();
        drawn = image.save(&buffer, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(options.Width, options.Height));
        svg.setViewBox(QRect(0, 0, options.Width, options.Height));
        svg.setTitle(QString::fromStdString(options.Name));
        svg.setDescription(QStringLiteral("The spectra of a wavspec report"));
        QPainter painter(&svg);
        DrawReport(painter, report, options);
        drawn = painter.end();
    }
    if (!drawn) Throw(ENOMEM);
    return buffer.buffer();
}

}  // namespace

std::optional<PictureFormat> FormatOf(const std::string& path) {
    if (HasExtension(path, ".png")) return PictureFormat::Png;
    if (HasExtension(path, ".svg")) return PictureFormat::Svg;
    return std::nullopt;
}

PictureFile::PictureFile(std::string target) : target_(std::move(target)) {}

void PictureFile::Commit(const Report& report, const PlotOptions& options, PictureFormat format) {
    const QByteArray bytes = Encode(report, options, format);
    Commit(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void PictureFile::Commit(std::string_view bytes) {
    base::FileReplacement replacement;
    if (!replacement.Open(target_, "wavspec-plot") || !replacement.Write(bytes) ||
        !replacement.Commit()) {
        Throw(errno);
    }
}

}  // namespace plot
