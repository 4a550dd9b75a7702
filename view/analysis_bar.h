// The tool bar of the analysis settings: those of the selected layer, to be changed for a
// recording (which analyses it again) and shown read-only for a report; and those of the next
// recording opened.
#pragma once

#include <QToolBar>

#include "view/layer.h"
#include "view/recording_options.h"

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace view {

class AnalysisBar : public QToolBar {
    Q_OBJECT

  public:
    /// given are the settings of the command line, used exactly until one is changed.
    explicit AnalysisBar(const RecordingOptions& given, QWidget* parent = nullptr);

    /// The settings of the next recording opened: the last ones set or shown for a recording,
    /// as given before any.
    const RecordingOptions& Next() const { return next_; }
    /// Shows layer's settings: a recording's can be changed, a report's are shown read-only;
    /// none shows the next recording's.
    void Show(const Layer* layer);
    /// Whether the controls take changes now.
    bool Editable() const;

    QSpinBox* FFTsizeBox() const { return fftSize_; }
    QComboBox* WindowBox() const { return window_; }
    QDoubleSpinBox* StartBox() const { return start_; }
    QComboBox* ChannelsBox() const { return channels_; }

  signals:
    /// The user changed a setting of the shown recording: it is to be analysed with options.
    void LayerChanged(const RecordingOptions& options);

  private:
    void BuildControls();
    /// Puts options into the controls without taking them as a change.
    void Fill(const RecordingOptions& options);
    /// Takes a change of one control into the settings shown.
    void Changed();

    QSpinBox* fftSize_ = nullptr;
    QComboBox* window_ = nullptr;
    QDoubleSpinBox* start_ = nullptr;
    QComboBox* channels_ = nullptr;
    RecordingOptions next_;
    /// The exact settings the controls show (the start box shows milliseconds).
    RecordingOptions shown_;
    /// Whether a recording's layer is shown, whose change re-analyses it.
    bool showsLayer_ = false;
};

}  // namespace view
