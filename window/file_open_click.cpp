// The open-and-analyse command of the main form.
#include "window/Unit1.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "quorel/owners.h"
#include "window/busy_state.h"
#include "window/open_dialog.h"
#include "window/report_pane.h"
#include "window/spin_edit.h"
#include "window/status_bar.h"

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
    try {
        AnalyseFile(OpenDialog1->FileName(), fftSize);
    } catch (...) {
        Memo1->PublishPending();
        throw;
    }
    Memo1->PublishPending();
}

void TForm1::AnalyseFile(const QString& path, int32_t fftSize) {
    const BusyState busy(*BitBtn1);
    WavInfo info{};
    quorel::Wav wav(WavOpen(QFile::encodeName(path).constData(), &info));
    // A shortage of memory is the error box's, not a line about the file.
    if (!wav && errno == ENOMEM) throw std::bad_alloc();
    if (!wav) {
        Memo1->AppendPending(("Can't open or unknown format: " + path).toStdString());
        return;
    }
    if (info.FormatWord != QUOREL_FORMAT_PLAIN_WAV) {
        Memo1->AppendPending("Warning, not a plain WAV.");
        Memo1->AppendPending("  Possible incorrect results");
    }
    StatusBar1->SetSimpleText(QString::asprintf("File:%s Samplerate:%u, Channels:%u Samples:%u",
                                                QFileInfo(path).fileName().toUtf8().constData(),
                                                info.Samplerate, info.Channels, info.Samples));

    RequireWithinLimits(SizeOnly(fftSize));
    SpectrumBlock block(fftSize, info.Samplerate);
    if (!block.AllocateSamples() || !block.AllocateBins()) throw std::bad_alloc();
    errno = 0;
    if (!ReadBlock(wav.get(), block)) {
        if (errno == ENOMEM) throw std::bad_alloc();
        Memo1->AppendPending("Can't read samles");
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
        [this](std::string_view line) { Memo1->AppendPending(line); }, {}, decimalSeparator_);
}
