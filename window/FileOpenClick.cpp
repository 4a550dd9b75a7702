// The open-and-analyse command of the main form.
#include "window/Unit1.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "quorel/quorel.hpp"
#include "window/BusyState.h"
#include "window/OpenDialog.h"
#include "window/ReportPane.h"
#include "window/SpinEdit.h"
#include "window/StatusBar.h"

namespace {

/// Raises the analysis' own description of what is wrong with settings, if anything.
void RequireWithinLimits(const AnalysisSettings& settings) {
    const std::string problem = SettingsError(settings);
    if (!problem.empty()) throw std::invalid_argument(problem);
}

AnalysisSettings SizeOnly(int32_t fftSize) {
    AnalysisSettings settings;
    settings.FFTsize = fftSize;
    settings.SumRanges = false;
    return settings;
}

}  // namespace

void TForm1::FileOpenClick(QObject*) {
    // The size in force is the one the field held when the command started.
    const int32_t fftSize = SpinEditFFTsize->Value();
    OpenDialog1->SetDefaultExt(".WAV");
    OpenDialog1->SetFilter("WAV files (*.wav)|*.wav|All files (*.*)|*.*");
    if (!OpenDialog1->Execute()) return;

    // The run's lines go to the pane in one batch at its end, also when an error ends it.
    QStringList lines;
    try {
        AnalyseFile(OpenDialog1->FileName(), fftSize, lines);
    } catch (...) {
        Memo1->AppendLines(lines);
        throw;
    }
    Memo1->AppendLines(lines);
}

void TForm1::AnalyseFile(const QString& path, int32_t fftSize, QStringList& lines) {
    const TBusyState busy(*BitBtn1);
    WavInfo info{};
    quorel::Wav wav(WavOpen(QFile::encodeName(path).constData(), &info));
    // A shortage of memory is the error box's, not a line about the file.
    if (!wav && errno == ENOMEM) throw std::bad_alloc();
    if (!wav) {
        lines.append("Can't open or unknown format: " + path);
        return;
    }
    if (info.FormatWord != QUOREL_FORMAT_PLAIN_WAV)
        lines << "Warning, not a plain WAV."
              << "  Possible incorrect results";
    StatusBar1->SetSimpleText(QString::asprintf("File:%s Samplerate:%u, Channels:%u Samples:%u",
                                                QFileInfo(path).fileName().toUtf8().constData(),
                                                info.Samplerate, info.Channels, info.Samples));

    RequireWithinLimits(SizeOnly(fftSize));
    SpectrumBlock block(fftSize, info.Samplerate);
    if (!block.AllocateSamples() || !block.AllocateBins()) throw std::bad_alloc();
    errno = 0;
    if (!ReadBlock(wav.get(), block)) {
        if (errno == ENOMEM) throw std::bad_alloc();
        lines.append("Can't read samles");
        return;
    }
    wav.reset();

    AnalysisSettings settings;
    settings.FFTsize = fftSize;
    settings.WindowFunction = CheckedWindow();
    settings.DataLog = CheckBoxDataLog->isChecked();
    settings.SumRanges = CheckBoxSumRanges->isChecked();
    settings.Ranges = SpinEditRanges->Value();
    RequireWithinLimits(settings);
    if (!TransformBlock(settings, block)) throw std::bad_alloc();
    WriteSpectrumReport(
        settings, block, ReportVariant::Window,
        [&lines](std::string_view line) {
            lines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        },
        {}, decimalSeparator_);
}
