// The window of wavspec-view: the panels, the cursor readout, the layers and the peak list, the
// menus, and loads on a worker thread with a progress bar.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>

#include "view/mode.h"
#include "view/recording_loader.h"
#include "view/spectrum_canvas.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QDoubleSpinBox;
class QTableWidget;
class QTimer;
class QAction;
class QLabel;

namespace view {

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
    QLineEdit* Readout() const { return readout_; }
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
    /// The tool bar with the analysis settings of the next recording opened.
    void BuildAnalysisBar(const RecordingOptions& recording);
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
    QLineEdit* readout_ = nullptr;
    QListWidget* layerList_ = nullptr;
    QTableWidget* peaks_ = nullptr;
    QSpinBox* peakCount_ = nullptr;
    QDoubleSpinBox* peakLevel_ = nullptr;
    QSpinBox* fftSize_ = nullptr;
    QComboBox* window_ = nullptr;
    QDoubleSpinBox* start_ = nullptr;
    /// The settings the window was made with, while no control of them has been changed.
    std::optional<RecordingOptions> given_;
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
