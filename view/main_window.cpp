#include "view/main_window.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "view/analysis_bar.h"
#include "view/command_line.h"
#include "view/fitted_items.h"
#include "view/mode_host.h"
#include "view/open_input.h"
#include "view/spectrogram_view.h"
#include "view/overview_strip.h"
#include "view/peaks.h"
#include "view/readout.h"
#include "view/view_export.h"

namespace view {

/// One load on the worker thread: what it was given, what it made or why it failed.
struct LoadJob {
    std::string Path;
    RecordingOptions Options;
    LoadProgress Progress;
    std::unique_ptr<Layer> Result;
    std::string Error;
    bool Cancelled = false;
    QThread* Thread = nullptr;
    /// The row of the layer the job analyses again; -1 for a new one.
    int Replaces = -1;
};

MainWindow::MainWindow(const RecordingOptions& recording, QWidget* parent) : QMainWindow(parent) {
    RefreshTitle();
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    canvas_ = new SpectrumCanvas(layers_, central);
    layout->addWidget(canvas_, 1);
    layout->addWidget(BuildReadout(central));

    BuildAnalysisBar(recording);
    BuildMeasurementBar();
    BuildProgress();
    // After the load's progress, which stays the first of the status bar's widgets.
    modes_ = new ModeHost(central, statusBar(), this);
    setCentralWidget(modes_->Stack());
    BuildDocks();
    BuildOverview();
    BuildMenus();
    connect(canvas_, &SpectrumCanvas::CursorMoved, this, [this] { RefreshReadout(); });
    connect(modes_, &ModeHost::Pointed, this, [this](const QString& text) {
        pointed_ = text;
        if (text.isEmpty()) {
            statusBar()->clearMessage();
        } else {
            statusBar()->showMessage(text);
        }
    });
    connect(modes_, &ModeHost::MeasurementDone, this,
            [this](bool measured, const QString& message) {
                if (!measured && !message.isEmpty()) ShowFailure(message.toStdString());
            });
    // Any change of what the modes measure, after the handlers that note it.
    const auto request = [this] { RequestMeasurement(); };
    connect(analysis_->FFTsizeBox(), &QSpinBox::valueChanged, this, request);
    connect(analysis_->WindowBox(), &QComboBox::currentIndexChanged, this, request);
    connect(analysis_->StartBox(), &QDoubleSpinBox::valueChanged, this, request);
    connect(overlap_, &QSpinBox::valueChanged, this, request);
    connect(averaging_, &QComboBox::currentIndexChanged, this, request);
    connect(layerList_, &QListWidget::currentRowChanged, this, request);
    FitToScreen();
}

QWidget* MainWindow::BuildReadout(QWidget* parent) {
    // Two lines that wrap further when narrower, so that no field is ever cut off.
    readout_ = new QLabel(parent);
    readout_->setWordWrap(true);
    readout_->setTextFormat(Qt::PlainText);
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    readout_->setFocusPolicy(Qt::StrongFocus);
    readout_->setAccessibleName(tr("Cursor readout"));
    readout_->setAccessibleDescription(
        tr("The bin under the cursor as the report prints it, with both levels in dBFS"));
    readout_->setMinimumHeight(readout_->fontMetrics().lineSpacing() * 2 + 4);
    readout_->setText(tr("Point at a bin, or use Left and Right in the panels"));
    auto* label = new QLabel(tr("&Cursor:"), parent);
    label->setBuddy(readout_);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label, 0, Qt::AlignTop);
    layout->addWidget(readout_, 1);
    return row;
}

void MainWindow::FitToScreen() {
    QSize wanted(fontMetrics().averageCharWidth() * 140, fontMetrics().height() * 45);
    if (const QScreen* shown = screen()) {
        // Room for the frame that the window manager adds.
        const QSize room = shown->availableGeometry().size() - QSize(16, 48);
        wanted = wanted.boundedTo(room.expandedTo(minimumSizeHint()));
    }
    resize(wanted);
}

void MainWindow::RefreshTitle() {
    // The files shown, then the program, as windows of documents are titled; nothing is ever
    // modified here, so there is no mark for it.
    QStringList names;
    for (const auto& layer : layers_) names << QString::fromStdString(layer->Name);
    setWindowTitle(names.isEmpty() ? tr("wavspec-view")
                                   : tr("%1 \u2014 wavspec-view").arg(names.join(", ")));
}

