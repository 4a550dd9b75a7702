#include "view/spectrogram_view.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWheelEvent>

#include "render/axis.h"
#include "render/paint_kit.h"
#include "view/mode_csv.h"
#include "view/mode_export.h"

namespace view {

namespace {

/// What the spectrogram's measurement gives its view.
struct SpectrogramModeResult : ModeResult {
    std::shared_ptr<SpectrogramGrid> Grid;
    measurement::WelchSettings Settings;
};

/// The shortest span a zoom shows, in segments: fewer would leave too few columns to read.
constexpr double FewestSegments = 4;
/// The narrowest frequency span a zoom shows, in bins.
constexpr double FewestBins = 8;

/// The level in dB of channel at seconds and hz in state; NaN where its filled columns end.
double LevelIn(const GridState& state, std::size_t channel, double seconds, double hz) {
    const auto& result = state.Result;
    const SpectrogramExtent& e = state.Extent;
    if (result.RowEdgeHz.empty() || channel >= result.Power.size() || !(e.EndS > e.StartS)) {
        return std::nan("");
    }
    const double at = (seconds - e.StartS) / (e.EndS - e.StartS) * result.Columns;
    const auto column = static_cast<int>(std::floor(at));
    if (column < 0 || column >= result.Columns || !state.Filled[static_cast<std::size_t>(column)]) {
        return std::nan("");
    }
    const auto edge = std::upper_bound(result.RowEdgeHz.begin(), result.RowEdgeHz.end(), hz);
    const auto row = static_cast<int>(edge - result.RowEdgeHz.begin()) - 1;
    if (row < 0 || row >= result.Rows) return std::nan("");
    return GridLevel(state, channel, column, row);
}

}  // namespace

/// A measurement of the zoomed span on a thread of its own.
struct SpectrogramRefinement {
    std::shared_ptr<SpectrogramGrid> Grid = std::make_shared<SpectrogramGrid>();
    std::atomic<bool> Cancel{false};
    bool Measured = false;
    QThread* Thread = nullptr;
};

SpectrogramView::SpectrogramView(QWidget* parent) : ModeView(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(tr("Spectrogram"));
    setAccessibleDescription(tr("Both channels' levels over time and frequency"));
    setMinimumSize(fontMetrics().averageCharWidth() * 50, fontMetrics().height() * 16);
    poll_ = new QTimer(this);
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, &SpectrogramView::Poll);
    // A zoom by wheel comes in steps: the span is measured once they rest.
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(300);
    connect(settle_, &QTimer::timeout, this, &SpectrogramView::Refine);
}

SpectrogramView::~SpectrogramView() { StopRefinement(); }

measurement::SpectrogramSettings SpectrogramView::PictureSettings() const {
    const SpectrogramLayout layout = Layout();
    measurement::SpectrogramSettings picture;
    picture.Columns = std::max(64, static_cast<int>(std::lround(layout.Panels.front().width())));
    picture.Rows = std::max(32, static_cast<int>(std::lround(layout.Panels.front().height())));
    picture.LogFrequency = logFrequency_;
    return picture;
}

ModeMeasurement SpectrogramView::Measure(const measurement::WelchSettings& settings) const {
    auto grid = std::make_shared<SpectrogramGrid>();
    live_ = grid;
    poll_->start();
    const measurement::SpectrogramSettings picture = PictureSettings();
    return [grid, picture, settings](const measurement::Progress& progress,
                                     measurement::Failure& failure) -> std::unique_ptr<ModeResult> {
        measurement::WelchSettings run = settings;
        run.Report = progress;
        if (!MeasureSpectrogramInto(run, picture, *grid, failure)) return nullptr;
        auto result = std::make_unique<SpectrogramModeResult>();
        result->Grid = grid;
        result->Settings = settings;
        result->Settings.Report = nullptr;
        return result;
    };
}

void SpectrogramView::Show(std::unique_ptr<ModeResult> result) {
    auto* spectrogram = dynamic_cast<SpectrogramModeResult*>(result.get());
    if (spectrogram == nullptr || !spectrogram->Grid) {
        Clear();
        return;
    }
    settings_ = spectrogram->Settings;
    if (live_ == spectrogram->Grid) live_.reset();
    if (spectrogram->Grid != base_) Adopt(spectrogram->Grid);
    Poll();
}

