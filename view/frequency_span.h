// The frequency range that the panels show and how the user's gestures move it: zoom around a
// point, pan by a part of the width, zoom to a box, reset; on a linear or logarithmic axis.
#pragma once

namespace view {

class FrequencySpan {
  public:
    /// Everything there is to show: [low, high] Hz with 0 <= low < high. lowestLog is where a
    /// logarithmic axis starts (above 0: the first bin's frequency).
    FrequencySpan(double low = 0, double high = 1, double lowestLog = 1);

    double Low() const { return low_; }
    double High() const { return high_; }
    bool Logarithmic() const { return log_; }
    /// Switches the scale and shows everything.
    void SetLogarithmic(bool log);
    /// Sets what there is to show and shows it all.
    void SetLimits(double low, double high, double lowestLog);

    /// The frequency at fraction (0 at the left edge, 1 at the right) of the width.
    double At(double fraction) const;
    /// The fraction of the width at which frequency lies (outside 0 .. 1 when not shown).
    double FractionOf(double frequency) const;

    /// Zooms by factor (above 1 narrows) keeping the frequency at fraction where it is.
    void ZoomAround(double fraction, double factor);
    /// Moves the view by fraction of its width (positive shows higher frequencies).
    void Pan(double fraction);
    /// Shows the frequencies between the two fractions of the width (in either order); a box
    /// narrower than a thousandth of the width is ignored, as a click is no box.
    void ZoomToFractions(double from, double to);
    /// Keeps the width and puts frequency in the middle.
    void CentreOn(double frequency);
    /// Shows everything.
    void Reset();
    /// Whether everything is shown.
    bool ShowsAll() const;

  private:
    /// The unit in which the axis is linear: Hz or log10 Hz.
    double Linear(double frequency) const;
    double Unlinear(double value) const;
    double LimitLow() const { return log_ ? lowestLog_ : limitLow_; }
    /// Sets the shown range in the linear unit, kept inside the limits and at least a minimum
    /// width wide.
    void Show(double low, double high);

    double limitLow_, limitHigh_, lowestLog_;
    bool log_ = false;
    double low_, high_;
};

}  // namespace view
