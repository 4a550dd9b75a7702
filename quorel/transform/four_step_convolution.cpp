#include "quorel/transform/four_step_convolution.h"

#include <algorithm>
#include <new>

#include "base/headroom.h"

#include "quorel/transform/complex_product.h"
#include "quorel/transform/unit_roots.h"

namespace quorel {

namespace {

// Columns of at most 2048 points keep a panel's two buffers (256 KiB each) within a core's
// second-level cache; longer transforms go to the rows, which run one at a time.
constexpr unsigned MaxRowsLog2 = 11;

unsigned Log2(std::size_t n) {
    unsigned log = 0;
    while ((std::size_t{1} << log) < n) ++log;
    return log;
}

}  // namespace

std::unique_ptr<FourStepConvolution> FourStepConvolution::Create(std::size_t m) {
    if (m < Panel * Panel || (m & (m - 1)) != 0) return nullptr;
    try {
        std::unique_ptr<FourStepConvolution> convolution(new FourStepConvolution(m));
        if (convolution->Prepare()) return convolution;
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

FourStepConvolution::FourStepConvolution(std::size_t m)
    : size_(m),
      rows_(std::size_t{1} << std::min(Log2(m) - Log2(m) / 2, MaxRowsLog2)),
      columns_(m / rows_) {
    const UnitRoots roots(m);
    const auto table = [&](std::size_t rows, std::size_t rowStep) {
        std::vector<QuorelComplex> values(rows * columns_);
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t j = 0; j < columns_; ++j) {
                values[r * columns_ + j] = roots(j * r * rowStep & (m - 1));
            }
        }
        return values;
    };
    low_ = table(std::min(rows_, Split), 1);
    high_ = table(std::max<std::size_t>(rows_ / Split, 1), Split);
}

bool FourStepConvolution::Prepare() {
    const auto scratch = [](std::size_t count) {
        return static_cast<QuorelComplex*>(std::aligned_alloc(64, count * sizeof(QuorelComplex)));
    };
    buffer_.reset(scratch(rows_ * Panel));
    spare_.reset(scratch(rows_ * Panel));
    row_.reset(scratch(columns_));
    if (!buffer_ || !spare_ || !row_ || !(data_ = base::MapZeroed<QuorelComplex>(size_)) ||
        !(spectrum_ = base::MapZeroed<QuorelComplex>((rows_ / 2 + 1) * columns_)) ||
        !HasExecutionHeadroom()) {
        return false;
    }
    const int rows = static_cast<int>(rows_);
    const int columns = static_cast<int>(columns_);
    const int panel = static_cast<int>(Panel);
    // Out of place, which FFTW runs without the copies of its in-place plans.
    fftw_complex* buffer = AsFftw(buffer_.get());
    fftw_complex* spare = AsFftw(spare_.get());
    fftw_complex* matrix = AsFftw(Matrix());
    fftw_complex* row = AsFftw(row_.get());
    columnsForward_ = MakePlan([&] {
        return fftw_plan_many_dft(1, &rows, panel, buffer, nullptr, 1, rows, spare, nullptr, 1,
                                  rows, FFTW_FORWARD, FFTW_ESTIMATE);
    });
    columnsBackward_ = MakePlan([&] {
        return fftw_plan_many_dft(1, &rows, panel, spare, nullptr, 1, rows, buffer, nullptr, 1,
                                  rows, FFTW_BACKWARD, FFTW_ESTIMATE);
    });
    rowForward_ = MakePlan(
        [&] { return fftw_plan_dft_1d(columns, matrix, row, FFTW_FORWARD, FFTW_ESTIMATE); });
    rowBackward_ = MakePlan(
        [&] { return fftw_plan_dft_1d(columns, row, matrix, FFTW_BACKWARD, FFTW_ESTIMATE); });
    return columnsForward_ && columnsBackward_ && rowForward_ && rowBackward_;
}

bool FourStepConvolution::HasExecutionHeadroom() const {
    // FFTW ends the process when its own allocation fails; plans this small take at most a
    // buffer or two of their transforms.
    return base::HasHeadroom(FftwHeadroom(rows_ * Panel) + FftwHeadroom(columns_));
}

QuorelComplex FourStepConvolution::Twiddle(std::size_t row, std::size_t column,
                                           std::size_t p) const {
    return Times(low_[row % Split * columns_ + column + p],
                 high_[row / Split * columns_ + column + p]);
}

void FourStepConvolution::ForwardPanel(std::size_t column, std::size_t filledRows) {
    QuorelComplex* buffer = buffer_.get();
    for (std::size_t p = 0; p < Panel && filledRows < rows_; ++p) {
        std::fill(buffer + p * rows_ + filledRows, buffer + (p + 1) * rows_, QuorelComplex{0, 0});
    }
    fftw_execute_dft(columnsForward_.get(), AsFftw(buffer), AsFftw(spare_.get()));
    // The twiddle goes on here, in a loop that mostly waits for memory.
    const QuorelComplex* spare = spare_.get();
    QuorelComplex* start = Matrix() + column;
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t p = 0; p < Panel; ++p) {
            start[row * columns_ + p] = Times(spare[p * rows_ + row], Twiddle(row, column, p));
        }
    }
}

