#include "view/analysis_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include "analysis/spectrum.h"
#include "report/window_function.h"
#include "view/command_line.h"

namespace view {

AnalysisBar::AnalysisBar(const RecordingOptions& given, QWidget* parent)
    : QToolBar(tr("Analysis"), parent), next_(given), shown_(given) {
    setObjectName("analysis");
    BuildControls();
    Fill(given);
}

void AnalysisBar::BuildControls() {
    fftSize_ = new QSpinBox(this);
    fftSize_->setRange(MinFFTsize, std::numeric_limits<int32_t>::max());
    fftSize_->setAccessibleName(tr("FFT size of the selected recording"));
    window_ = new QComboBox(this);
    for (const report::WindowFunction& choice : report::WindowFunctions()) {
        window_->addItem(
            QString::fromLatin1(choice.Label.data(), static_cast<qsizetype>(choice.Label.size())),
            static_cast<int>(choice.Kind));
    }
    window_->setAccessibleName(tr("Window of the selected recording"));
    start_ = new QDoubleSpinBox(this);
    start_->setRange(0, MaxStartSeconds);
    start_->setDecimals(3);
    start_->setSuffix(tr(" s"));
    start_->setAccessibleName(tr("Start of the selected recording's block in seconds"));
    channels_ = new QComboBox(this);
    channels_->addItem(tr("1, 2 as recorded"), static_cast<int>(ChannelPair::LeftRight));
    channels_->addItem(tr("mid, side"), static_cast<int>(ChannelPair::MidSide));
    channels_->setAccessibleName(tr("Channels of the selected recording"));
    // Typing a number is one change, taken when it is entered.
    fftSize_->setKeyboardTracking(false);
    start_->setKeyboardTracking(false);
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        addWidget(l);
        addWidget(buddy);
    };
    label(tr("FFT &size "), fftSize_);
    label(tr(" &Window "), window_);
    label(tr(" S&tart "), start_);
    label(tr(" C&hannels "), channels_);
    connect(fftSize_, &QSpinBox::valueChanged, this, &AnalysisBar::Changed);
    connect(window_, &QComboBox::currentIndexChanged, this, &AnalysisBar::Changed);
    connect(start_, &QDoubleSpinBox::valueChanged, this, &AnalysisBar::Changed);
    connect(channels_, &QComboBox::currentIndexChanged, this, &AnalysisBar::Changed);
}

void AnalysisBar::Fill(const RecordingOptions& options) {
    const QSignalBlocker blockSize(fftSize_), blockWindow(window_), blockStart(start_),
        blockChannels(channels_);
    fftSize_->setValue(options.FFTsize);
    const int window = window_->findData(static_cast<int>(options.Window));
    window_->setCurrentIndex(window < 0 ? 0 : window);
    start_->setValue(options.StartSeconds);
    channels_->setCurrentIndex(channels_->findData(static_cast<int>(options.Channels)));
    shown_ = options;
}

bool AnalysisBar::Editable() const { return fftSize_->isEnabled(); }

void AnalysisBar::Show(const Layer* layer) {
    const bool report = layer != nullptr && !layer->Recording;
    for (QWidget* control : std::initializer_list<QWidget*>{fftSize_, window_, start_, channels_})
        control->setEnabled(!report);
    showsLayer_ = layer != nullptr && layer->Recording;
    if (showsLayer_) {
        next_ = *layer->Recording;
        Fill(next_);
    } else if (report) {
        const auto& totals = layer->Summary().Totals;
        Fill({.FFTsize =
                  static_cast<int32_t>(std::clamp<int64_t>(totals.FFTsize, MinFFTsize, INT32_MAX)),
              .Window = report::KindOfReportName(totals.Window),
              .StartSeconds = 0});
    } else {
        Fill(next_);
    }
}

void AnalysisBar::Changed() {
    // Only the control changed is taken, so that the others keep their exact values.
    RecordingOptions options = shown_;
    if (fftSize_->value() != shown_.FFTsize) options.FFTsize = fftSize_->value();
    const auto window = static_cast<WindowKind>(window_->currentData().toInt());
    if (window != shown_.Window) options.Window = window;
    // The box holds milliseconds: a start finer than that stands until the box is changed.
    if (std::abs(start_->value() - shown_.StartSeconds) > 0.0005)
        options.StartSeconds = start_->value();
    options.Channels = static_cast<ChannelPair>(channels_->currentData().toInt());
    if (options == shown_) return;
    shown_ = options;
    next_ = options;
    if (showsLayer_) emit LayerChanged(options);
}

}  // namespace view
