// The overview of a recording layer: its level over the whole length of the file, both
// channels, with the analysed block marked. Dragging the mark, or a click or the arrow keys,
// chooses where the block starts; the window analyses the recording again from there.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QWidget>

#include "view/layer.h"
#include "view/level_overview.h"

class QThread;

namespace view {

struct OverviewJob;

class OverviewStrip : public QWidget {
    Q_OBJECT

  public:
    explicit OverviewStrip(QWidget* parent = nullptr);
    ~OverviewStrip() override;

    /// Shows the recording at path with its analysed span; its levels are read once per file, on
    /// a worker thread. An empty path shows nothing (a report layer).
    void SetRecording(const std::string& path, const RecordedSpan& span);
    /// The analysed span in seconds: its start and its end.
    std::pair<double, double> Marked() const;
    /// "0.000-1.365 s of 5.000 s"; empty without a recording.
    QString SpanText() const;
    /// Moves the mark so that it starts at seconds (kept inside the file), as a drag does; says
    /// so through SpanTextChanged, and through StartChosen when chosen and not the start analysed.
    void MoveMark(double seconds, bool chosen);
    /// The levels shown, once read.
    const LevelOverview* Levels() const { return levels_.get(); }
    /// Waits for the levels being read, and shows them.
    void WaitForLevels();
    /// The seconds at x across the strip.
    double SecondsAt(double x) const;
    /// The x of seconds across the strip.
    double XOf(double seconds) const;

  signals:
    /// The mark was dropped, clicked or stepped to a new start.
    void StartChosen(double seconds);
    /// The text of the analysed span changed.
    void SpanTextChanged(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

  private:
    void LevelsRead(const std::shared_ptr<OverviewJob>& job);
    void StopJob();
    double Duration() const;
    double BlockSeconds() const;
    QRectF Track() const;

    std::string path_;
    RecordedSpan span_;
    /// The first frame of the block as last analysed or chosen.
    int64_t analysedFrame_ = 0;
    std::shared_ptr<const LevelOverview> levels_;
    /// The levels of the files shown before, read once each.
    std::map<std::string, std::shared_ptr<const LevelOverview>> read_;
    std::shared_ptr<OverviewJob> job_;
    /// Where in the mark the pointer holds it while dragging, in seconds from its start.
    std::optional<double> grip_;
};

}  // namespace view
