#include "view/mode_host.h"

#include <charconv>

#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "view/input_file.h"
#include "view/mode_runner.h"
#include "view/mode_views.h"

namespace view {

namespace {

/// What identifies the settings of a measurement, to tell whether they changed.
std::string KeyOf(const measurement::WelchSettings& settings) {
    char start[64];
    const auto end = std::to_chars(start, start + sizeof start, settings.Span.StartSeconds).ptr;
    return settings.Path + '\n' + std::string(start, end) + ' ' + std::to_string(settings.Segment) +
           ' ' + std::to_string(settings.Overlap) + ' ' +
           std::to_string(static_cast<int>(settings.Window.Kind)) + ' ' +
           std::to_string(static_cast<int>(settings.Average));
}

/// The newest recording of layers, current first when it is one; -1 for none.
int MeasuredLayer(const Layers& layers, int current) {
    const int count = static_cast<int>(layers.size());
    if (current >= 0 && current < count &&
        layers[static_cast<std::size_t>(current)]->Recorded.has_value()) {
        return current;
    }
    for (int i = count - 1; i >= 0; --i) {
        if (layers[static_cast<std::size_t>(i)]->Recorded.has_value()) return i;
    }
    return -1;
}

}  // namespace

std::optional<report::PeriodicWindow> PeriodicOf(WindowKind kind) {
    switch (kind) {
        case WindowKind::None:
            return report::PeriodicWindow{report::PeriodicWindowKind::Rectangular, 0};
        case WindowKind::Hamming:
            return report::PeriodicWindow{report::PeriodicWindowKind::Hamming, 0};
        case WindowKind::Hanning:
            return report::PeriodicWindow{report::PeriodicWindowKind::Hann, 0};
        default:
            return std::nullopt;
    }
}

ModeRequest RequestFor(const Layers& layers, int current, const MeasurementControls& controls) {
    ModeRequest request;
    const int measured = MeasuredLayer(layers, current);
    if (measured < 0) {
        request.Note = layers.empty() ? QObject::tr("Open a recording to measure it.")
                                      : QObject::tr(
                                            "This measurement needs a recording: the layers are "
                                            "reports. Open a recording to measure it.");
        return request;
    }
    const std::optional<report::PeriodicWindow> window = PeriodicOf(controls.Analysis.Window);
    if (!window) {
        request.Note = QObject::tr(
            "The measurements take no triangular or Welch window: choose no window, Hamming or "
            "Hanning.");
        return request;
    }
    measurement::WelchSettings& settings = request.Settings;
    settings.Path = layers[static_cast<std::size_t>(measured)]->Path;
    settings.Span = {controls.Analysis.StartSeconds, -1};
    settings.Segment = controls.Analysis.FFTsize;
    settings.Overlap =
        static_cast<int>(static_cast<int64_t>(settings.Segment) * controls.OverlapPercent / 100);
    settings.Window = *window;
    settings.Average = controls.Average;
    return request;
}

ModeHost::ModeHost(QWidget* spectrum, QStatusBar* statusBar, QWidget* parent)
    : QObject(parent), statusBar_(statusBar) {
    stack_ = new QStackedWidget(parent);
    stack_->addWidget(spectrum);
    runner_ = new ModeRunner(statusBar);
    for (ModeView* view : MakeModeViews(stack_)) {
        auto* page = new QWidget(stack_);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* note = new QLabel(page);
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignCenter);
        note->hide();
        view->setParent(page);
        layout->addWidget(note);
        layout->addWidget(view, 1);
        page->setFocusProxy(view);
        stack_->addWidget(page);
        if (QWidget* status = view->StatusWidget()) {
            statusBar->addPermanentWidget(status);
            status->hide();
        }
        pages_[view->Kind()] = {view, note, {}};
        connect(view, &ModeView::Pointed, this, [this, view](const QString& text) {
            if (view->Kind() == mode_) emit Pointed(text);
        });
        connect(view, &ModeView::MeasureAgain, this, [this, view] {
            if (Page* own = PageOf(view)) Measure(*own, true);
        });
    }
    connect(
        runner_, &ModeRunner::Finished, this,
        [this](ModeView* view, bool measured, const QString& message) {
            Page* page = PageOf(view);
            if (page == nullptr) return;
            // The reason names no file: the message does, as every failure of the window.
            const QString named = message.isEmpty()
                                      ? message
                                      : QString::fromStdString(
                                            Message(request_.Settings.Path, message.toStdString()));
            if (!measured) {
                page->Measured.clear();
                page->Note->setText(named.isEmpty() ? tr("The measurement was cancelled.") : named);
                page->Note->show();
            }
            if (view->Kind() == mode_) emit MeasurementDone(measured, named);
        });
}

ModeHost::~ModeHost() { delete runner_; }

ModeView* ModeHost::ViewOf(Mode mode) const {
    const auto page = pages_.find(mode);
    return page == pages_.end() ? nullptr : page->second.View;
}

QString ModeHost::NoteOf(Mode mode) const {
    const auto page = pages_.find(mode);
    if (page == pages_.end() || page->second.Note->isHidden()) return {};
    return page->second.Note->text();
}

ModeHost::Page* ModeHost::PageOf(ModeView* view) {
    const auto page = pages_.find(view->Kind());
    return page == pages_.end() || page->second.View != view ? nullptr : &page->second;
}

void ModeHost::SetMode(Mode mode) {
    if (!Has(mode)) return;
    mode_ = mode;
    for (auto& [kind, page] : pages_) {
        if (QWidget* status = page.View->StatusWidget()) status->setVisible(kind == mode);
    }
    const auto page = pages_.find(mode);
    stack_->setCurrentIndex(
        page == pages_.end() ? 0 : stack_->indexOf(page->second.View->parentWidget()));
    if (page != pages_.end()) Measure(page->second, false);
    emit ModeChanged(mode);
}

void ModeHost::SetRequest(const ModeRequest& request) {
    request_ = request;
    const auto page = pages_.find(mode_);
    if (page != pages_.end()) Measure(page->second, false);
}

bool ModeHost::Measuring() const { return runner_->Running(); }

void ModeHost::SetLogarithmic(bool logarithmic) {
    for (auto& [kind, page] : pages_) page.View->SetLogarithmic(logarithmic);
}

void ModeHost::Measure(Page& page, bool again) {
    if (!request_.Note.isEmpty()) {
        page.Measured.clear();
        page.View->Clear();
        page.Note->setText(request_.Note);
        page.Note->show();
        return;
    }
    const std::string key = KeyOf(request_.Settings);
    if (!again && key == page.Measured) return;
    // A measurement of another page that this one cancels leaves that page to measure again.
    ModeView* running = runner_->RunningView();
    if (running != nullptr && running != page.View) {
        if (Page* other = PageOf(running)) other->Measured.clear();
    }
    page.Measured = key;
    page.Note->hide();
    runner_->Start(page.View, page.View->Measure(request_.Settings));
}

}  // namespace view
