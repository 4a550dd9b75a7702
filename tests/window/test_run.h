// What every window test program does before its application object exists.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace formtest {

/// The file dialog keeps its history and last folder in the user's Qt settings, and folders of
/// earlier runs are gone by now: so each run gets settings of its own, kept until it ends. Fonts
/// and sizes are checked at the toolkit's default resolution.
inline void PrepareTestRun() {
    static QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
}

}  // namespace formtest