void MainWindow::BuildAnalysisBar(const RecordingOptions& recording) {
    analysis_ = new AnalysisBar(recording, this);
    addToolBar(analysis_);
    connect(analysis_, &AnalysisBar::LayerChanged, this, [this](const RecordingOptions& options) {
        Reanalyse(canvas_->CurrentLayer(), options);
    });
}

void MainWindow::BuildMeasurementBar() {
    auto* bar = addToolBar(tr("Measurement"));
    bar->setObjectName("measurement");
    overlap_ = new QSpinBox(bar);
    overlap_->setObjectName("overlap");
    overlap_->setRange(0, 99);
    overlap_->setValue(50);
    overlap_->setSuffix(tr(" %"));
    overlap_->setAccessibleName(tr("Overlap of the measurements' segments"));
    averaging_ = new QComboBox(bar);
    averaging_->setObjectName("averaging");
    averaging_->addItem(tr("mean"), static_cast<int>(measurement::Averaging::Mean));
    averaging_->addItem(tr("median"), static_cast<int>(measurement::Averaging::Median));
    averaging_->setAccessibleName(tr("Averaging of the measurements' segments"));
    auto* overlapLabel = new QLabel(tr("Overla&p "), bar);
    overlapLabel->setBuddy(overlap_);
    auto* averagingLabel = new QLabel(tr(" Avera&ging "), bar);
    averagingLabel->setBuddy(averaging_);
    bar->addWidget(overlapLabel);
    bar->addWidget(overlap_);
    bar->addWidget(averagingLabel);
    bar->addWidget(averaging_);
}

void MainWindow::BuildModeActions(QMenu* menu) {
    auto* group = new QActionGroup(this);
    auto* bar = addToolBar(tr("Modes"));
    bar->setObjectName("modes");
    static const char* const Labels[] = {QT_TR_NOOP("&Spectrum"), QT_TR_NOOP("&Average"),
                                         QT_TR_NOOP("Respo&nse"), QT_TR_NOOP("Spectro&gram"),
                                         QT_TR_NOOP("&Bands")};
    int index = 0;
    for (Mode mode : AllModes) {
        QAction* action = menu->addAction(tr(Labels[index]));
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + index)));
        action->setCheckable(true);
        action->setChecked(mode == Mode::Spectrum);
        action->setEnabled(modes_->Has(mode));
        action->setData(static_cast<int>(mode));
        group->addAction(action);
        bar->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] { SetMode(mode); });
        modeActions_.push_back(action);
        ++index;
    }
}

void MainWindow::SetMode(Mode mode) {
    if (!modes_->Has(mode)) return;
    for (QAction* action : modeActions_) {
        action->setChecked(action->data().toInt() == static_cast<int>(mode));
    }
    statusBar()->clearMessage();
    pointed_.clear();
    RequestMeasurement();
    modes_->SetMode(mode);
    if (mode == Mode::Spectrum) {
        canvas_->setFocus();
    } else {
        modes_->Stack()->currentWidget()->setFocus();
    }
}

void MainWindow::RequestMeasurement() {
    const RecordingOptions analysis = NextRecording();
    modes_->SetRequest(
        RequestFor(layers_, canvas_->CurrentLayer(),
                   {analysis, overlap_->value(),
                    static_cast<measurement::Averaging>(averaging_->currentData().toInt())}));
}

void MainWindow::BuildProgress() {
    progress_ = new QProgressBar(this);
    progress_->setAccessibleName(tr("Load progress"));
    cancel_ = new QPushButton(tr("Cancel load"), this);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
    progress_->hide();
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (job_) job_->Progress.Cancel = true;
        queue_.clear();
        reanalysis_.reset();
    });
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        if (!job_) return;
        const uint64_t total = job_->Progress.Total;
        const uint64_t done = job_->Progress.Done;
        if (total == 0) {
            progress_->setRange(0, 0);
        } else {
            progress_->setRange(0, 1000);
            progress_->setValue(
                static_cast<int>(1000.0 * static_cast<double>(done) / static_cast<double>(total)));
        }
    });
}

