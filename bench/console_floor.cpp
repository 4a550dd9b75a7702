// The floor under `wavspec FILE -F -N N`: the same work done plainly, on one thread, as fast as a
// page of code does it. It reads N frames of both channels with the signal library into
// FFTW's buffers, transforms each in place with one r2c plan (FFTW_ESTIMATE, the planning the
// library's plans use), and in one pass over the bins takes each magnitude (the square root of
// the sum of squares) and, for a bin that the data log prints, its phases, and writes its line
// with the report's widths and precisions through a plain fixed formatter (the rounded integer
// of value * 10^precision, halves away from zero) into a 1 MiB buffer that is written to
// FILE.floor.txt whenever it is nearly full. Lines, thresholds and scales are the report file's.
//   console_floor FILE N
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <fftw3.h>

#include <quorel/owners.h>

namespace {

struct FftwFree {
    void operator()(void* p) const noexcept { fftw_free(p); }
};

struct PlanDestroyer {
    void operator()(fftw_plan plan) const noexcept { fftw_destroy_plan(plan); }
};

/// Writes text after label, then value right-aligned in width with precision decimals; values
/// whose scaled integer passes 2^63 do not occur in a report of samples in [-1, 1].
char* Field(char* out, const char* label, std::size_t labelLength, double value, int width,
            int precision) {
    static constexpr double Scales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    out = std::copy_n(label, labelLength, out);
    // Halves round away from zero, as the report's digits do.
    auto units = static_cast<uint64_t>(std::fabs(value) * Scales[precision] + 0.5);
    char digits[32];
    char* at = std::end(digits);
    for (int place = 0; place < precision; ++place, units /= 10) {
        *--at = static_cast<char>('0' + units % 10);
    }
    *--at = '.';
    do {
        *--at = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units > 0);
    if (std::signbit(value)) *--at = '-';
    const auto length = static_cast<int>(std::end(digits) - at);
    if (length < width) out = std::fill_n(out, width - length, ' ');
    return std::copy(at, std::end(digits), out);
}

/// k right-aligned in six columns, as "%6d".
char* Bin(char* out, uint64_t k) {
    char digits[24];
    char* at = std::end(digits);
    do {
        *--at = static_cast<char>('0' + k % 10);
        k /= 10;
    } while (k > 0);
    const auto length = std::end(digits) - at;
    if (length < 6) out = std::fill_n(out, 6 - length, ' ');
    return std::copy(at, std::end(digits), out);
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: console_floor FILE N\n", stderr);
        return 1;
    }
    const int n = std::atoi(argv[2]);
    if (n < 2 || n % 2 != 0) return 1;
    const auto size = static_cast<std::size_t>(n);
    const std::size_t bins = size / 2;
    // n + 2 doubles: the n / 2 + 1 complex values of an in-place r2c transform.
    std::unique_ptr<double, FftwFree> left(fftw_alloc_real(size + 2));
    std::unique_ptr<double, FftwFree> right(fftw_alloc_real(size + 2));
    if (!left || !right) return 1;
    auto* bins1 = reinterpret_cast<fftw_complex*>(left.get());
    auto* bins2 = reinterpret_cast<fftw_complex*>(right.get());
    // FFTW_ESTIMATE planning does not touch the arrays, so the plan comes before the samples.
    std::unique_ptr<fftw_plan_s, PlanDestroyer> plan(
        fftw_plan_dft_r2c_1d(n, left.get(), bins1, FFTW_ESTIMATE));
    WavInfo info{};
    quorel::Wav wav(WavOpen(argv[1], &info));
    if (!wav || !plan || WavReadReal(wav.get(), left.get(), right.get(), n, 1) != n) return 1;
    wav.reset();
    fftw_execute_dft_r2c(plan.get(), left.get(), bins1);
    fftw_execute_dft_r2c(plan.get(), right.get(), bins2);

    const std::string path = std::string(argv[1]) + ".floor.txt";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    // The report file's arithmetic: BinCount * 0.01, one multiplication into degrees.
    const double scale = static_cast<double>(bins) * 0.01;
    const double threshold = scale * 0.000001;
    constexpr double Degrees = 57.29577951308232;
    const double binWidth = static_cast<double>(info.Samplerate) / n;
    std::vector<char> buffer(std::size_t{1} << 20);
    constexpr std::size_t LineRoom = 256;
    char* const limit = buffer.data() + buffer.size() - LineRoom;
    char* end = buffer.data();
    bool written = true;
    for (std::size_t k = 1; k < bins; ++k) {
        const double a1 = std::sqrt(bins1[k][0] * bins1[k][0] + bins1[k][1] * bins1[k][1]);
        const double a2 = std::sqrt(bins2[k][0] * bins2[k][0] + bins2[k][1] * bins2[k][1]);
        if (!(a1 > threshold || a2 > threshold)) continue;
        const double phase1 = std::atan2(bins1[k][1], bins1[k][0]);
        const double phase2 = std::atan2(bins2[k][1], bins2[k][0]);
        end = Bin(end, k);
        end = Field(end, ": F=", 4, binWidth * static_cast<double>(k), 11, 4);
        end = Field(end, " A1=", 4, a1 / scale, 11, 6);
        end = Field(end, " A2=", 4, a2 / scale, 11, 6);
        end = Field(end, " Fi1=", 5, phase1 * Degrees, 10, 5);
        end = Field(end, " Fi2=", 5, phase2 * Degrees, 10, 5);
        end = Field(end, " dFi=", 5, (phase2 - phase1) * Degrees, 10, 5);
        *end++ = '\n';
        if (end > limit) {
            written = written &&
                      WriteAll(fd, buffer.data(), static_cast<std::size_t>(end - buffer.data()));
            end = buffer.data();
        }
    }
    written = written && WriteAll(fd, buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    return ::close(fd) == 0 && written ? 0 : 1;
}
