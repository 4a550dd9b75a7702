// The floor under `wavspec FILE -F -N N`: the same work done plainly, on one thread, as fast as a
// page of code does it. It reads N frames of both channels with the signal library into
// buffers on huge pages, transforms each in place with one FFTW plan (FFTW_ESTIMATE, the
// planning the library's plans use) as N / 2 complex pairs, which needs no scratch as an
// in-place r2c plan does, and in one pass over the bins forms each bin of the real transform
// from the pairs' spectrum, its magnitude (the square root of the sum of squares) and, for a bin
// that the data log prints, its phases, and writes its line with the report's widths and
// precisions through a plain fixed formatter (the rounded integer of value * 10^precision,
// halves away from zero) into a 1 MiB buffer that is written to FILE.floor.txt whenever it is
// nearly full. Lines, thresholds and scales are the report file's.
//   console_floor FILE N
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fftw3.h>

#include <quorel/owners.h>

namespace {

struct Free {
    void operator()(void* p) const noexcept { std::free(p); }
};

/// Room for count doubles on huge pages where the system gives them: a fault per 2 MiB
/// instead of one per 4 KiB page as the samples are read.
std::unique_ptr<double, Free> HugeDoubles(std::size_t count) {
    constexpr std::size_t Huge = std::size_t{2} << 20;
    const std::size_t bytes = (count * sizeof(double) + Huge - 1) / Huge * Huge;
    std::unique_ptr<double, Free> room(static_cast<double*>(std::aligned_alloc(Huge, bytes)));
    if (room) ::madvise(room.get(), bytes, MADV_HUGEPAGE);
    return room;
}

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

/// Bin k of the real transform of n samples from z, the complex transform of their n / 2 pairs,
/// with (c, s) = (cos, sin) of 2 pi k / n: the even and odd halves' spectra combined.
void RealBin(const fftw_complex* z, std::size_t half, std::size_t k, double c, double s, double& re,
             double& im) {
    const double a = z[k][0], b = z[k][1], p = z[half - k][0], q = z[half - k][1];
    const double evenRe = (a + p) * 0.5, evenIm = (b - q) * 0.5;
    const double oddRe = (b + q) * 0.5, oddIm = (p - a) * 0.5;
    re = evenRe + c * oddRe + s * oddIm;
    im = evenIm + c * oddIm - s * oddRe;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: console_floor FILE N\n", stderr);
        return 1;
    }
    const int n = std::atoi(argv[2]);
    if (n < 4 || n % 2 != 0) return 1;
    const auto size = static_cast<std::size_t>(n);
    const std::size_t bins = size / 2;
    const auto left = HugeDoubles(size);
    const auto right = HugeDoubles(size);
    if (!left || !right) return 1;
    // The samples as n / 2 complex pairs, transformed in place: FFTW needs no scratch for it.
    auto* z1 = reinterpret_cast<fftw_complex*>(left.get());
    auto* z2 = reinterpret_cast<fftw_complex*>(right.get());
    // FFTW_ESTIMATE planning does not touch the arrays, so the plan comes before the samples.
    std::unique_ptr<fftw_plan_s, PlanDestroyer> plan(
        fftw_plan_dft_1d(n / 2, z1, z1, FFTW_FORWARD, FFTW_ESTIMATE));
    WavInfo info{};
    quorel::Wav wav(WavOpen(argv[1], &info));
    if (!wav || !plan || WavReadReal(wav.get(), left.get(), right.get(), n, 1) != n) return 1;
    wav.reset();
    fftw_execute_dft(plan.get(), z1, z1);
    fftw_execute_dft(plan.get(), z2, z2);

    const std::string path = std::string(argv[1]) + ".floor.txt";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    // The report file's arithmetic: BinCount * 0.01, one multiplication into degrees.
    const double scale = static_cast<double>(bins) * 0.01;
    const double threshold = scale * 0.000001;
    constexpr double Degrees = 57.29577951308232;
    const double binWidth = static_cast<double>(info.Samplerate) / n;
    const double step = 2 * std::numbers::pi / n;
    std::vector<char> buffer(std::size_t{1} << 20);
    constexpr std::size_t LineRoom = 256;
    char* const limit = buffer.data() + buffer.size() - LineRoom;
    char* end = buffer.data();
    bool written = true;
    for (std::size_t k = 1; k < bins; ++k) {
        const double angle = step * static_cast<double>(k);
        const double c = std::cos(angle), s = std::sin(angle);
        double re1, im1, re2, im2;
        RealBin(z1, bins, k, c, s, re1, im1);
        RealBin(z2, bins, k, c, s, re2, im2);
        const double a1 = std::sqrt(re1 * re1 + im1 * im1);
        const double a2 = std::sqrt(re2 * re2 + im2 * im2);
        if (!(a1 > threshold || a2 > threshold)) continue;
        const double phase1 = std::atan2(im1, re1);
        const double phase2 = std::atan2(im2, re2);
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
