#include "four_step_convolution.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "base/headroom.h"

#include "fftw_shared.h"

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

void Multiply(fftw_complex& value, const QuorelComplex& factor) {
    const double re = value[0] * factor.re - value[1] * factor.im;
    const double im = value[0] * factor.im + value[1] * factor.re;
    value[0] = re;
    value[1] = im;
}

void Multiply(fftw_complex& value, const fftw_complex& factor) {
    Multiply(value, QuorelComplex{factor[0], factor[1]});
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

FourStepConvolution::~FourStepConvolution() {
    std::lock_guard lock(PlannerMutex());
    for (fftw_plan plan : {columnsForward_, columnsBackward_, rowForward_, rowBackward_}) {
        if (plan != nullptr) fftw_destroy_plan(plan);
    }
}

bool FourStepConvolution::Prepare() {
    const auto scratch = [](std::size_t count) {
        return static_cast<fftw_complex*>(std::aligned_alloc(64, count * sizeof(fftw_complex)));
    };
    buffer_.reset(scratch(rows_ * Panel));
    spare_.reset(scratch(rows_ * Panel));
    row_.reset(scratch(columns_));
    if (!buffer_ || !spare_ || !row_ || !(data_ = base::MapZeroed<fftw_complex>(size_)) ||
        !(spectrum_ = base::MapZeroed<fftw_complex>((rows_ / 2 + 1) * columns_)) ||
        !HasExecutionHeadroom()) {
        return false;
    }
    const int rows = static_cast<int>(rows_);
    const int columns = static_cast<int>(columns_);
    const int panel = static_cast<int>(Panel);
    // Out of place, which FFTW runs without the copies of its in-place plans.
    fftw_complex* buffer = buffer_.get();
    fftw_complex* spare = spare_.get();
    std::lock_guard lock(PlannerMutex());
    columnsForward_ = fftw_plan_many_dft(1, &rows, panel, buffer, nullptr, 1, rows, spare, nullptr,
                                         1, rows, FFTW_FORWARD, FFTW_ESTIMATE);
    columnsBackward_ = fftw_plan_many_dft(1, &rows, panel, spare, nullptr, 1, rows, buffer, nullptr,
                                          1, rows, FFTW_BACKWARD, FFTW_ESTIMATE);
    rowForward_ = fftw_plan_dft_1d(columns, data_.get(), row_.get(), FFTW_FORWARD, FFTW_ESTIMATE);
    rowBackward_ = fftw_plan_dft_1d(columns, row_.get(), data_.get(), FFTW_BACKWARD, FFTW_ESTIMATE);
    return columnsForward_ != nullptr && columnsBackward_ != nullptr && rowForward_ != nullptr &&
           rowBackward_ != nullptr;
}

bool FourStepConvolution::HasExecutionHeadroom() const {
    // FFTW ends the process when its own allocation fails; plans this small take at most a
    // buffer or two of their transforms.
    return base::HasHeadroom(FftwHeadroom(rows_ * Panel) + FftwHeadroom(columns_));
}

void FourStepConvolution::Forward(std::size_t column, std::size_t filledRows) {
    fftw_complex* buffer = buffer_.get();
    for (std::size_t p = 0; p < Panel && filledRows < rows_; ++p) {
        std::fill(&buffer[p * rows_ + filledRows][0], &buffer[(p + 1) * rows_][0], 0.0);
    }
    const fftw_complex* spare = spare_.get();
    fftw_execute_dft(columnsForward_, buffer, spare_.get());
    // The twiddle goes on here, in a loop that mostly waits for memory.
    fftw_complex* start = data_.get() + column;
    for (std::size_t row = 0; row < rows_; ++row) {
        const QuorelComplex* low = low_.data() + row % Split * columns_ + column;
        const QuorelComplex* high = high_.data() + row / Split * columns_ + column;
        for (std::size_t p = 0; p < Panel; ++p) {
            const QuorelComplex value =
                UnitRoots::Times({spare[p * rows_ + row][0], spare[p * rows_ + row][1]},
                                 UnitRoots::Times(low[p], high[p]));
            start[row * columns_ + p][0] = value.re;
            start[row * columns_ + p][1] = value.im;
        }
    }
}

void FourStepConvolution::Backward(std::size_t column) {
    fftw_complex* spare = spare_.get();
    const fftw_complex* start = data_.get() + column;
    for (std::size_t row = 0; row < rows_; ++row) {
        const QuorelComplex* low = low_.data() + row % Split * columns_ + column;
        const QuorelComplex* high = high_.data() + row / Split * columns_ + column;
        for (std::size_t p = 0; p < Panel; ++p) {
            // The conjugate of the forward twiddle.
            const QuorelComplex twiddle = UnitRoots::Times(low[p], high[p]);
            const QuorelComplex value =
                UnitRoots::Times({start[row * columns_ + p][0], start[row * columns_ + p][1]},
                                 {twiddle.re, -twiddle.im});
            spare[p * rows_ + row][0] = value.re;
            spare[p * rows_ + row][1] = value.im;
        }
    }
    fftw_execute_dft(columnsBackward_, spare, buffer_.get());
}

void FourStepConvolution::FilterRow(std::size_t k, fftw_complex* row) const {
    // Spectrum row k holds bins k + R j. The kernel's bin m - b equals bin b, which puts bin
    // k + R j of a row past R/2 at column C - 1 - j of row R - k.
    if (k <= rows_ / 2) {
        const fftw_complex* kernel = spectrum_.get() + k * columns_;
        for (std::size_t j = 0; j < columns_; ++j) Multiply(row[j], kernel[j]);
    } else {
        const fftw_complex* kernel = spectrum_.get() + (rows_ - k) * columns_ + columns_ - 1;
        for (std::size_t j = 0; j < columns_; ++j) Multiply(row[j], *(kernel - j));
    }
}

bool FourStepConvolution::SetKernel(const fftw_complex* kernel) {
    if (!HasExecutionHeadroom()) return false;
    fftw_complex* buffer = buffer_.get();
    for (std::size_t column = 0; column < columns_; column += Panel) {
        for (std::size_t row = 0; row < rows_; ++row) {
            for (std::size_t p = 0; p < Panel; ++p) {
                buffer[p * rows_ + row][0] = kernel[row * columns_ + column + p][0];
                buffer[p * rows_ + row][1] = kernel[row * columns_ + column + p][1];
            }
        }
        Forward(column, rows_);
    }
    const double scale = 1.0 / static_cast<double>(size_);
    for (std::size_t k = 0; k <= rows_ / 2; ++k) {
        fftw_execute_dft(rowForward_, data_.get() + k * columns_, row_.get());
        const fftw_complex* row = row_.get();
        fftw_complex* kept = spectrum_.get() + k * columns_;
        for (std::size_t j = 0; j < columns_; ++j) {
            kept[j][0] = row[j][0] * scale;
            kept[j][1] = row[j][1] * scale;
        }
    }
    return true;
}

bool FourStepConvolution::Filter() {
    if (!HasExecutionHeadroom()) return false;
    for (std::size_t k = 0; k < rows_; ++k) {
        fftw_complex* row = data_.get() + k * columns_;
        fftw_execute_dft(rowForward_, row, row_.get());
        FilterRow(k, row_.get());
        fftw_execute_dft(rowBackward_, row_.get(), row);
    }
    return true;
}

}  // namespace quorel
