#include "window/file_types.h"

#include <QMutexLocker>

namespace {

/// Files whose types are remembered at most: far more than a folder the dialog shows holds.
constexpr qsizetype MostKnown = 8192;

}  // namespace

QString FileTypes::type(const QFileInfo& info) const {
    // Folders, links and drives are named without reading anything.
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QString path = info.absoluteFilePath();
    const qint64 size = info.size();
    const QDateTime changed = info.lastModified();
    // A file replaced by another of the same size and time of change has a new status time.
    const QDateTime metadataChanged = info.metadataChangeTime();
    {
        const QMutexLocker locker(&lock_);
        const auto found = known_.constFind(path);
        if (found != known_.cend() && found->Size == size && found->Changed == changed &&
            found->MetadataChanged == metadataChanged)
            return found->Type;
    }
    QString named = QFileIconProvider::type(info);
    const QMutexLocker locker(&lock_);
    if (known_.size() >= MostKnown) known_.clear();
    known_.insert(path, Known{size, changed, metadataChanged, named});
    return named;
}
