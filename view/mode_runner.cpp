#include "view/mode_runner.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

namespace view {

/// One measurement on its worker thread: what it runs, how far it is, what it made.
struct ModeJob {
    ModeView* View = nullptr;
    ModeMeasurement Measurement;
    std::atomic<bool> Cancel = false;
    /// Thousandths done.
    std::atomic<int> Done = 0;
    std::unique_ptr<ModeResult> Result;
    measurement::Failure Failure;
    bool Threw = false;
    QThread* Thread = nullptr;
};

ModeRunner::ModeRunner(QStatusBar* statusBar) : QObject(statusBar) {
    progress_ = new QProgressBar(statusBar);
    progress_->setRange(0, 1000);
    progress_->setAccessibleName(tr("Measurement progress"));
    cancel_ = new QPushButton(tr("Cancel measurement"), statusBar);
    statusBar->addPermanentWidget(progress_);
    statusBar->addPermanentWidget(cancel_);
    progress_->hide();
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, &ModeRunner::Cancel);
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &ModeRunner::ShowProgress);
}

ModeRunner::~ModeRunner() {
    for (const auto& job : jobs_) {
        job->Cancel = true;
        job->Thread->wait();
        delete job->Thread;
    }
}

void ModeRunner::Start(ModeView* view, ModeMeasurement measurement) {
    if (current_) current_->Cancel = true;
    auto job = std::make_shared<ModeJob>();
    job->View = view;
    job->Measurement = std::move(measurement);
    job->Thread = QThread::create([job = job.get()] {
        const measurement::Progress progress = [job](double fraction) {
            job->Done = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000));
            return !job->Cancel;
        };
        try {
            job->Result = job->Measurement(progress, job->Failure);
        } catch (const std::bad_alloc&) {
            job->Result.reset();
            job->Failure = {measurement::FailureKind::Memory, "there is not enough memory"};
        } catch (const std::exception& error) {
            job->Result.reset();
            job->Failure = {measurement::FailureKind::Unreadable, error.what()};
        }
    });
    connect(job->Thread, &QThread::finished, this, [this, weak = std::weak_ptr(job)] {
        if (auto done = weak.lock()) Done(done);
    });
    current_ = job;
    jobs_.push_back(job);
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    timer_->start();
    job->Thread->start();
    if (!job->Thread->isRunning() && !job->Thread->isFinished()) {
        // No thread to be had: the measurement ends here as a shortage of memory.
        job->Failure = {measurement::FailureKind::Memory, "there is not enough memory"};
        QMetaObject::invokeMethod(
            this, [this, job] { Done(job); }, Qt::QueuedConnection);
    }
}

void ModeRunner::Cancel() {
    if (current_) current_->Cancel = true;
}

bool ModeRunner::Running() const { return current_ != nullptr; }

ModeView* ModeRunner::RunningView() const { return current_ ? current_->View : nullptr; }

void ModeRunner::ShowProgress() {
    if (current_) progress_->setValue(current_->Done);
}

void ModeRunner::Done(const std::shared_ptr<ModeJob>& job) {
    job->Thread->wait();
    job->Thread->deleteLater();
    std::erase(jobs_, job);
    if (job != current_) return;  // a newer measurement took its place
    current_.reset();
    timer_->stop();
    progress_->hide();
    cancel_->hide();
    if (job->Result) {
        job->View->Show(std::move(job->Result));
        emit Finished(job->View, true, {});
        return;
    }
    job->View->Clear();
    const bool cancelled = job->Cancel || job->Failure.Kind == measurement::FailureKind::Cancelled;
    emit Finished(job->View, false,
                  cancelled ? QString() : QString::fromStdString(job->Failure.Reason));
}

}  // namespace view
