#include "quorel/transform/four_step_convolution.h"

#include <pthread.h>

#include <algorithm>
#include <new>

#include "base/headroom.h"
#include "base/processors.h"
#include "base/work_sharing.h"

#include "quorel/transform/complex_product.h"
#include "quorel/transform/transform_threads.h"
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

// Address space a thread takes: its stack, and the malloc arena glibc reserves at a thread's first
// allocation (64 MiB on 64-bit systems).
std::size_t ThreadBytes() {
    std::size_t stack = std::size_t{8} << 20;
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    }
    return stack + (std::size_t{64} << 20);
}

}  // namespace

std::unique_ptr<FourStepConvolution> FourStepConvolution::Create(std::size_t m) {
    if (m < Panel * Panel || (m & (m - 1)) != 0) return nullptr;
    // One lane, on the calling thread, unless the program allowed more; never more than the
    // processors the process may run on.
    const std::size_t lanes =
        m < SharedSize ? 1
                       : std::min({AllowedTransformThreads(), base::UsableProcessors(), MaxLanes});
    try {
        std::unique_ptr<FourStepConvolution> convolution(new FourStepConvolution(m, lanes));
        if (convolution->Prepare()) return convolution;
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

FourStepConvolution::FourStepConvolution(std::size_t m, std::size_t lanes)
    : size_(m),
      rows_(std::size_t{1} << std::min(Log2(m) - Log2(m) / 2, MaxRowsLog2)),
      columns_(m / rows_),
      lanes_(lanes),
      threadBytes_(lanes > 1 ? ThreadBytes() : 0) {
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
    for (Lane& lane : lanes_) {
        lane.Buffer.reset(scratch(rows_ * Panel));
        lane.Spare.reset(scratch(rows_ * Panel));
        lane.Row.reset(scratch(columns_));
        if (!lane.Buffer || !lane.Spare || !lane.Row) return false;
    }
    if (!(data_ = base::MapZeroed<QuorelComplex>(size_)) ||
        !(spectrum_ = base::MapZeroed<QuorelComplex>((rows_ / 2 + 1) * columns_)) ||
        !HasExecutionHeadroom()) {
        return false;
    }
    const int rows = static_cast<int>(rows_);
    const int columns = static_cast<int>(columns_);
    const int panel = static_cast<int>(Panel);
    // Out of place, which FFTW runs without the copies of its in-place plans. Every lane's
    // buffers are aligned alike, so that the plans made on the first lane's run on all.
    fftw_complex* buffer = AsFftw(lanes_[0].Buffer.get());
    fftw_complex* spare = AsFftw(lanes_[0].Spare.get());
    fftw_complex* matrix = AsFftw(Matrix());
    fftw_complex* row = AsFftw(lanes_[0].Row.get());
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

bool FourStepConvolution::HasExecutionHeadroom() const { return base::HasHeadroom(LaneHeadroom()); }

std::size_t FourStepConvolution::LaneHeadroom() const {
    // FFTW ends the process when its own allocation fails; plans this small take at most a
    // buffer or two of their transforms.
    return FftwHeadroom(rows_ * Panel) + FftwHeadroom(columns_);
}

void FourStepConvolution::ShareOut(std::size_t count, const LaneWork& work) {
    std::size_t lanes = std::max<std::size_t>(std::min(lanes_.size(), count), 1);
    // Threads start only where they and FFTW's buffers on every lane fit: a thread's stack must
    // not take the room that HasExecutionHeadroom found for this one's.
    if (lanes > 1 && !base::HasHeadroom(lanes * LaneHeadroom() + (lanes - 1) * threadBytes_)) {
        lanes = 1;
    }
    base::ShareWork(lanes - 1, [&](std::size_t lane) {
        work.Run(work.Context, lanes_[lane], count * lane / lanes, count * (lane + 1) / lanes);
    });
}

QuorelComplex FourStepConvolution::Twiddle(std::size_t row, std::size_t column,
                                           std::size_t p) const {
    return Times(low_[row % Split * columns_ + column + p],
                 high_[row / Split * columns_ + column + p]);
}

void FourStepConvolution::ForwardPanel(Lane& lane, std::size_t column, std::size_t filledRows) {
    QuorelComplex* buffer = lane.Buffer.get();
    for (std::size_t p = 0; p < Panel && filledRows < rows_; ++p) {
        std::fill(buffer + p * rows_ + filledRows, buffer + (p + 1) * rows_, QuorelComplex{0, 0});
    }
    fftw_execute_dft(columnsForward_.get(), AsFftw(buffer), AsFftw(lane.Spare.get()));
    // The twiddle goes on here, in a loop that mostly waits for memory.
    const QuorelComplex* spare = lane.Spare.get();
    QuorelComplex* start = Matrix() + column;
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t p = 0; p < Panel; ++p) {
            start[row * columns_ + p] = Times(spare[p * rows_ + row], Twiddle(row, column, p));
        }
    }
}

void FourStepConvolution::BackwardPanel(Lane& lane, std::size_t column) {
    QuorelComplex* spare = lane.Spare.get();
    const QuorelComplex* start = Matrix() + column;
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t p = 0; p < Panel; ++p) {
            // The conjugate of the forward twiddle.
            spare[p * rows_ + row] =
                Times(start[row * columns_ + p], Conjugate(Twiddle(row, column, p)));
        }
    }
    fftw_execute_dft(columnsBackward_.get(), AsFftw(spare), AsFftw(lane.Buffer.get()));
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
    ForEachPanel([&](Lane& lane, std::size_t column) {
        Forward(lane, column, rows_, [&](std::size_t row, QuorelComplex* values) {
            std::copy_n(kernel + row * columns_ + column, Panel, values);
        });
    });
    const double scale = 1.0 / static_cast<double>(size_);
    Share(rows_ / 2 + 1, [&](Lane& lane, std::size_t first, std::size_t last) {
        QuorelComplex* row = lane.Row.get();
        for (std::size_t k = first; k < last; ++k) {
            fftw_execute_dft(rowForward_.get(), AsFftw(Matrix() + k * columns_), AsFftw(row));
            QuorelComplex* kept = spectrum_.get() + k * columns_;
            for (std::size_t j = 0; j < columns_; ++j) {
                kept[j] = {row[j].re * scale, row[j].im * scale};
            }
        }
    });
    return true;
}

bool FourStepConvolution::Filter() {
    if (!HasExecutionHeadroom()) return false;
    Share(rows_, [&](Lane& lane, std::size_t first, std::size_t last) {
        QuorelComplex* spectrum = lane.Row.get();
        for (std::size_t k = first; k < last; ++k) {
            QuorelComplex* row = Matrix() + k * columns_;
            fftw_execute_dft(rowForward_.get(), AsFftw(row), AsFftw(spectrum));
            FilterRow(k, spectrum);
            fftw_execute_dft(rowBackward_.get(), AsFftw(spectrum), AsFftw(row));
        }
    });
    return true;
}

}  // namespace quorel