void SpectrogramView::Adopt(const std::shared_ptr<SpectrogramGrid>& grid) {
    StopRefinement();
    base_ = grid;
    refined_.reset();
    baseVersion_ = refinedVersion_ = -1;
    baseImages_ = refinedImages_ = {};
    zoomed_ = false;
    whole_ = span_ = {};
}

void SpectrogramView::Clear() {
    StopRefinement();
    live_.reset();
    base_.reset();
    refined_.reset();
    baseImages_ = refinedImages_ = {};
    whole_ = span_ = {};
    zoomed_ = false;
    cursor_.reset();
    poll_->stop();
    update();
}

void SpectrogramView::Poll() {
    if (live_ && live_ != base_) Adopt(live_);
    if (base_ && base_->Version() != baseVersion_) {
        baseVersion_ = base_->Version();
        base_->Read([this](const GridState& state) {
            if (state.Extent.HighHz > state.Extent.LowHz) whole_ = state.Extent;
            const auto& facts = state.Result.Facts;
            binWidth_ = facts.BinWidth;
            segmentS_ = facts.Recording.Rate > 0
                            ? facts.Segment / static_cast<double>(facts.Recording.Rate)
                            : 0;
            const double highest = HighestLevel(state);
            frame_.LevelHigh = std::isfinite(highest) ? 10 * std::ceil(highest / 10) : 0;
            frame_.LevelLow = frame_.LevelHigh - 120;
            frame_.Channels = static_cast<int>(std::max<std::size_t>(state.Result.Power.size(), 1));
            baseImages_ = ImagesOf(state, frame_.LevelLow, frame_.LevelHigh);
        });
        if (!zoomed_) span_ = whole_;
        update();
    }
    if (refined_ && refined_->Version() != refinedVersion_) {
        refinedVersion_ = refined_->Version();
        refined_->Read([this](const GridState& state) {
            SpectrogramImages images = ImagesOf(state, frame_.LevelLow, frame_.LevelHigh);
            // The earlier zoom's images stay under the new ones until these have columns.
            if (!images.Runs.empty()) refinedImages_ = std::move(images);
        });
        update();
    }
    if (!live_ && !refinement_) poll_->stop();
}

SpectrogramLayout SpectrogramView::Layout() const {
    return LayOutSpectrogram(QRectF(rect()), frame_.Channels, QFontInfo(font()).pixelSize());
}

std::optional<std::pair<double, double>> SpectrogramView::PlaceOf(QPointF point) const {
    if (!base_ || !(span_.EndS > span_.StartS)) return std::nullopt;
    for (const QRectF& panel : Layout().Panels) {
        if (!panel.contains(point)) continue;
        const render::Axis time(render::AxisScale::Linear, span_.StartS, span_.EndS, panel.left(),
                                panel.right());
        const render::Axis frequency(
            span_.LogFrequency ? render::AxisScale::Logarithmic : render::AxisScale::Linear,
            span_.LowHz, span_.HighHz, panel.bottom(), panel.top());
        return std::pair{time.FromPixel(point.x()), frequency.FromPixel(point.y())};
    }
    return std::nullopt;
}

double SpectrogramView::LevelAt(int channel, double seconds, double hz) const {
    double level = std::nan("");
    for (const auto& grid : {refined_, base_}) {
        if (!grid || !std::isnan(level)) continue;
        grid->Read([&](const GridState& state) {
            level = LevelIn(state, static_cast<std::size_t>(channel - 1), seconds, hz);
        });
    }
    return level;
}

QString SpectrogramView::ReadoutAt(double seconds, double hz) const {
    QString text = QStringLiteral("%1 s, %2 Hz:").arg(seconds, 0, 'f', 3).arg(hz, 0, 'f', 1);
    for (int channel = 1; channel <= frame_.Channels; ++channel) {
        const double level = LevelAt(channel, seconds, hz);
        text += QStringLiteral("  channel %1 %2 dBFS")
                    .arg(channel)
                    .arg(std::isnan(level) ? QStringLiteral("-") : QString::number(level, 'f', 2));
    }
    return text;
}

