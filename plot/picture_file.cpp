#include "plot/picture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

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

bool EndsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    if (text.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = text[text.size() - tail.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != tail[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<PictureFormat> FormatOf(const std::string& path) {
    if (EndsWith(path, ".png")) return PictureFormat::Png;
    if (EndsWith(path, ".svg")) return PictureFormat::Svg;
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
    QFile file;
    if (!file.open(fd_, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    fd_ = -1;  // the QFile closes it now
    bool drawn = false;
    if (format == PictureFormat::Png) {
        QImage image(options.Width, options.Height, QImage::Format_RGB32);
        if (image.isNull()) throw std::bad_alloc();
        QPainter painter(&image);
        DrawReport(painter, report, options);
        painter.end();
        drawn = image.save(&file, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(QSize(options.Width, options.Height));
        svg.setViewBox(QRect(0, 0, options.Width, options.Height));
        svg.setTitle(QString::fromStdString(options.Name));
        svg.setDescription(QStringLiteral("The spectra of a wavspec report"));
        QPainter painter(&svg);
        DrawReport(painter, report, options);
        drawn = painter.end();
    }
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

}  // namespace plot
