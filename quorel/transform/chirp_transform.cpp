#include "quorel/transform/chirp_transform.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "quorel/transform/complex_product.h"

namespace quorel {

namespace {

/// j^2 mod period for j = start, start + step, start + 2 step, ..., exact in integers and without
/// a division per step: the square grows by 2 j step + step^2, which grows by 2 step^2. For
/// start, step < 2^16 and a period below 2^32.
class SquareSteps {
  public:
    SquareSteps() = default;
    SquareSteps(std::size_t start, std::size_t step, std::size_t period)
        : period_(period),
          square_(start * start % period),
          increment_((2 * start * step + step * step) % period),
          growth_(2 * step * step % period) {}

    std::size_t operator*() const { return square_; }
    void Advance() {
        square_ += increment_;
        if (square_ >= period_) square_ -= period_;
        increment_ += growth_;
        if (increment_ >= period_) increment_ -= period_;
    }

  private:
    std::size_t period_ = 1;
    std::size_t square_ = 0;
    std::size_t increment_ = 0;
    std::size_t growth_ = 0;
};

// The inputs and outputs of the convolutions. A panel of columns takes a run of Panel points
// from each row, C points apart: Load moves a whole run in a loop of nothing else, so that many
// rows' memory is fetched at once.
constexpr std::size_t Panel = FourStepConvolution::Panel;

struct ComplexInput {
    const QuorelComplex* in;
    QuorelComplex operator()(std::size_t j) const { return in[j]; }
    void Load(std::size_t j, QuorelComplex* run) const { std::copy_n(in + j, Panel, run); }
};

struct RealInput {
    const double* in;
    QuorelComplex operator()(std::size_t j) const { return {in[j], 0}; }
    void Load(std::size_t j, QuorelComplex* run) const {
        for (std::size_t p = 0; p < Panel; ++p) run[p] = {in[j + p], 0};
    }
};

// x[n - j] for 0 < j: the second half of n real samples, reversed.
struct ReversedRealInput {
    const double* in;
    std::size_t n;
    QuorelComplex operator()(std::size_t j) const { return {j == 0 ? 0 : in[n - j], 0}; }
    void Load(std::size_t j, QuorelComplex* run) const {
        if (j == 0) {
            for (std::size_t p = 0; p < Panel; ++p) run[p] = (*this)(p);
            return;
        }
        const double* last = in + n - j;
        for (std::size_t p = 0; p < Panel; ++p) run[p] = {*(last - p), 0};
    }
};

// Outputs take the convolution's value at k and, where they need it, the chirp at k.
struct StoreOutput {
    static constexpr bool NeedsChirp = true;
    QuorelComplex* out;
    void operator()(std::size_t k, const QuorelComplex& value, const QuorelComplex& chirp) const {
        out[k] = Times(value, chirp);
    }
};

// The first of the two halves of an odd real transform: kept until the second brings the chirp.
struct StoreUnchirpedOutput {
    static constexpr bool NeedsChirp = false;
    QuorelComplex* out;
    void operator()(std::size_t k, const QuorelComplex& value, const QuorelComplex&) const {
        out[k] = value;
    }
};

// The second half: bin k is the chirped first half plus the conjugate of the chirped second.
struct AddConjugateOutput {
    static constexpr bool NeedsChirp = true;
    QuorelComplex* out;
    void operator()(std::size_t k, const QuorelComplex& value, const QuorelComplex& chirp) const {
        const QuorelComplex first = Times(out[k], chirp);
        const QuorelComplex second = Conjugate(Times(value, chirp));
        out[k] = {first.re + second.re, first.im + second.im};
    }
};

}  // namespace

bool NeedsChirp(std::size_t length) {
    int largePrimes = 0;
    // Counts a prime factor; true when it settles the matter.
    const auto large = [&](std::size_t prime) {
        if (prime <= ChirpPrimeLimit) return false;
        return prime > RaderPrimeLimit || ++largePrimes > 1;
    };
    std::size_t rest = length;
    for (std::size_t factor = 2; factor * factor <= rest; ++factor) {
        while (rest % factor == 0) {
            rest /= factor;
            if (large(factor)) return true;
        }
    }
    return rest > 1 && large(rest);
}

std::unique_ptr<ChirpTransform> ChirpTransform::Create(std::size_t period, std::size_t inputs,
                                                       std::size_t outputs) {
    try {
        std::unique_ptr<ChirpTransform> transform(new ChirpTransform(period, inputs, outputs));
        if (transform->Prepare()) return transform;
    } catch (const std::bad_alloc&) {
    }
    errno = ENOMEM;
    return nullptr;
}

ChirpTransform::ChirpTransform(std::size_t period, std::size_t inputs, std::size_t outputs)
    : period_(period), inputs_(inputs), outputs_(outputs), size_(256), roots_(2 * period) {
    while (size_ < 2 * std::max(inputs, outputs) - 1) size_ *= 2;
}

bool ChirpTransform::Prepare() {
    convolution_ = FourStepConvolution::Create(size_);
    if (!convolution_) return false;
    // The chirp exp(pi i t^2 / period) for |t| < max(inputs, outputs), laid out cyclically and
    // so symmetric, as the convolution's kernel.
    QuorelComplex* kernel = convolution_->KernelArea();
    SquareSteps square(0, 1, 2 * period_);
    for (std::size_t t = 0; t < std::max(inputs_, outputs_); ++t, square.Advance()) {
        kernel[t] = Conjugate(roots_(*square));
        if (t != 0) kernel[size_ - t] = kernel[t];
    }
    return convolution_->SetKernel(kernel);
}

template <class Input, class Output>
bool ChirpTransform::Convolve(const Input& input, const Output& output) {
    FourStepConvolution& convolution = *convolution_;
    if (!convolution.HasExecutionHeadroom()) {
        errno = ENOMEM;
        return false;
    }
    const std::size_t columns = convolution.Columns();
    // Input j goes to row j / C, column j % C, chirped: the rows past the last input stay zero.
    const std::size_t inputRows = (inputs_ + columns - 1) / columns;
    SquareSteps squares[Panel];
    for (std::size_t column = 0; column < columns; column += Panel) {
        for (std::size_t p = 0; p < Panel; ++p) squares[p] = {column + p, columns, 2 * period_};
        convolution.Forward(column, inputRows, [&](std::size_t row, QuorelComplex* run) {
            const std::size_t j = row * columns + column;
            if (j + Panel <= inputs_) {
                input.Load(j, run);
            } else {
                for (std::size_t p = 0; p < Panel; ++p) {
                    run[p] = j + p < inputs_ ? input(j + p) : QuorelComplex{0, 0};
                }
            }
            for (std::size_t p = 0; p < Panel; ++p) {
                run[p] = Times(run[p], roots_(*squares[p]));
                squares[p].Advance();
            }
        });
    }
    if (!convolution.Filter()) {
        errno = ENOMEM;
        return false;
    }
    const std::size_t outputRows = (outputs_ + columns - 1) / columns;
    QuorelComplex chirps[Panel] = {};
    for (std::size_t column = 0; column < columns; column += Panel) {
        for (std::size_t p = 0; p < Panel; ++p) squares[p] = {column + p, columns, 2 * period_};
        convolution.Backward(column, outputRows, [&](std::size_t row, const QuorelComplex* values) {
            if constexpr (Output::NeedsChirp) {
                for (std::size_t p = 0; p < Panel; ++p) {
                    chirps[p] = roots_(*squares[p]);
                    squares[p].Advance();
                }
            }
            const std::size_t k = row * columns + column;
            const std::size_t count = k < outputs_ ? std::min(Panel, outputs_ - k) : 0;
            for (std::size_t p = 0; p < count; ++p) output(k + p, values[p], chirps[p]);
        });
    }
    return true;
}

bool ChirpTransform::Run(const QuorelComplex* in, QuorelComplex* out) {
    // Every input is read before the first output is written.
    return Convolve(ComplexInput{in}, StoreOutput{out});
}

bool ChirpTransform::RunOddReal(const double* in, QuorelComplex* out) {
    return Convolve(RealInput{in}, StoreUnchirpedOutput{out}) &&
           Convolve(ReversedRealInput{in, period_}, AddConjugateOutput{out});
}

}  // namespace quorel
