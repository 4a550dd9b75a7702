// The open-and-analyse command of the main form.
#include "window/Unit1.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "analysis/analysis_run.h"
#include "report/report_text.h"
#include "window/busy_state.h"
#include "window/open_dialog.h"
#include "pane/report_pane.h"
#include "window/spin_edit.h"
#include "window/status_bar.h"

namespace {

/// From this size on the sample buffers are mapped in huge pages: the small pages' first
/// touches (one fault per 4 KiB, in the read) cost more than the rest of the read, about a
/// quarter of the whole run at 2^20, and the huge page of each half still held at the report's
/// end (8 MiB in all at 2^20) is small beside the pane's text (48 MiB there). Below it the
/// halves are a huge page or less, so that the whole block would be held to the last line.
constexpr int32_t HugeSamplePagesFrom = int32_t{1} << 20;

/// The window's plan: all four buffers before the read, the settings other than the size as
/// the controls hold them once the file is closed, and sample buffers that the report gives back
/// as the pane's text grows, page by page below HugeSamplePagesFrom.
RunPlan WindowPlan(int32_t fftSize) {
    return {BinsTime::BeforeRead, SettingsTime::AfterClose,
            fftSize >= HugeSamplePagesFrom ? base::Pages::Huge : base::Pages::Small};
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
    RunHooks hooks;
    hooks.Opened = [&](QuorelWav, const WavInfo& info) {
        if (info.FormatWord != QUOREL_FORMAT_PLAIN_WAV) {
            for (std::string_view line : report_text::PaneNotPlainWarning)
                Memo1->AppendPending(line);
        }
        StatusBar1->SetSimpleText(QString::asprintf("File:%s Samplerate:%u, Channels:%u Samples:%u",
                                                    QFileInfo(path).fileName().toUtf8().constData(),
                                                    info.Samplerate, info.Channels, info.Samples));
    };
    hooks.Settings = [this] {
        AnalysisSettings settings;
        settings.WindowFunction = CheckedWindow();
        settings.DataLog = CheckBoxDataLog->isChecked();
        settings.SumRanges = CheckBoxSumRanges->isChecked();
        settings.Ranges = SpinEditRanges->Value();
        return settings;
    };
    // The pane's text grows as the spectrum it is written from is given back.
    hooks.Report = [this](const AnalysisSettings& settings, SpectrumBlock& block) {
        WriteSpectrumReportReleasing(
            settings, block, ReportVariant::Window,
            [this](std::string_view line) { Memo1->AppendPending(line); }, {}, decimalSeparator_);
    };

    AnalysisRun run(fftSize, WindowPlan(fftSize));
    switch (run.Perform(QFile::encodeName(path).toStdString(), hooks)) {
        case RunOutcome::CannotOpen:
            Memo1->AppendPending(std::string(report_text::PaneCannotOpen) + path.toStdString());
            break;
        case RunOutcome::CannotRead:
            Memo1->AppendPending(report_text::PaneCannotRead);
            break;
        // The analysis' own description of the setting goes to the error box.
        case RunOutcome::BadSettings:
            throw std::invalid_argument(run.Problem());
        case RunOutcome::Reported:
            break;
    }
}