void SpectrogramView::SetLogFrequency(bool log) {
    if (logFrequency_ == log) return;
    logFrequency_ = log;
    span_.LogFrequency = log;
    if (log) span_.LowHz = std::max(span_.LowHz, binWidth_);
    ZoomChanged();
}

void SpectrogramView::ZoomTime(double seconds, double factor) {
    if (!base_ || !(factor > 0) || !(whole_.EndS > whole_.StartS)) return;
    const double wholeWidth = whole_.EndS - whole_.StartS;
    const double fewest = FewestSegments * segmentS_;
    const double width =
        std::clamp((span_.EndS - span_.StartS) / factor, std::min(fewest, wholeWidth), wholeWidth);
    const double at = (seconds - span_.StartS) / (span_.EndS - span_.StartS);
    const double start = std::clamp(seconds - at * width, whole_.StartS, whole_.EndS - width);
    span_.StartS = start;
    span_.EndS = start + width;
    ZoomChanged();
}

void SpectrogramView::ZoomFrequency(double hz, double factor) {
    if (!base_ || !(factor > 0) || !(whole_.HighHz > whole_.LowHz)) return;
    const double fewest = FewestBins * binWidth_;
    double low = span_.LowHz, high = span_.HighHz;
    if (span_.LogFrequency && low > 0) {
        low = hz * std::pow(low / hz, 1 / factor);
        high = hz * std::pow(high / hz, 1 / factor);
    } else {
        low = hz - (hz - low) / factor;
        high = hz + (high - hz) / factor;
    }
    if (high - low < fewest) return;
    span_.LowHz =
        std::max(low, span_.LogFrequency ? std::max(whole_.LowHz, binWidth_) : whole_.LowHz);
    span_.HighHz = std::min(high, whole_.HighHz);
    ZoomChanged();
}

void SpectrogramView::ResetZoom() {
    StopRefinement();
    refined_.reset();
    refinedImages_ = {};
    span_ = whole_;
    // The axis chosen stays: on another axis than the measurement's, the whole span is measured
    // again on it.
    span_.LogFrequency = logFrequency_;
    if (logFrequency_) span_.LowHz = std::max(span_.LowHz, binWidth_);
    ZoomChanged();
}

void SpectrogramView::ZoomChanged() {
    zoomed_ = span_.StartS != whole_.StartS || span_.EndS != whole_.EndS ||
              span_.LowHz != whole_.LowHz || span_.HighHz != whole_.HighHz;
    update();
    if (NeedsRefinement()) settle_->start();
}

bool SpectrogramView::NeedsRefinement() const {
    return base_ && (zoomed_ || span_.LogFrequency != whole_.LogFrequency);
}

void SpectrogramView::Refine() {
    settle_->stop();
    StopRefinement();
    if (!NeedsRefinement()) return;
    auto job = std::make_shared<SpectrogramRefinement>();
    measurement::WelchSettings settings = settings_;
    settings.Span = {span_.StartS, span_.EndS - span_.StartS};
    settings.Report = [job](double) { return !job->Cancel; };
    measurement::SpectrogramSettings picture = PictureSettings();
    picture.LowHz = span_.LowHz;
    picture.HighHz = span_.HighHz;
    picture.LogFrequency = span_.LogFrequency;
    job->Thread = QThread::create([job, settings, picture] {
        measurement::Failure failure;
        try {
            job->Measured = MeasureSpectrogramInto(settings, picture, *job->Grid, failure);
        } catch (const std::exception&) {
            // A zoom that cannot be measured leaves the coarser picture in place.
            job->Measured = false;
        }
    });
    refinement_ = job;
    refined_ = job->Grid;
    refinedVersion_ = -1;
    connect(job->Thread, &QThread::finished, this, [this, job] { RefinementDone(job); });
    job->Thread->start();
    poll_->start();
}

void SpectrogramView::RefinementDone(const std::shared_ptr<SpectrogramRefinement>& job) {
    if (job != refinement_) return;
    job->Thread->wait();
    job->Thread->deleteLater();
    refinement_.reset();
    if (!job->Measured) refined_.reset();
    Poll();
}

bool SpectrogramView::WaitForRefinement() {
    settle_->stop();
    if (!refinement_) return false;
    const auto job = refinement_;
    job->Thread->wait();
    RefinementDone(job);
    return job->Measured;
}