void FourStepConvolution::BackwardPanel(std::size_t column) {
    QuorelComplex* spare = spare_.get();
    const QuorelComplex* start = Matrix() + column;
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t p = 0; p < Panel; ++p) {
            // The conjugate of the forward twiddle.
            spare[p * rows_ + row] =
                Times(start[row * columns_ + p], Conjugate(Twiddle(row, column, p)));
        }
    }
    fftw_execute_dft(columnsBackward_.get(), AsFftw(spare), AsFftw(buffer_.get()));
}

void FourStepConvolution::FilterRow(std::size_t k, QuorelComplex* row) const {
    // Spectrum row k holds bins k + R j. The kernel's bin m - b equals bin b, which puts bin
    // k + R j of a row past R/2 at column C - 1 - j of row R - k.
    if (k <= rows_ / 2) {
        const QuorelComplex* kernel = spectrum_.get() + k * columns_;
        for (std::size_t j = 0; j < columns_; ++j) row[j] = Times(row[j], kernel[j]);
    } else {
        const QuorelComplex* kernel = spectrum_.get() + (rows_ - k) * columns_ + columns_ - 1;
        for (std::size_t j = 0; j < columns_; ++j) row[j] = Times(row[j], *(kernel - j));
    }
}

bool FourStepConvolution::SetKernel(const QuorelComplex* kernel) {
    if (!HasExecutionHeadroom()) return false;
    for (std::size_t column = 0; column < columns_; column += Panel) {
        Forward(column, rows_, [&](std::size_t row, QuorelComplex* values) {
            std::copy_n(kernel + row * columns_ + column, Panel, values);
        });
    }
    const double scale = 1.0 / static_cast<double>(size_);
    QuorelComplex* spectrum = spectrum_.get();
    for (std::size_t k = 0; k <= rows_ / 2; ++k) {
        fftw_execute_dft(rowForward_.get(), AsFftw(Matrix() + k * columns_), AsFftw(row_.get()));
        const QuorelComplex* row = row_.get();
        QuorelComplex* kept = spectrum + k * columns_;
        for (std::size_t j = 0; j < columns_; ++j) kept[j] = {row[j].re * scale, row[j].im * scale};
    }
    return true;
}

bool FourStepConvolution::Filter() {
    if (!HasExecutionHeadroom()) return false;
    for (std::size_t k = 0; k < rows_; ++k) {
        QuorelComplex* row = Matrix() + k * columns_;
        fftw_execute_dft(rowForward_.get(), AsFftw(row), AsFftw(row_.get()));
        FilterRow(k, row_.get());
        fftw_execute_dft(rowBackward_.get(), AsFftw(row_.get()), AsFftw(row));
    }
    return true;
}

}  // namespace quorel
