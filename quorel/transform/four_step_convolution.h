// Cyclic convolution of a power-of-two length with a fixed symmetric kernel, by the four-step FFT.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/zeroed_array.h"

#include "quorel/quorel.h"
#include "quorel/transform/fftw_plans.h"

namespace quorel {

/// Convolves m complex points cyclically with a kernel whose spectrum it keeps. The points are
/// an R x C matrix in row-major order (powers of two, R = C or 2C up to R = 2048): FFTs of the
/// columns, a twiddle and FFTs of the rows give the spectrum in transposed order, where it is
/// multiplied by the kernel's spectrum row by row before the steps are undone in reverse, so that
/// no transpose is ever made. The columns go through a small buffer a few at a time and the
/// whole middle step runs on one row in cache; a single FFTW plan of m points in place moves the
/// whole array several times more, and spends a good part of its time copying. Each pass is
/// shared among a few threads (lanes, each with buffers of its own): panels and rows are
/// independent, and every point is computed the same way whichever thread takes it.
class FourStepConvolution {
  public:
    /// Columns that go through the buffer together.
    static constexpr std::size_t Panel = 8;
    /// Threads that share the passes of a large convolution, at most.
    static constexpr std::size_t MaxLanes = 4;
    /// Points from which a convolution's passes are shared among threads: below it a pass takes
    /// too little time for a thread's start to pay.
    static constexpr std::size_t SharedSize = std::size_t{1} << 18;

    struct FreeDeleter {
        void operator()(void* memory) const noexcept { std::free(memory); }
    };
    /// Memory of aligned_alloc.
    using Scratch = std::unique_ptr<QuorelComplex[], FreeDeleter>;

    /// A convolution of m points, m a power of two >= Panel^2, with one lane, or from SharedSize
    /// on as many as QUOREL_TRANSFORM_THREADS allows, the processors this process may run on and
    /// MaxLanes permit; null when memory is short.
    static std::unique_ptr<FourStepConvolution> Create(std::size_t m);

    std::size_t Rows() const { return rows_; }
    std::size_t Columns() const { return columns_; }

    /// Takes kernel, m points in natural order that are symmetric (kernel[t] == kernel[m - t]),
    /// and keeps half their spectrum, scaled by 1/m. The kernel's array may be the matrix's own
    /// (KernelArea). False when memory is short.
    bool SetKernel(const QuorelComplex* kernel);
    /// The matrix's m points, zero as made, which may take the kernel before SetKernel.
    QuorelComplex* KernelArea() const { return data_.get(); }

    /// The scratch of one thread: a panel for the caller's values, one for the transforms, and a
    /// row of the spectrum.
    struct Lane {
        Scratch Buffer;
        Scratch Spare;
        Scratch Row;
    };

    /// A convolution runs as Forward for each panel of columns (column = 0, Panel, 2 Panel, ...),
    /// Filter, then Backward for each panel; ForEachPanel hands out the panels. Forward asks
    /// fill(row, values) for the Panel input points row * C + column onwards of each row below
    /// filledRows; the later rows are zero.
    template <class Fill>
    void Forward(Lane& lane, std::size_t column, std::size_t filledRows, const Fill& fill) {
        QuorelComplex values[Panel];
        QuorelComplex* panel = lane.Buffer.get();
        for (std::size_t row = 0; row < filledRows; ++row) {
            fill(row, values);
            for (std::size_t p = 0; p < Panel; ++p) panel[p * rows_ + row] = values[p];
        }
        ForwardPanel(lane, column, filledRows);
    }
    /// The kernel's spectrum times the input's. False when memory is short.
    bool Filter();
    /// Hands take(row, values) the Panel result points row * C + column onwards of each row below
    /// takenRows.
    template <class Take>
    void Backward(Lane& lane, std::size_t column, std::size_t takenRows, const Take& take) {
        BackwardPanel(lane, column);
        QuorelComplex values[Panel];
        const QuorelComplex* panel = lane.Buffer.get();
        for (std::size_t row = 0; row < takenRows; ++row) {
            for (std::size_t p = 0; p < Panel; ++p) values[p] = panel[p * rows_ + row];
            take(row, static_cast<const QuorelComplex*>(values));
        }
    }