MainWindow::~MainWindow() {
    // The measurements' workers stop before the views they measure for go.
    delete modes_;
    // A worker still running holds the job; the program ends without waiting for it.
    if (job_ && job_->Thread) {
        job_->Progress.Cancel = true;
        job_->Thread->wait();
    }
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &MainWindow::ChooseOpen);
    file->addAction(tr("&Export view..."), QKeySequence(tr("Ctrl+E")), this,
                    &MainWindow::ChooseExport);
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(tr("&Copy readout"), QKeySequence(tr("Ctrl+Shift+C")), this, [this] {
        QGuiApplication::clipboard()->setText(
            modes_->Current() == Mode::Spectrum ? QString::fromStdString(readoutText_) : pointed_);
    });

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(tr("&Reset zoom"), QKeySequence(Qt::CTRL | Qt::Key_0), this, [this] {
        canvas_->Span().Reset();
        canvas_->SpanChanged();
    });
    view->addAction(tr("Zoom &in"), QKeySequence::ZoomIn, this, [this] {
        canvas_->Span().ZoomAround(0.5, 2);
        canvas_->SpanChanged();
    });
    view->addAction(tr("Zoom &out"), QKeySequence::ZoomOut, this, [this] {
        canvas_->Span().ZoomAround(0.5, 0.5);
        canvas_->SpanChanged();
    });
    logFrequency_ = view->addAction(tr("&Logarithmic frequency"), QKeySequence(tr("Ctrl+L")));
    logFrequency_->setCheckable(true);
    connect(logFrequency_, &QAction::toggled, canvas_, &SpectrumCanvas::SetLogarithmic);
    connect(logFrequency_, &QAction::toggled, modes_, &ModeHost::SetLogarithmic);
    view->addAction(tr("Le&vel range..."), QKeySequence(tr("Ctrl+R")), this,
                    &MainWindow::ChooseLevelRange);
    BuildDifferenceMenu(view);
    view->addSeparator();
    BuildModeActions(view);
    view->addSeparator();
    view->addAction(tr("&Panels"), QKeySequence(tr("Alt+1")), this, [this] {
        if (modes_->Current() == Mode::Spectrum) {
            canvas_->setFocus();
        } else {
            modes_->Stack()->currentWidget()->setFocus();
        }
    });
    view->addAction(tr("La&yers"), QKeySequence(tr("Alt+2")), this,
                    [this] { layerList_->setFocus(); });
    view->addAction(tr("P&eaks"), QKeySequence(tr("Alt+3")), this, [this] { peaks_->setFocus(); });
}

void MainWindow::BuildDifferenceMenu(QMenu* view) {
    QMenu* menu = view->addMenu(tr("&Difference"));
    auto* group = new QActionGroup(menu);
    const auto choice = [&](const QString& text, DifferenceKind kind) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(kind == canvas_->Difference());
        action->setData(static_cast<int>(kind));
        group->addAction(action);
        connect(action, &QAction::triggered, canvas_,
                [this, kind] { canvas_->SetDifference(kind); });
    };
    choice(tr("&None"), DifferenceKind::None);
    choice(tr("&Channel 2 minus channel 1"), DifferenceKind::Channels);
    choice(tr("Current &layer minus the first other visible layer"), DifferenceKind::Layers);
}

void MainWindow::BuildDocks() {
    auto* layersDock = new QDockWidget(tr("Layers"), this);
    layersDock->setObjectName("layers");
    layerList_ = new QListWidget(layersDock);
    layerList_->setAccessibleName(tr("Layers"));
    // Long names give way in their middle, where two files' names differ least; the tooltip
    // holds the whole.
    layerList_->setTextElideMode(Qt::ElideMiddle);
    layerList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layerList_->setItemDelegate(new FittedItems(layerList_));
    layersDock->setWidget(layerList_);
    addDockWidget(Qt::RightDockWidgetArea, layersDock);
    connect(layerList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = layerList_->row(item);
        if (row < 0 || row >= static_cast<int>(layers_.size())) return;
        const bool visible = item->checkState() == Qt::Checked;
        if (layers_[static_cast<std::size_t>(row)]->Visible == visible) return;
        layers_[static_cast<std::size_t>(row)]->Visible = visible;
        canvas_->LayersChanged();
        RefreshPeaks();
    });
    connect(layerList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0) return;
        canvas_->SetCurrentLayer(row);
        analysis_->Show(layers_[static_cast<std::size_t>(row)].get());
        RefreshPeaks();
        RefreshReadout();
    });

    auto* peaksDock = new QDockWidget(tr("Peaks"), this);
    peaksDock->setObjectName("peaks");
    auto* peaksBox = new QWidget(peaksDock);
    auto* form = new QFormLayout;
    peakCount_ = new QSpinBox(peaksBox);
    peakCount_->setRange(1, 1000);
    peakCount_->setValue(10);
    peakLevel_ = new QDoubleSpinBox(peaksBox);
    peakLevel_->setRange(-400, 100);
    peakLevel_->setValue(-100);
    peakLevel_->setSuffix(tr(" dBFS"));
    form->addRow(tr("Peaks per &channel:"), peakCount_);
    form->addRow(tr("&Above:"), peakLevel_);
    peaks_ = new QTableWidget(0, 3, peaksBox);
    peaks_->setHorizontalHeaderLabels({tr("Channel"), tr("Frequency / Hz"), tr("Level / dBFS")});
    peaks_->setAccessibleName(tr("Peaks of the current layer"));
    peaks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    peaks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    peaks_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    peaks_->verticalHeader()->hide();
    auto* box = new QVBoxLayout(peaksBox);
    box->addLayout(form);
    box->addWidget(peaks_, 1);
    peaksDock->setWidget(peaksBox);
    addDockWidget(Qt::RightDockWidgetArea, peaksDock);
    connect(peakCount_, &QSpinBox::valueChanged, this, [this] { RefreshPeaks(); });
    connect(peakLevel_, &QDoubleSpinBox::valueChanged, this, [this] { RefreshPeaks(); });
    auto centre = [this](int row) {
        if (row < 0) return;
        const QTableWidgetItem* item = peaks_->item(row, 1);
        if (item == nullptr) return;
        canvas_->CentreOn(item->data(Qt::UserRole).toDouble());
    };
    connect(peaks_, &QTableWidget::cellClicked, this, [centre](int row, int) { centre(row); });
    connect(peaks_, &QTableWidget::cellActivated, this, [centre](int row, int) { centre(row); });
}

