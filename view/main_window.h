// The window of wavspec-view: the panels, the cursor readout, the layers and the peak list, the
// menus, and loads on a worker thread with a progress bar.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QMainWindow>

#include "view/mode.h"
#include "view/recording_loader.h"
#include "view/spectrum_canvas.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QDoubleSpinBox;
class QTableWidget;
class QTimer;
class QAction;
class QComboBox;
class QMenu;

namespace view {

class AnalysisBar;
class OverviewStrip;
struct LoadJob;
class ModeHost;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(const RecordingOptions& recording, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Queues files to be opened one after the other.
    void Open(const std::vector<std::string>& paths);
    /// Whether any file was opened since the start.
    bool OpenedAny() const { return openedAny_; }
    /// Whether a load is running or waiting.
    bool Loading() const;
    /// Messages of failed opens are shown in message boxes unless this is off (tests).
    void SetMessageBoxes(bool on) { messageBoxes_ = on; }
    /// The last failure's message.
    const std::string& LastMessage() const { return lastMessage_; }

    const Layers& LayerList() const { return layers_; }
    SpectrumCanvas* Canvas() const { return canvas_; }
    /// The readout as shown, in two lines; Edit > Copy readout copies it as one.
    QLabel* Readout() const { return readout_; }
    AnalysisBar* Analysis() const { return analysis_; }
    QTableWidget* PeakTable() const { return peaks_; }
    QListWidget* LayerWidget() const { return layerList_; }
    /// The overview of the current recording layer.
    OverviewStrip* Overview() const { return overview_; }
    /// The status bar's words on the analysed seconds.
    QLabel* SpanLabel() const { return spanLabel_; }
    /// Exports the current view; the format follows the name (.png, .svg, .csv). False with the
    /// message shown when it fails.
    bool Export(const std::string& path);
    /// Shows mode in the central area (a mode without a page leaves it as it is).
    void SetMode(Mode mode);
    /// The central area's modes.
    ModeHost* Modes() const { return modes_; }

  signals:
    /// A queued file was opened or refused, and the queue is empty.
    void LoadsFinished();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    /// The tool bar with the analysis settings of the selected layer and the next recording.
    void BuildAnalysisBar(const RecordingOptions& recording);
    /// The readout's two lines under the panels.
    QWidget* BuildReadout(QWidget* parent);
    /// The View menu's choice of difference trace.
    void BuildDifferenceMenu(QMenu* view);
    /// The peak list wide enough for its columns.
    void FitPeakColumns();
    /// A size for the window that the screen's available area holds.
    void FitToScreen();
    /// The title: the open files, then the program.
    void RefreshTitle();
    /// Analyses the recording of layer row again with options, once the running load is done.
    void Reanalyse(int row, const RecordingOptions& options);
    /// Puts the finished job's layer in place of the one it analysed again, or after the others.
    void TakeLayer(LoadJob& job);
    /// The load's progress bar and its cancel button in the status bar.
    void BuildProgress();
    void BuildMenus();
    /// The tool bar of the measurements' own settings: overlap and averaging.
    void BuildMeasurementBar();
    /// The checkable actions of the modes, in menu and on their tool bar.
    void BuildModeActions(QMenu* menu);
    /// Hands the modes what the layers and the tool bars now ask them to measure.
    void RequestMeasurement();
    void BuildDocks();
    /// The overview strip of the current recording layer and its span on the status bar.
    void BuildOverview();
    /// Shows the overview of the layer in row when it is a recording, else none.
    void RefreshOverview(int row);
    /// Analyses the current recording layer again from seconds on, as the start box would.
    void MoveBlock(double seconds);
    void StartNextLoad();
    void LoadDone();
    void ShowFailure(const std::string& message);
    void RefreshLayers();
    void RefreshPeaks();
    void RefreshReadout();
    void ChooseOpen();
    void ChooseExport();
    void ChooseLevelRange();
    RecordingOptions NextRecording() const;

    Layers layers_;
    SpectrumCanvas* canvas_ = nullptr;
    QLabel* readout_ = nullptr;
    std::string readoutText_;
    QListWidget* layerList_ = nullptr;
    QTableWidget* peaks_ = nullptr;
    QSpinBox* peakCount_ = nullptr;
    QDoubleSpinBox* peakLevel_ = nullptr;
    AnalysisBar* analysis_ = nullptr;
    /// A layer to be analysed again after the running load: its row and settings.
    std::optional<std::pair<int, RecordingOptions>> reanalysis_;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QAction* logFrequency_ = nullptr;
    ModeHost* modes_ = nullptr;
    QSpinBox* overlap_ = nullptr;
    QComboBox* averaging_ = nullptr;
    std::vector<QAction*> modeActions_;
    /// The shown mode's readout of the value under the pointer.
    QString pointed_;
    OverviewStrip* overview_ = nullptr;
    QLabel* spanLabel_ = nullptr;
    std::vector<std::string> queue_;
    std::shared_ptr<LoadJob> job_;
    bool openedAny_ = false;
    bool messageBoxes_ = true;
    std::string lastMessage_;
};

}  // namespace view
