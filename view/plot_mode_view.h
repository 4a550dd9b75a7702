// The page of a measurement mode whose result is drawn as a plot over frequency (the averaged
// spectra, the response): what such pages share of showing, pointing into and exporting it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <QString>
#include <QVBoxLayout>

#include "view/mode.h"
#include "view/mode_export.h"
#include "view/mode_plot.h"

namespace view {

/// A mode's page that shows a Shown (its mode's ModeResult) as a PlotWidget filling the page;
/// the view of a mode says what the plot holds, what the readout and the CSV say.
template <class Shown>
class PlotModeView : public ModeView {
  public:
    void Show(std::unique_ptr<ModeResult> result) override {
        result_.reset(dynamic_cast<Shown*>(result.get()));
        if (result_) result.release();
        Replot();
    }
    void Clear() override {
        result_.reset();
        Replot();
    }
    bool Export(const std::string& path, std::string& message) const override {
        if (!result_) return RefuseExport(path, nothingToExport_, message);
        const auto csv = [this](std::string& text, std::string&) {
            text = CsvOf(*result_);
            return true;
        };
        const PlotData& data = plot_->Data();
        const render::PictureFrame frame = PlotPictureFrame(data);
        const auto draw = [&](QPainter& painter) { PaintPlotPicture(painter, data, frame); };
        return WriteModeExport(path, csv, draw, frame, message);
    }
    void SetLogarithmic(bool logarithmic) override {
        logarithmic_ = logarithmic;
        Replot();
    }

    /// What is shown; null when nothing is.
    const Shown* Result() const { return result_.get(); }
    PlotWidget* Plot() const { return plot_; }

  protected:
    /// The page with its plot, named plotName for assistive tools, at the top of a vertical
    /// layout that the view may add to; nothingToExport is the export's reason while nothing is
    /// shown.
    PlotModeView(const QString& plotName, const char* nothingToExport, QWidget* parent)
        : ModeView(parent), nothingToExport_(nothingToExport) {
        plot_ = new PlotWidget(this);
        plot_->setAccessibleName(plotName);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(plot_, 1);
        setFocusProxy(plot_);
        connect(plot_, &PlotWidget::CursorMoved, this,
                [this](int bin) { emit Pointed(result_ ? ReadoutOf(*result_, bin) : QString()); });
    }

    /// Draws what is shown again, as the view's settings say now.
    void Replot() {
        ShowBeside(result_.get());
        if (!result_) {
            plot_->SetData({});
            return;
        }
        PlotData data = PlotOf(*result_);
        data.Logarithmic = logarithmic_;
        plot_->SetData(std::move(data));
    }

  private:
    /// What the plot of result draws; its frequency axis is laid out by the page.
    virtual PlotData PlotOf(const Shown& result) const = 0;
    /// The readout of result's bin (-1: none).
    virtual QString ReadoutOf(const Shown& result, int bin) const = 0;
    /// The CSV text of result.
    virtual std::string CsvOf(const Shown& result) const = 0;
    /// Shows what the view says of result beside the plot (null: nothing is shown); nothing by
    /// default.
    virtual void ShowBeside(const Shown* /*result*/) {}

    std::unique_ptr<Shown> result_;
    PlotWidget* plot_ = nullptr;
    const char* nothingToExport_;
    bool logarithmic_ = false;
};

}  // namespace view