void MainWindow::BuildOverview() {
    auto* dock = new QDockWidget(tr("Overview"), this);
    dock->setObjectName("overview");
    overview_ = new OverviewStrip(dock);
    dock->setWidget(overview_);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    spanLabel_ = new QLabel(this);
    spanLabel_->setAccessibleName(tr("Analysed span"));
    statusBar()->addPermanentWidget(spanLabel_);
    connect(overview_, &OverviewStrip::SpanTextChanged, spanLabel_, &QLabel::setText);
    connect(overview_, &OverviewStrip::StartChosen, this, &MainWindow::MoveBlock);
    // A click in the spectrogram chooses a block start as the strip's mark does.
    if (auto* spectrogram = dynamic_cast<SpectrogramView*>(modes_->ViewOf(Mode::Spectrogram))) {
        connect(spectrogram, &SpectrogramView::BlockChosen, this, &MainWindow::MoveBlock);
    }
    connect(layerList_, &QListWidget::currentRowChanged, this, &MainWindow::RefreshOverview);
}

void MainWindow::RefreshOverview(int row) {
    const bool recording = row >= 0 && row < static_cast<int>(layers_.size()) &&
                           layers_[static_cast<std::size_t>(row)]->Recorded;
    if (!recording) {
        overview_->SetRecording({}, {});
        return;
    }
    const Layer& layer = *layers_[static_cast<std::size_t>(row)];
    overview_->SetRecording(layer.Path, *layer.Recorded);
}

void MainWindow::MoveBlock(double seconds) {
    const int row = layerList_->currentRow();
    if (row < 0 || row >= static_cast<int>(layers_.size())) return;
    const Layer& layer = *layers_[static_cast<std::size_t>(row)];
    if (!layer.Recorded || !layer.Recording) return;
    // The recording is analysed again from there in place of its layer, as the start box does.
    RecordingOptions options = *layer.Recording;
    options.StartSeconds = seconds;
    Reanalyse(row, options);
}

RecordingOptions MainWindow::NextRecording() const { return analysis_->Next(); }

bool MainWindow::Loading() const {
    return job_ != nullptr || !queue_.empty() || reanalysis_.has_value();
}

void MainWindow::Reanalyse(int row, const RecordingOptions& options) {
    if (row < 0 || row >= static_cast<int>(layers_.size())) return;
    // A later change replaces one not yet begun.
    reanalysis_.emplace(row, options);
    if (!job_) StartNextLoad();
}

void MainWindow::Open(const std::vector<std::string>& paths) {
    queue_.insert(queue_.end(), paths.begin(), paths.end());
    if (!job_) StartNextLoad();
}

