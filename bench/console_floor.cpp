// The floor under `wavspec FILE -F -N N`: the same work done plainly, on one thread. It reads N
// frames of both channels with the signal library, transforms each with an FFTW r2c plan
// (FFTW_ESTIMATE, FFTW's own buffers), takes std::hypot and std::atan2 of every bin, and
// writes one data-log line of the report's widths and precisions for every bin with a plain
// fixed formatter (integer digits through std::to_chars) into a 2 MiB buffer, written to
// FILE.floor.txt.
//   console_floor FILE N
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <fftw3.h>

#include <quorel/owners.h>

namespace {

struct FftwFree {
    void operator()(void* p) const noexcept { fftw_free(p); }
};

struct PlanDestroyer {
    void operator()(fftw_plan plan) const noexcept { fftw_destroy_plan(plan); }
};

/// Lines gathered in a buffer and written in whole buffers.
class Output {
  public:
    explicit Output(std::FILE* file) : file_(file), buffer_(BufferSize) {}
    ~Output() { Flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    /// Room for one line of at most LineRoom characters.
    char* Line() {
        if (BufferSize - used_ < LineRoom) Flush();
        return buffer_.data() + used_;
    }
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

  private:
    static constexpr std::size_t BufferSize = std::size_t{2} << 20;
    static constexpr std::size_t LineRoom = 4096;

    void Flush() {
        std::fwrite(buffer_.data(), 1, used_, file_);
        used_ = 0;
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

/// value in fixed notation with precision (at most 9) digits after the point, plainly: the
/// rounded integer of value * 10^precision written out where it fits, std::to_chars elsewhere.
char* Fixed(char* out, char* limit, double value, int precision) {
    static constexpr uint64_t Powers[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
    const uint64_t power = Powers[precision];
    const double scaled = std::fabs(value) * static_cast<double>(power);
    if (!(scaled < 9e18)) {
        return std::to_chars(out, limit, value, std::chars_format::fixed, precision).ptr;
    }
    const auto units = static_cast<uint64_t>(std::llround(scaled));
    if (std::signbit(value)) *out++ = '-';
    out = std::to_chars(out, limit, units / power).ptr;
    *out++ = '.';
    char fraction[16];
    char* end = std::to_chars(fraction, fraction + sizeof fraction, units % power).ptr;
    const auto digits = static_cast<int>(end - fraction);
    out = std::fill_n(out, precision - digits, '0');
    return std::copy(fraction, end, out);
}

/// text, then value right-aligned in width.
char* Field(char* out, const char* text, double value, int width, int precision) {
    out = std::copy(text, text + std::strlen(text), out);
    char digits[400];
    char* end = Fixed(digits, digits + sizeof digits, value, precision);
    const auto length = static_cast<int>(end - digits);
    if (length < width) out = std::fill_n(out, width - length, ' ');
    return std::copy(digits, end, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: console_floor FILE N\n", stderr);
        return 1;
    }
    const int n = std::atoi(argv[2]);
    WavInfo info{};
    quorel::Wav wav(WavOpen(argv[1], &info));
    if (!wav || n < 2) return 1;
    const auto size = static_cast<std::size_t>(n);
    const std::size_t bins = size / 2 + 1;
    std::unique_ptr<double, FftwFree> left(fftw_alloc_real(size));
    std::unique_ptr<double, FftwFree> right(fftw_alloc_real(size));
    std::unique_ptr<fftw_complex, FftwFree> out1(fftw_alloc_complex(bins));
    std::unique_ptr<fftw_complex, FftwFree> out2(fftw_alloc_complex(bins));
    if (!left || !right || !out1 || !out2) return 1;
    if (WavReadReal(wav.get(), left.get(), right.get(), n, 1) != n) return 1;
    wav.reset();

    std::unique_ptr<fftw_plan_s, PlanDestroyer> plan(
        fftw_plan_dft_r2c_1d(n, left.get(), out1.get(), FFTW_ESTIMATE));
    fftw_execute_dft_r2c(plan.get(), left.get(), out1.get());
    fftw_execute_dft_r2c(plan.get(), right.get(), out2.get());
    // Magnitudes and phases over the samples, as the block keeps them.
    const std::size_t kept = (size + 1) / 2;
    for (auto [in, out] : {std::pair{out1.get(), left.get()}, {out2.get(), right.get()}}) {
        for (std::size_t k = 0; k < kept; ++k) out[k] = std::hypot(in[k][0], in[k][1]);
        for (std::size_t k = 0; k < kept && kept + k < size; ++k) {
            out[kept + k] = std::atan2(in[k][1], in[k][0]);
        }
    }

    const std::string path = std::string(argv[1]) + ".floor.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return 1;
    {
        Output output(file);
        const double scale = static_cast<double>(kept) / 100;
        const double degrees = 180 / std::numbers::pi;
        const double binWidth = static_cast<double>(info.Samplerate) / n;
        const std::size_t last = std::min(kept, size - kept);
        for (std::size_t k = 1; k < last; ++k) {
            char* line = output.Line();
            char* end = std::to_chars(line, line + 16, k).ptr;
            const double phase1 = left.get()[kept + k] * degrees;
            const double phase2 = right.get()[kept + k] * degrees;
            end = Field(end, ": F=", binWidth * static_cast<double>(k), 11, 4);
            end = Field(end, " A1=", left.get()[k] / scale, 11, 6);
            end = Field(end, " A2=", right.get()[k] / scale, 11, 6);
            end = Field(end, " Fi1=", phase1, 10, 5);
            end = Field(end, " Fi2=", phase2, 10, 5);
            end = Field(end, " dFi=", phase2 - phase1, 10, 5);
            *end++ = '\n';
            output.Commit(end);
        }
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
