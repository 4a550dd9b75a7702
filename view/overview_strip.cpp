#include "view/overview_strip.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include "render/paint_kit.h"

namespace view {

namespace {

/// The points the levels are reduced to: more than any screen is wide.
constexpr int OverviewPoints = 4096;
/// The lowest level the strip shows.
constexpr double FloorDb = -60;

}  // namespace

/// The levels of one file read on a thread of its own.
struct OverviewJob {
    std::string Path;
    std::atomic<bool> Cancel{false};
    std::shared_ptr<LevelOverview> Levels = std::make_shared<LevelOverview>();
    bool Read = false;
    QThread* Thread = nullptr;
};

OverviewStrip::OverviewStrip(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Overview"));
    setAccessibleDescription(
        tr("The recording's level over its whole length, with the analysed block marked; drag "
           "the mark or use Left and Right to move the block"));
    setMinimumHeight(fontMetrics().height() * 3);
}

OverviewStrip::~OverviewStrip() { StopJob(); }

QSize OverviewStrip::sizeHint() const {
    return {fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 4};
}

void OverviewStrip::SetRecording(const std::string& path, const RecordedSpan& span) {
    span_ = span;
    analysedFrame_ = span.FirstFrame;
    if (path != path_) {
        path_ = path;
        StopJob();
        const auto known = read_.find(path);
        levels_ = known == read_.end() ? nullptr : known->second;
        if (!path.empty() && !levels_) {
            auto job = std::make_shared<OverviewJob>();
            job->Path = path;
            job->Thread = QThread::create([job] {
                measurement::Failure failure;
                job->Read = MeasureLevelOverview(job->Path, OverviewPoints, job->Cancel,
                                                 *job->Levels, failure);
            });
            connect(job->Thread, &QThread::finished, this, [this, job] { LevelsRead(job); });
            job_ = job;
            job->Thread->start();
        }
    }
    update();
    emit SpanTextChanged(SpanText());
}

void OverviewStrip::LevelsRead(const std::shared_ptr<OverviewJob>& job) {
    if (job != job_) return;
    job->Thread->wait();
    job->Thread->deleteLater();
    job_.reset();
    // A file that cannot be read whole shows its mark without levels.
    if (job->Read) levels_ = read_[job->Path] = job->Levels;
    update();
}

void OverviewStrip::WaitForLevels() {
    if (!job_) return;
    const auto job = job_;
    job->Thread->wait();
    LevelsRead(job);
}

void OverviewStrip::StopJob() {
    if (!job_) return;
    job_->Cancel = true;
    job_->Thread->wait();
    disconnect(job_->Thread, nullptr, this, nullptr);
    job_->Thread->deleteLater();
    job_.reset();
}

double OverviewStrip::Duration() const {
    return span_.Rate > 0 ? static_cast<double>(span_.FileFrames) / span_.Rate : 0;
}

double OverviewStrip::BlockSeconds() const {
    return span_.Rate > 0 ? static_cast<double>(span_.Frames) / span_.Rate : 0;
}

std::pair<double, double> OverviewStrip::Marked() const {
    if (!(span_.Rate > 0)) return {0, 0};
    const double start = static_cast<double>(span_.FirstFrame) / span_.Rate;
    return {start, start + BlockSeconds()};
}

QString OverviewStrip::SpanText() const {
    if (path_.empty() || !(span_.Rate > 0)) return {};
    const auto [start, end] = Marked();
    return QStringLiteral("%1-%2 s of %3 s")
        .arg(start, 0, 'f', 3)
        .arg(end, 0, 'f', 3)
        .arg(Duration(), 0, 'f', 3);
}

void OverviewStrip::MoveMark(double seconds, bool chosen) {
    if (!(span_.Rate > 0)) return;
    const int64_t last = std::max<int64_t>(span_.FileFrames - span_.Frames, 0);
    const auto frame = std::clamp<int64_t>(std::llround(seconds * span_.Rate), 0, last);
    if (frame != span_.FirstFrame) {
        span_.FirstFrame = frame;
        update();
        emit SpanTextChanged(SpanText());
    }
    if (chosen && frame != analysedFrame_) {
        analysedFrame_ = frame;
        emit StartChosen(static_cast<double>(frame) / span_.Rate);
    }
}

QRectF OverviewStrip::Track() const { return QRectF(rect()).adjusted(2, 2, -2, -2); }

double OverviewStrip::SecondsAt(double x) const {
    const QRectF track = Track();
    return (x - track.left()) / track.width() * Duration();
}

double OverviewStrip::XOf(double seconds) const {
    const QRectF track = Track();
    const double duration = Duration();
    return track.left() + (duration > 0 ? seconds / duration : 0) * track.width();
}

void OverviewStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF track = Track();
    painter.fillRect(rect(), palette().base());
    if (path_.empty()) {
        render::DrawCentred(painter, track, tr("The overview shows a recording layer"));
        return;
    }
    if (levels_ && !levels_->PeakDb.empty()) {
        const auto channels = levels_->PeakDb.size();
        const double lane = track.height() / static_cast<double>(channels);
        const double step = track.width() / levels_->Points;
        for (std::size_t c = 0; c < channels; ++c) {
            const QRgb colour = c == 0 ? render::Channel1Colour : render::Channel2Colour;
            const QRgb light = c == 0 ? render::RangeSum1Colour : render::RangeSum2Colour;
            const double bottom = track.top() + (static_cast<double>(c) + 1) * lane;
            const auto height = [&](float db) {
                return std::clamp((db - FloorDb) / -FloorDb, 0.0, 1.0) * (lane - 1);
            };
            for (int p = 0; p < levels_->Points; ++p) {
                const double x = track.left() + p * step;
                const double peak = height(levels_->PeakDb[c][static_cast<std::size_t>(p)]);
                const double rms = height(levels_->RmsDb[c][static_cast<std::size_t>(p)]);
                painter.fillRect(QRectF(x, bottom - peak, std::max(step, 1.0), peak),
                                 QColor::fromRgba(light));
                painter.fillRect(QRectF(x, bottom - rms, std::max(step, 1.0), rms),
                                 QColor::fromRgba(colour));
            }
        }
    } else {
        render::DrawCentred(painter, track, tr("Reading the levels..."));
    }
    const auto [start, end] = Marked();
    const double left = XOf(start);
    const QRectF mark(left, track.top(), std::max(XOf(end) - left, 3.0), track.height());
    painter.fillRect(mark, QColor(0, 0, 0, 60));
    painter.setPen(render::PenOf(render::TextColour, hasFocus() ? 2 : 1));
    render::Frame(painter, mark);
}

void OverviewStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !(span_.Rate > 0)) return;
    const double at = SecondsAt(event->position().x());
    const auto [start, end] = Marked();
    // Held inside the mark it keeps its place under the pointer; elsewhere it centres there.
    grip_ = at >= start && at <= end ? at - start : BlockSeconds() / 2;
    MoveMark(at - *grip_, false);
}

void OverviewStrip::mouseMoveEvent(QMouseEvent* event) {
    if (grip_) MoveMark(SecondsAt(event->position().x()) - *grip_, false);
}

void OverviewStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (!grip_) return;
    MoveMark(SecondsAt(event->position().x()) - *grip_, true);
    grip_.reset();
}

void OverviewStrip::keyPressEvent(QKeyEvent* event) {
    const double start = Marked().first;
    switch (event->key()) {
        case Qt::Key_Left:
            return MoveMark(start - BlockSeconds(), true);
        case Qt::Key_Right:
            return MoveMark(start + BlockSeconds(), true);
        case Qt::Key_Home:
            return MoveMark(0, true);
        case Qt::Key_End:
            return MoveMark(Duration(), true);
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace view
