// The central area of the window as a stack of pages: the spectrum of the layers' blocks and
// one page per measurement mode, with what each mode measures and when it measures again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "measurement/welch.h"
#include "view/layer.h"
#include "view/mode.h"
#include "view/recording_loader.h"
#include "view/spectrum_canvas.h"

class QLabel;
class QStackedWidget;
class QStatusBar;

namespace view {

class ModeRunner;

/// What the tool bars set for the measurements.
struct MeasurementControls {
    RecordingOptions Analysis;
    /// The overlap of the segments in percent of a segment.
    int OverlapPercent = 50;
    measurement::Averaging Average = measurement::Averaging::Mean;
};

/// What a mode is to measure: the settings, or why there is nothing to measure.
struct ModeRequest {
    measurement::WelchSettings Settings;
    /// Empty when Settings can be measured; else what the page says instead.
    QString Note;
};

/// The periodic window that the measurements use for a window of the report's; none for one
/// they do not have.
std::optional<report::PeriodicWindow> PeriodicOf(WindowKind kind);

/// The request of the layer that a mode measures, the selected one (current) when it is a
/// recording, else the newest recording, with controls' settings; a note when there is none.
ModeRequest RequestFor(const Layers& layers, int current, const MeasurementControls& controls);

class ModeHost : public QObject {
    Q_OBJECT

  public:
    /// The stack of spectrum and one page per view of MakeModeViews; the runner's progress sits
    /// in statusBar.
    ModeHost(QWidget* spectrum, QStatusBar* statusBar, QWidget* parent);
    ~ModeHost() override;

    QStackedWidget* Stack() const { return stack_; }
    Mode Current() const { return mode_; }
    /// The view of mode; null for Mode::Spectrum and for a mode with no view.
    ModeView* ViewOf(Mode mode) const;
    /// Whether mode has a page.
    bool Has(Mode mode) const { return mode == Mode::Spectrum || ViewOf(mode) != nullptr; }
    /// The note shown on mode's page instead of a measurement; empty when there is none.
    QString NoteOf(Mode mode) const;

    /// Shows mode's page and measures it when its request changed since it was measured.
    void SetMode(Mode mode);
    /// Takes the request of the modes; the shown mode measures again when it changed.
    void SetRequest(const ModeRequest& request);
    /// Whether a measurement runs.
    bool Measuring() const;
    /// Lays out every view's frequency axis logarithmically or linearly.
    void SetLogarithmic(bool logarithmic);

  signals:
    /// The shown page changed.
    void ModeChanged(Mode mode);
    /// A view's pointer readout, for the status bar.
    void Pointed(const QString& text);
    /// A measurement of the shown mode finished (measured) or failed with message (empty when
    /// cancelled).
    void MeasurementDone(bool measured, const QString& message);

  private:
    struct Page {
        ModeView* View = nullptr;
        QLabel* Note = nullptr;
        /// The key of the settings last measured, empty when none is shown.
        std::string Measured;
    };

    void Measure(Page& page, bool again);
    Page* PageOf(ModeView* view);

    QStackedWidget* stack_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    ModeRunner* runner_ = nullptr;
    std::map<Mode, Page> pages_;
    ModeRequest request_;
    Mode mode_ = Mode::Spectrum;
};

}  // namespace view
