// Cyclic convolution of a power-of-two length with a fixed symmetric kernel, by the four-step FFT.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fftw3.h>

#include "base/zeroed_array.h"

#include "unit_roots.h"

namespace quorel {

/// Convolves m complex points cyclically with a kernel whose spectrum it keeps. The points are
/// an R x C matrix in row-major order (powers of two, R = C or 2C up to R = 2048): FFTs of the
/// columns, a twiddle and FFTs of the rows give the spectrum in transposed order, where it is
/// multiplied by the kernel's spectrum row by row before the steps are undone in reverse, so that
/// no transpose is ever made. The columns go through a small buffer a few at a time and the
/// whole middle step runs on one row in cache; a single FFTW plan of m points in place moves the
/// whole array several times more, and spends a good part of its time copying.
class FourStepConvolution {
  public:
    /// Columns that go through the buffer together.
    static constexpr std::size_t Panel = 8;

    /// A convolution of m points, m a power of two >= Panel^2; null when memory is short.
    static std::unique_ptr<FourStepConvolution> Create(std::size_t m);

    std::size_t Rows() const { return rows_; }
    std::size_t Columns() const { return columns_; }

    /// Takes kernel, m points in natural order that are symmetric (kernel[t] == kernel[m - t]),
    /// and keeps half their spectrum, scaled by 1/m. The kernel's array may be the matrix's own
    /// (KernelArea). False when memory is short.
    bool SetKernel(const fftw_complex* kernel);
    /// The matrix's m points, which may take the kernel before SetKernel.
    fftw_complex* KernelArea() const { return data_.get(); }

    /// A convolution runs as Forward for each panel of columns, Filter, then Backward for each
    /// panel. Forward takes the input's columns column .. column + Panel - 1 from PanelBuffer(),
    /// where point row * C + column + p is at p * R + row, with the rows from filledRows on
    /// taken as zero.
    fftw_complex* PanelBuffer() const { return buffer_.get(); }
    void Forward(std::size_t column, std::size_t filledRows);
    /// The kernel's spectrum times the input's. False when memory is short.
    bool Filter();
    /// Leaves the result's columns column .. column + Panel - 1 in PanelBuffer(), laid out as
    /// for Forward.
    void Backward(std::size_t column);

    /// False when memory is short for FFTW's own buffers, which Forward and Backward may take;
    /// SetKernel and Filter ask themselves.
    bool HasExecutionHeadroom() const;

    ~FourStepConvolution();
    FourStepConvolution(const FourStepConvolution&) = delete;
    FourStepConvolution& operator=(const FourStepConvolution&) = delete;

  private:
    explicit FourStepConvolution(std::size_t m);
    bool Prepare();
    /// Multiplies row k of the spectrum by the kernel's.
    void FilterRow(std::size_t k, fftw_complex* row) const;

    struct FreeDeleter {
        void operator()(void* memory) const noexcept { std::free(memory); }
    };

    std::size_t size_;
    std::size_t rows_;
    std::size_t columns_;
    // The twiddle exp(-2 pi i j k / m) of row k, column j, is low_[k % Split][j] times
    // high_[k / Split][j]: two tables read in order along a row, where one of m values would
    // take as much memory as the matrix.
    static constexpr std::size_t Split = 64;
    std::vector<QuorelComplex> low_;        // min(R, Split) rows of C
    std::vector<QuorelComplex> high_;       // R / Split rows of C, at least one
    base::ZeroedArray<fftw_complex> data_;  // the matrix, between the column and the row transforms
    base::ZeroedArray<fftw_complex>
        spectrum_;  // rows 0 .. R/2 of the kernel's, in transposed order
    std::unique_ptr<fftw_complex[], FreeDeleter> buffer_;  // a panel, for the caller
    std::unique_ptr<fftw_complex[], FreeDeleter> spare_;   // a panel, for the transforms
    std::unique_ptr<fftw_complex[], FreeDeleter> row_;     // a row of the spectrum
    fftw_plan columnsForward_ = nullptr;
    fftw_plan columnsBackward_ = nullptr;
    fftw_plan rowForward_ = nullptr;
    fftw_plan rowBackward_ = nullptr;
};

}  // namespace quorel
