// Runs the measurements of the modes on worker threads, one at a time that counts: a newer one
// cancels the one before, whose result is dropped when it comes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "view/mode.h"

class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace view {

struct ModeJob;

class ModeRunner : public QObject {
    Q_OBJECT

  public:
    /// A runner whose progress bar and cancel button sit in statusBar.
    explicit ModeRunner(QStatusBar* statusBar);
    /// Cancels what runs and waits for it.
    ~ModeRunner() override;

    /// Runs measurement for view; a measurement running is cancelled, its result dropped.
    void Start(ModeView* view, ModeMeasurement measurement);
    /// Cancels what runs; its view is cleared when it stops.
    void Cancel();
    /// Whether a measurement runs whose result would be shown.
    bool Running() const;
    /// The view whose measurement runs; null when none does.
    ModeView* RunningView() const;

  signals:
    /// The measurement for view ended: shown (measured), or cleared with message set.
    void Finished(ModeView* view, bool measured, const QString& message);

  private:
    void Done(const std::shared_ptr<ModeJob>& job);
    void ShowProgress();

    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    /// The job whose result counts; the others only finish.
    std::shared_ptr<ModeJob> current_;
    std::vector<std::shared_ptr<ModeJob>> jobs_;
};

}  // namespace view