void MainWindow::StartNextLoad() {
    if (queue_.empty() && !reanalysis_) {
        progress_->hide();
        cancel_->hide();
        progressTimer_->stop();
        emit LoadsFinished();
        return;
    }
    auto job = std::make_shared<LoadJob>();
    if (reanalysis_) {
        job->Replaces = reanalysis_->first;
        job->Path = layers_[static_cast<std::size_t>(job->Replaces)]->Path;
        job->Options = reanalysis_->second;
        reanalysis_.reset();
    } else {
        job->Path = queue_.front();
        queue_.erase(queue_.begin());
        job->Options = NextRecording();
    }
    job_ = job;
    statusBar()->showMessage(tr("Opening %1").arg(QString::fromStdString(job->Path)));
    progress_->setRange(0, 0);
    progress_->show();
    cancel_->show();
    progressTimer_->start();
    job->Thread = QThread::create([job] {
        try {
            job->Result = OpenInput(job->Path, job->Options, job->Progress);
        } catch (const LoadCancelled&) {
            job->Cancelled = true;
        } catch (const InputError& error) {
            job->Error = error.what();
        } catch (const std::bad_alloc&) {
            job->Error = Message(job->Path, "there is not enough memory to open it");
        } catch (const std::exception& error) {
            job->Error = Message(job->Path, error.what());
        }
    });
    connect(job->Thread, &QThread::finished, this, &MainWindow::LoadDone);
    job->Thread->start();
    if (!job->Thread->isRunning() && !job->Thread->isFinished()) {
        // No thread to be had, so no finished signal will come: the load ends here, said as
        // a shortage of memory like any other.
        job->Error = Message(job->Path, "there is not enough memory to open it");
        QMetaObject::invokeMethod(this, &MainWindow::LoadDone, Qt::QueuedConnection);
    }
}

void MainWindow::LoadDone() {
    std::shared_ptr<LoadJob> job = std::move(job_);
    job->Thread->wait();
    job->Thread->deleteLater();
    job->Thread = nullptr;
    statusBar()->clearMessage();
    if (job->Result) {
        TakeLayer(*job);
        statusBar()->showMessage(tr("Opened %1").arg(QString::fromStdString(job->Path)), 5000);
    } else if (job->Cancelled) {
        statusBar()->showMessage(tr("Cancelled %1").arg(QString::fromStdString(job->Path)), 5000);
    } else {
        ShowFailure(job->Error);
    }
    if (job->Replaces >= 0 && !job->Result) {
        // The layer stays as it was, and the tool bar says so again.
        analysis_->Show(layers_[static_cast<std::size_t>(job->Replaces)].get());
    }
    StartNextLoad();
}

void MainWindow::TakeLayer(LoadJob& job) {
    openedAny_ = true;
    int row = job.Replaces;
    if (row >= 0 && row < static_cast<int>(layers_.size())) {
        job.Result->Visible = layers_[static_cast<std::size_t>(row)]->Visible;
        layers_[static_cast<std::size_t>(row)] = std::move(job.Result);
    } else {
        layers_.push_back(std::move(job.Result));
        row = static_cast<int>(layers_.size()) - 1;
    }
    RefreshLayers();
    RefreshTitle();
    canvas_->LayersChanged();
    if (layerList_->currentRow() == row) {
        // The same row names a new layer: everything shown of it follows.
        canvas_->SetCurrentLayer(row);
        analysis_->Show(layers_[static_cast<std::size_t>(row)].get());
        RefreshPeaks();
        RefreshReadout();
        RefreshOverview(row);
    } else {
        layerList_->setCurrentRow(row);
    }
    RequestMeasurement();
}

void MainWindow::ShowFailure(const std::string& message) {
    lastMessage_ = message;
    std::fprintf(stderr, "wavspec-view: %s\n", message.c_str());
    if (messageBoxes_) {
        QMessageBox::warning(this, tr("wavspec-view"), QString::fromStdString(message));
    }
}

