#include "plot/picture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "plot/file_extension.h"

namespace plot {

namespace {

/// The mode that creating path afresh would leave: that of an earlier regular file, else the
/// default mode under the process's umask.
mode_t ModeFor(const std::string& path) {
    struct stat earlier {};
    if (::stat(path.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
        return earlier.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

[[noreturn]] void Throw(int error) { throw std::runtime_error(std::strerror(error)); }

}  // namespace

std::optional<PictureFormat> FormatOf(const std::string& path) {
    if (HasExtension(path, ".png")) return PictureFormat::Png;
    if (HasExtension(path, ".svg")) return PictureFormat::Svg;
    return std::nullopt;
}

PictureFile::PictureFile(std::string target) : target_(std::move(target)) {
    // In the target's folder, so that the rename cannot cross file systems.
    const std::size_t slash = target_.rfind('/');
    temporary_ = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) +
                 ".wavspec-plot-XXXXXX";
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) Throw(errno);
    if (::fchmod(fd_, ModeFor(target_)) != 0) {
        // The destructor does not run for a constructor that throws.
        const int error = errno;
        ::close(fd_);
        ::unlink(temporary_.c_str());
        Throw(error);
    }
}

PictureFile::~PictureFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void PictureFile::Commit(const Report& report, const PlotOptions& options, PictureFormat format) {
    if (format == PictureFormat::Png) {
        // Encoded in memory, where writes cannot fail: the encoder's library reports a failed
        // write on standard error itself, a second line beside the program's.
        QImage image(options.Width, options.Height, QImage::Format_RGB32);
        if (image.isNull()) Throw(ENOMEM);
        QPainter painter(&image);
        DrawReport(painter, report, options);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) Throw(ENOMEM);
        Commit(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return;
    }
    QFile file;
    if (!file.open(fd_, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    fd_ = -1;  // the QFile closes it now
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(QSize(options.Width, options.Height));
    svg.setViewBox(QRect(0, 0, options.Width, options.Height));
    svg.setTitle(QString::fromStdString(options.Name));
    svg.setDescription(QStringLiteral("The spectra of a wavspec report"));
    QPainter painter(&svg);
    DrawReport(painter, report, options);
    const bool drawn = painter.end();
    // Writes that failed (a full disk, say) show as the file's error.
    file.flush();
    file.close();
    if (file.error() != QFileDevice::NoError) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    if (!drawn) Throw(EIO);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Throw(errno);
    temporary_.clear();
}

void PictureFile::Commit(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) Throw(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Throw(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Throw(errno);
    temporary_.clear();
}

}  // namespace plot
