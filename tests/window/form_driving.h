// Driving the main form's modal dialogs from a test, and the report a run should append.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "analysis/spectrum.h"
#include "quorel/owners.h"

namespace formtest {

/// Runs answer on the next modal dialog of type Dialog as soon as it is shown, and again while
/// that dialog stays open (a file dialog may refuse an answer given while it is still loading
/// its folder), so answers must be repeatable. The returned poll ends with that dialog; a caller
/// whose dialog may never come deletes it.
template <class Dialog>
QTimer* WhenModal(std::function<void(Dialog&)> answer) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        if (!poll->property("answering").toBool()) {
            // This poll ends with this run of the dialog, before anything can show it again.
            poll->setProperty("answering", true);
            QObject::connect(dialog, &QDialog::finished, poll, [poll] {
                poll->stop();
                poll->deleteLater();
            });
        }
        answer(*dialog);
    });
    poll->start();
    return poll;
}

/// Makes path the dialog's choice. selectFile leaves the name field alone while that field has the
/// focus, and an empty field makes accept() open the folder instead of closing: so type into the
/// field. A file still selected in the list (the one proposed from the last run, once the folder
/// has loaded) would win over the typed name, so the selection goes first.
inline void ChooseFile(QFileDialog& dialog, const QString& path) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* list = dialog.findChild<QListView*>("listView");
    if (name == nullptr || list == nullptr || list->selectionModel() == nullptr) {
        dialog.selectFile(path);
        return;
    }
    list->selectionModel()->clearSelection();
    name->setText(path);
}

/// Confirms path in the open dialog of the next run.
inline void ConfirmFile(const QString& path) {
    WhenModal<QFileDialog>([path](QFileDialog& dialog) {
        ChooseFile(dialog, path);
        static_cast<QDialog&>(dialog).accept();
    });
}

inline QStringList ToLines(const std::function<void(const LineSink&)>& write) {
    QStringList lines;
    write([&lines](std::string_view line) {
        lines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    });
    return lines;
}

/// The Window report of the file at path, made straight through the analysis.
inline QStringList ExpectedReport(const QString& path, const AnalysisSettings& settings,
                                  const std::string& separator) {
    WavInfo info{};
    quorel::Wav wav(WavOpen(QFile::encodeName(path).constData(), &info));
    SpectrumBlock block(settings.FFTsize, info.Samplerate);
    if (!wav || !block.AllocateSamples() || !block.AllocateBins() || !ReadBlock(wav.get(), block))
        return {"cannot make the expected report"};
    wav.reset();
    TransformBlock(settings, block);
    return ToLines([&](const LineSink& sink) {
        WriteSpectrumReport(settings, block, ReportVariant::Window, sink, {}, separator);
    });
}

}  // namespace formtest