void MainWindow::RefreshLayers() {
    const QSignalBlocker block(layerList_);
    layerList_->clear();
    for (const auto& layer : layers_) {
        const std::string text = layer->Name + "  (" + layer->Settings + ")";
        auto* item = new QListWidgetItem(QString::fromStdString(text), layerList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(layer->Visible ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(QString::fromStdString(text + "\n" + layer->Path));
    }
}

void MainWindow::RefreshPeaks() {
    peaks_->setRowCount(0);
    const int current = canvas_->CurrentLayer();
    if (current < 0 || current >= static_cast<int>(layers_.size())) return;
    const Layer& layer = *layers_[static_cast<std::size_t>(current)];
    for (int channel = 1; channel <= 2; ++channel) {
        for (const Peak& peak :
             FindPeaks(layer, channel, static_cast<std::size_t>(peakCount_->value()),
                       peakLevel_->value())) {
            const int row = peaks_->rowCount();
            peaks_->insertRow(row);
            peaks_->setItem(row, 0, new QTableWidgetItem(QString::number(channel)));
            auto* frequency = new QTableWidgetItem(QString::number(peak.Frequency, 'f', 3));
            frequency->setData(Qt::UserRole, peak.Frequency);
            peaks_->setItem(row, 1, frequency);
            peaks_->setItem(row, 2, new QTableWidgetItem(QString::number(peak.Level, 'f', 2)));
        }
    }
    FitPeakColumns();
}

void MainWindow::FitPeakColumns() {
    // The dock is as wide as the columns, so that no column is ever cut.
    peaks_->resizeColumnsToContents();
    const int width = peaks_->horizontalHeader()->length() + 2 * peaks_->frameWidth() +
                      peaks_->verticalScrollBar()->sizeHint().width();
    peaks_->setMinimumWidth(width);
}

void MainWindow::RefreshReadout() {
    const int current = canvas_->CurrentLayer();
    if (current < 0 || current >= static_cast<int>(layers_.size()) || canvas_->CursorBin() < 1) {
        readout_->clear();
        readoutText_.clear();
        return;
    }
    const Layer& layer = *layers_[static_cast<std::size_t>(current)];
    readoutText_ = ReadoutText(layer, canvas_->CursorBin());
    readout_->setText(QString::fromStdString(ReadoutLines(layer, canvas_->CursorBin())));
    QAccessibleValueChangeEvent event(readout_, readout_->text());
    QAccessible::updateAccessibility(&event);
}

void MainWindow::ChooseOpen() {
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Open reports or recordings"), QString(),
        tr("Reports and recordings (*.txt *.wav *.flac *.ogg *.aif *.aiff);;All files (*)"));
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(file.toStdString());
    Open(paths);
}

bool MainWindow::Export(const std::string& path) {
    if (ModeView* mode = modes_->ViewOf(modes_->Current())) {
        std::string message;
        if (!mode->Export(path, message)) {
            ShowFailure(message);
            return false;
        }
        statusBar()->showMessage(tr("Exported %1").arg(QString::fromStdString(path)), 5000);
        return true;
    }
    const std::string extension = std::filesystem::path(path).extension().string();
    try {
        std::vector<const Layer*> visible;
        for (const auto& layer : layers_) {
            if (layer->Visible) visible.push_back(layer.get());
        }
        if (visible.empty()) throw std::runtime_error("there is no visible layer to export");
        if (extension == ".csv" || extension == ".CSV") {
            ExportCsv(path, visible, canvas_->Span());
        } else {
            ExportPicture(path, visible, canvas_->Span(), 1600, 1000);
        }
        statusBar()->showMessage(tr("Exported %1").arg(QString::fromStdString(path)), 5000);
        return true;
    } catch (const std::exception& error) {
        ShowFailure(Message(path, error.what()));
        return false;
    }
}

void MainWindow::ChooseExport() {
    const QString file = QFileDialog::getSaveFileName(
        this, tr("Export the view"), QString(),
        tr("PNG picture (*.png);;SVG picture (*.svg);;Visible bins as CSV (*.csv)"));
    if (!file.isEmpty()) Export(file.toStdString());
}

void MainWindow::ChooseLevelRange() {
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Level range"));
    auto* form = new QFormLayout(&dialog);
    const auto [low, high] = canvas_->LevelRange();
    auto* automatic = new QCheckBox(tr("&Follow the data"), &dialog);
    auto* top = new QDoubleSpinBox(&dialog);
    auto* bottom = new QDoubleSpinBox(&dialog);
    for (QDoubleSpinBox* box : {top, bottom}) {
        box->setRange(-400, 200);
        box->setSuffix(tr(" dBFS"));
    }
    top->setValue(high);
    bottom->setValue(low);
    form->addRow(automatic);
    form->addRow(tr("&Highest:"), top);
    form->addRow(tr("&Lowest:"), bottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    if (automatic->isChecked()) {
        canvas_->SetLevelRange(std::nullopt, std::nullopt);
    } else {
        canvas_->SetLevelRange(bottom->value(), top->value());
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (job_) {
        // A block being read or transformed cannot be stopped halfway: the program ends now.
        std::fflush(nullptr);
        std::_Exit(openedAny_ ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    Open(paths);
    event->acceptProposedAction();
}

}  // namespace view
