// The type names that the open dialog shows for files, remembered per file.
#pragma once

#include <QDateTime>
#include <QFileIconProvider>
#include <QHash>
#include <QMutex>
#include <QString>

/// The toolkit's file icons and type names, with the type of a file kept while the file keeps
/// its size and times of change. The dialog's model names the type of every file of a folder each
/// time that folder changes, and for a file whose name does not decide it, that reads the file;
/// a busy folder listed once (a path typed through it) then costs the window that work after
/// every change, long after the dialog closed. Types are asked for from the model's thread and
/// from the window's, hence the lock.
class FileTypes : public QFileIconProvider {
  public:
    /// The toolkit's type name of info; the remembered one when the file has not changed.
    QString type(const QFileInfo& info) const override;

  private:
    struct Known {
        qint64 Size = 0;
        QDateTime Changed;
        QDateTime MetadataChanged;
        QString Type;
    };

    mutable QMutex lock_;
    /// By absolute path; emptied when it grows beyond a bound, so that a folder of short-lived
    /// files does not make it grow without end.
    mutable QHash<QString, Known> known_;
};