void SpectrogramView::StopRefinement() {
    if (!refinement_) return;
    refinement_->Cancel = true;
    refinement_->Thread->wait();
    // Its finished signal may be queued still; the thread goes with the next turn of the loop.
    disconnect(refinement_->Thread, nullptr, this, nullptr);
    refinement_->Thread->deleteLater();
    refinement_.reset();
}

void SpectrogramView::ChooseAt(double seconds) {
    cursor_ = seconds;
    update();
    emit BlockChosen(seconds);
}

void SpectrogramView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (!base_ || baseImages_.Channels.empty()) {
        render::DrawCentred(
            painter, QRectF(rect()),
            base_ ? tr("Measuring the spectrogram...") : tr("No spectrogram: open a recording"));
        return;
    }
    SpectrogramFrame frame = frame_;
    frame.Span = span_;
    frame.CursorS = cursor_;
    PaintSpectrogram(painter, Layout(), frame, {&baseImages_, &refinedImages_});
}

void SpectrogramView::wheelEvent(QWheelEvent* event) {
    const auto place = PlaceOf(event->position());
    if (!place) return;
    const double factor = std::pow(1.25, event->angleDelta().y() / 120.0);
    if (event->modifiers() & Qt::ControlModifier) {
        ZoomFrequency(place->second, factor);
    } else {
        ZoomTime(place->first, factor);
    }
    event->accept();
}

void SpectrogramView::mousePressEvent(QMouseEvent* event) {
    const auto place = PlaceOf(event->position());
    if (event->button() == Qt::LeftButton && place) ChooseAt(place->first);
}

void SpectrogramView::mouseMoveEvent(QMouseEvent* event) {
    const auto place = PlaceOf(event->position());
    emit Pointed(place ? ReadoutAt(place->first, place->second) : QString());
}

void SpectrogramView::keyPressEvent(QKeyEvent* event) {
    const double middle = cursor_.value_or((span_.StartS + span_.EndS) / 2);
    const double middleHz = span_.LogFrequency ? std::sqrt(span_.LowHz * span_.HighHz)
                                               : (span_.LowHz + span_.HighHz) / 2;
    const double step = (span_.EndS - span_.StartS) / 100;
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return ZoomTime(middle, 2);
        case Qt::Key_Minus:
            return ZoomTime(middle, 0.5);
        case Qt::Key_PageUp:
            return ZoomFrequency(middleHz, 2);
        case Qt::Key_PageDown:
            return ZoomFrequency(middleHz, 0.5);
        case Qt::Key_Home:
            return ResetZoom();
        case Qt::Key_Left:
        case Qt::Key_Right:
            cursor_ = std::clamp(middle + (event->key() == Qt::Key_Left ? -step : step),
                                 span_.StartS, span_.EndS);
            emit Pointed(ReadoutAt(*cursor_, middleHz));
            update();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (cursor_) ChooseAt(*cursor_);
            return;
        default:
            ModeView::keyPressEvent(event);
    }
}

bool SpectrogramView::Export(const std::string& path, std::string& message) const {
    const std::shared_ptr<SpectrogramGrid> shown =
        refined_ && !refinement_ && zoomed_ ? refined_ : base_;
    if (!shown) return RefuseExport(path, "there is no spectrogram to export", message);
    const auto csv = [&](std::string& text, std::string& why) {
        bool complete = false;
        shown->Read([&](const GridState& state) {
            complete = state.Complete;
            if (complete) text = SpectrogramCsv(state.Result);
        });
        if (!complete) why = "the spectrogram is still being measured";
        return complete;
    };
    const int pictureWidth = std::max(width(), 800), pictureHeight = std::max(height(), 500);
    SpectrogramFrame frame = frame_;
    frame.Span = span_;
    frame.CursorS = cursor_;
    const auto draw = [&](QPainter& painter) {
        const QRectF page(0, 0, pictureWidth, pictureHeight);
        painter.fillRect(page, Qt::white);
        PaintSpectrogram(painter, LayOutSpectrogram(page, frame.Channels, 13), frame,
                         {&baseImages_, &refinedImages_});
    };
    return WriteModeExport(
        path, csv, draw,
        {pictureWidth, pictureHeight, "Spectrogram", "The spectrogram of a recording"}, message);
}

}  // namespace view