    /// Calls body(lane, column) once for every panel's first column, the panels shared out in
    /// runs of neighbours among the lanes' threads, and returns when all are done. Panels touch
    /// disjoint columns of the matrix, so body may run on several at once; each call has its
    /// lane to itself.
    template <class Body>
    void ForEachPanel(const Body& body) {
        Share(columns_ / Panel, [&](Lane& lane, std::size_t first, std::size_t last) {
            for (std::size_t panel = first; panel < last; ++panel) body(lane, panel * Panel);
        });
    }

    /// False when memory is short for FFTW's own buffers, which Forward and Backward may take, on
    /// one lane (the others' threads start only where there is room for them too); SetKernel
    /// and Filter ask themselves.
    bool HasExecutionHeadroom() const;

    FourStepConvolution(const FourStepConvolution&) = delete;
    FourStepConvolution& operator=(const FourStepConvolution&) = delete;

  private:
    /// Work on the items first .. last - 1 of a pass, with a lane of its own.
    struct LaneWork {
        const void* Context;
        void (*Run)(const void* context, Lane& lane, std::size_t first, std::size_t last);
    };

    FourStepConvolution(std::size_t m, std::size_t lanes);
    bool Prepare();
    /// Calls work(lane, first, last) on runs of neighbours that together cover 0 .. count - 1,
    /// one run a lane, each lane but the first on a thread of its own (or, when no thread can be
    /// started, after the first's run on this one), and returns when all are done.
    template <class Work>
    void Share(std::size_t count, const Work& work) {
        ShareOut(count, LaneWork{&work, [](const void* context, Lane& lane, std::size_t first,
                                           std::size_t last) {
                                     (*static_cast<const Work*>(context))(lane, first, last);
                                 }});
    }
    void ShareOut(std::size_t count, const LaneWork& work);
    /// Bytes FFTW may take on one lane during a pass.
    std::size_t LaneHeadroom() const;
    /// The column FFTs and the twiddle of the panel in the lane's buffer, whose columns are
    /// contiguous (point row * C + column + p at p * R + row), into the matrix.
    void ForwardPanel(Lane& lane, std::size_t column, std::size_t filledRows);
    /// The reverse of ForwardPanel: columns column onwards of the matrix into the lane's buffer.
    void BackwardPanel(Lane& lane, std::size_t column);
    /// The twiddle exp(-2 pi i row column' / m) of the panel's column p.
    QuorelComplex Twiddle(std::size_t row, std::size_t column, std::size_t p) const;
    /// Multiplies row k of the spectrum by the kernel's.
    void FilterRow(std::size_t k, QuorelComplex* row) const;
    QuorelComplex* Matrix() const { return data_.get(); }

    std::size_t size_;
    std::size_t rows_;
    std::size_t columns_;
    // The twiddle of row k, column j, is low_[k % Split][j] times high_[k / Split][j]: two
    // tables read in order along a row, where one of m values would take as much memory as the
    // matrix.
    static constexpr std::size_t Split = 64;
    std::vector<QuorelComplex> low_;   // min(R, Split) rows of C
    std::vector<QuorelComplex> high_;  // R / Split rows of C, at least one
    // The matrix, between the column and the row transforms.
    base::ZeroedArray<QuorelComplex> data_;
    // Rows 0 .. R/2 of the kernel's spectrum, in transposed order.
    base::ZeroedArray<QuorelComplex> spectrum_;
    std::vector<Lane> lanes_;  // the first is the calling thread's
    std::size_t threadBytes_;  // the address space of a lane's thread
    FftwPlan columnsForward_;
    FftwPlan columnsBackward_;
    FftwPlan rowForward_;
    FftwPlan rowBackward_;
};

}  // namespace quorel
