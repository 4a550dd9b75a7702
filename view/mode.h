// The measurements the view shows of a recording beside the spectrum of one block: each is a
// widget that hands a measurement to a worker thread and shows what comes back.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QString>
#include <QWidget>

#include "measurement/failure.h"
#include "measurement/welch.h"

namespace view {

/// What the central area shows.
enum class Mode {
    Spectrum,     ///< the spectrum of one block of each layer
    Average,      ///< both channels' averaged spectra
    Response,     ///< channel 2's response to channel 1 with the coherence
    Spectrogram,  ///< both channels over time
    Bands,        ///< fractional-octave band levels
};

/// Every mode, in the order of the menus.
inline constexpr Mode AllModes[] = {Mode::Spectrum, Mode::Average, Mode::Response,
                                    Mode::Spectrogram, Mode::Bands};

/// The mode's word on the command line: "spectrum", "average", ...
const char* ModeWord(Mode mode);
/// The mode of a word, compared in ASCII whatever the locale; none for another word.
std::optional<Mode> ModeOfWord(std::string_view word);

/// What a measurement gives back to its widget; each mode derives its own.
struct ModeResult {
    virtual ~ModeResult() = default;
};

/// A measurement to run on a worker thread: it touches no widget and no state of its view, calls
/// progress now and then, and stops with a failure when progress returns false.
using ModeMeasurement = std::function<std::unique_ptr<ModeResult>(
    const measurement::Progress& progress, measurement::Failure& failure)>;

/// The view of one measurement mode of the recording layer.
class ModeView : public QWidget {
    Q_OBJECT

  public:
    using QWidget::QWidget;

    virtual Mode Kind() const = 0;
    /// The measurement of the recording and settings that the window's tool bar gives (its Report
    /// is empty: the runner sets it).
    virtual ModeMeasurement Measure(const measurement::WelchSettings& settings) const = 0;
    /// Shows a finished measurement's result; called on the window's thread.
    virtual void Show(std::unique_ptr<ModeResult> result) = 0;
    /// Shows nothing: no recording is open, or its measurement failed or was cancelled.
    virtual void Clear() = 0;
    /// Exports what is shown, in the format the name's extension says (.png, .svg, .csv); false
    /// with message set to one line when it cannot.
    virtual bool Export(const std::string& path, std::string& message) const = 0;
    /// Lays the frequency axis out logarithmically (or linearly); a view without one ignores it.
    virtual void SetLogarithmic(bool /*logarithmic*/) {}
    /// A widget of the view's own for the window's status bar, shown while the view is; none by
    /// default.
    virtual QWidget* StatusWidget() { return nullptr; }

  signals:
    /// The value under the pointer, for the status bar; empty when it points at nothing.
    void Pointed(const QString& text);
    /// A setting of the view's own changed, so that its measurement is to be made again.
    void MeasureAgain();
};

}  // namespace view
