#include "quorel/quorel.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "quorel/owners.h"
#include "tests/support/wav_fixture.h"

namespace {

constexpr double Canary = -12345.678;

std::vector<double> Signal(int32_t n) {
    std::vector<double> samples(n);
    for (int32_t j = 0; j < n; ++j) samples[j] = std::sin(0.7 * j + 0.3) + 0.25 * std::cos(3.1 * j);
    return samples;
}

// The forward DFT of every bin 0 .. (n+1)/2 - 1, term by term in long double, with the powers
// of exp(-2 pi i / n) taken from a table by j k mod n.
std::vector<std::complex<long double>> Dft(const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<std::complex<long double>> roots(n);
    for (std::size_t t = 0; t < n; ++t) {
        roots[t] = std::polar(1.0L, -2 * std::numbers::pi_v<long double> * t / n);
    }
    std::vector<std::complex<long double>> bins((n + 1) / 2);
    for (std::size_t k = 0; k < bins.size(); ++k) {
        for (std::size_t j = 0; j < n; ++j)
            bins[k] += static_cast<long double>(x[j]) * roots[j * k % n];
    }
    return bins;
}

// The largest distance of the bins from the reference, relative to the reference's largest
// magnitude: a rounding error of the transform stays near 1e-15, a wrong twiddle near 1.
template <class Reference>
double RelativeError(const std::vector<QuorelComplex>& bins, const Reference& reference) {
    long double largest = 0, error = 0;
    for (std::size_t k = 0; k < bins.size(); ++k) {
        const std::complex<long double> got(bins[k].re, bins[k].im);
        largest = std::max(largest, std::abs(reference[k]));
        error = std::max(error, std::abs(got - reference[k]));
    }
    return static_cast<double>(error / largest);
}

// Transforms samples into (n+1)/2 bins followed by canaries, which must survive.
std::vector<QuorelComplex> Transform(QuorelFFT fft, const std::vector<double>& samples) {
    const std::size_t bins = (samples.size() + 1) / 2;
    std::vector<QuorelComplex> out(bins + 4, QuorelComplex{Canary, Canary});
    const std::vector<double> original = samples;
    EXPECT_EQ(FFT_TransformRealToComplex(fft, samples.data(), out.data()), 0);
    EXPECT_EQ(samples, original) << "input changed";
    for (std::size_t i = bins; i < out.size(); ++i) {
        EXPECT_EQ(out[i].re, Canary) << "written past the last bin at " << i;
        EXPECT_EQ(out[i].im, Canary) << "written past the last bin at " << i;
    }
    out.resize(bins);
    return out;
}

std::vector<QuorelComplex> Transform(const std::vector<double>& samples) {
    quorel::Transform fft(FFT_start(static_cast<int32_t>(samples.size())));
    EXPECT_TRUE(fft);
    return Transform(fft.get(), samples);
}

class TransformSize : public testing::TestWithParam<int32_t> {};

TEST_P(TransformSize, MatchesTheForwardDftUpToTheLastCallerBin) {
    const int32_t n = GetParam();
    const auto samples = Signal(n);
    const auto bins = Transform(samples);
    ASSERT_EQ(bins.size(), static_cast<std::size_t>((n + 1) / 2));
    EXPECT_LT(RelativeError(bins, Dft(samples)), 1e-13);
}

TEST_P(TransformSize, InPlaceGivesTheBitsOfASecondBuffer) {
    const int32_t n = GetParam();
    const auto samples = Signal(n);
    const auto expected = Transform(samples);
    // The samples, then room for an odd size's last bin, then canaries that must survive.
    std::vector<QuorelComplex> buffer(expected.size() + 2, QuorelComplex{Canary, Canary});
    std::memcpy(buffer.data(), samples.data(), samples.size() * sizeof(double));
    quorel::Transform fft(FFT_start(n));
    ASSERT_TRUE(fft);
    ASSERT_EQ(FFT_TransformRealToComplex(fft.get(), reinterpret_cast<double*>(buffer.data()),
                                         buffer.data()),
              0);
    EXPECT_EQ(std::memcmp(buffer.data(), expected.data(), expected.size() * sizeof(QuorelComplex)),
              0);
    for (std::size_t i = expected.size(); i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i].re, Canary) << "written past the last bin at " << i;
    }
}

// Odd sizes, and even sizes whose half is odd, even, a power of two or not.
INSTANTIATE_TEST_SUITE_P(Sizes, TransformSize,
                         testing::Values(1, 2, 3, 4, 6, 7, 8, 10, 18, 30, 63, 64, 100, 1001, 1002,
                                         4096, 4098,
                                         // one prime factor from 101 to 5000: FFTW by Rader's
                                         101, 202, 203, 206, 1009, 2018, 4036, 3 * 127, 2 * 3 * 127,
                                         4 * 101 * 3,
                                         // a prime factor above 5000, or two above 100: the chirp
                                         8191, 16382, 5003, 2 * 5003, 101 * 103, 2 * 101 * 103),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

// Sizes too large for the direct DFT, on a cosine between bins whose spectrum has a closed
// form: the sum over j of cos(a j) exp(-i b j) is half of G(a - b) + G(-a - b), with
// G(c) = (1 - exp(i c n)) / (1 - exp(i c)).
class TransformLargeSize : public testing::TestWithParam<int32_t> {};

TEST_P(TransformLargeSize, MatchesTheClosedFormOfACosineBetweenBins) {
    const int32_t n = GetParam();
    using Complex = std::complex<long double>;
    constexpr long double Pi = std::numbers::pi_v<long double>;
    const long double cycles = 1000.37L;
    std::vector<double> samples(n);
    for (int32_t j = 0; j < n; ++j) {
        samples[j] = static_cast<double>(std::cos(2 * Pi * cycles * j / n));
    }
    const auto bins = Transform(samples);
    auto geometric = [n](long double offset) {  // G(2 pi offset / n), with a non-integer offset
        const long double c = 2 * Pi * offset / n;
        const long double whole = offset - std::floor(offset);  // exp(i c n) by its fraction
        const Complex numerator = Complex(1) - std::polar(1.0L, 2 * Pi * whole);
        // 1 - exp(i c) = -2i sin(c/2) exp(i c/2), without the cancellation of 1 - cos c.
        return numerator / (Complex(0, -2 * std::sin(c / 2)) * std::polar(1.0L, c / 2));
    };
    std::vector<Complex> reference(bins.size());
    for (std::size_t k = 0; k < bins.size(); ++k) {
        const auto bin = static_cast<long double>(k);
        reference[k] = (geometric(cycles - bin) + geometric(-cycles - bin)) / 2.0L;
    }
    EXPECT_LT(RelativeError(bins, reference), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TransformLargeSize,
                         testing::Values(65536, 65537, 1 << 20, 2 * 524287, 999983, 3 * 349519,
                                         // odd, one prime factor above 100: the chirp from 2^19
                                         // on, FFTW's for twice that
                                         11 * 19 * 29 * 173, 2 * 11 * 19 * 29 * 173,
                                         // a chirp of 2^23 points, whose rows outgrow its columns
                                         4194319),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

TEST(Transform, FullScaleSineOnABinGivesHalfTheSizeThereAndNothingElsewhere) {
    for (int32_t n : {64, 65, 4096}) {
        SCOPED_TRACE(n);
        constexpr int k = 5;
        const fixture::Tone sine{.Amplitude = 1, .Cycles = k, .Period = static_cast<double>(n)};
        const auto bins = Transform(fixture::Mono(n, sine));
        for (int32_t bin = 0; bin < static_cast<int32_t>(bins.size()); ++bin) {
            const double magnitude = std::hypot(bins[bin].re, bins[bin].im);
            ASSERT_NEAR(magnitude, bin == k ? n / 2.0 : 0.0, 1e-9 * n) << "bin " << bin;
        }
    }
}

TEST(Transform, ConstantGivesSizeTimesItAtBinZero) {
    const std::vector<double> samples(256, 0.375);
    const auto bins = Transform(samples);
    EXPECT_NEAR(bins[0].re, 256 * 0.375, 1e-12);
    EXPECT_NEAR(bins[0].im, 0.0, 1e-12);
    for (std::size_t k = 1; k < bins.size(); ++k) ASSERT_NEAR(std::abs(bins[k].re), 0, 1e-12);
}

class TransformUnaligned : public testing::TestWithParam<int32_t> {};

TEST_P(TransformUnaligned, GivesTheSameResultOnOneHandle) {
    const int32_t n = GetParam();
    const auto samples = Signal(n);
    quorel::Transform fft(FFT_start(n));
    ASSERT_TRUE(fft);
    const auto aligned = Transform(fft.get(), samples);

    // Eight bytes off the sixteen-byte alignment of the allocator, for input and output. A
    // plan made for aligned arrays faults or misreads here; the results may differ in the
    // last bits, since the unaligned plan takes other code paths.
    std::vector<double> input(n + 1);
    std::memcpy(input.data() + 1, samples.data(), n * sizeof(double));
    std::vector<QuorelComplex> output(n / 2 + 2);
    auto* shifted = reinterpret_cast<QuorelComplex*>(reinterpret_cast<char*>(output.data()) + 8);
    for (int round = 0; round < 2; ++round) {  // alternating, so both plans are used twice
        SCOPED_TRACE(round);
        ASSERT_EQ(FFT_TransformRealToComplex(fft.get(), input.data() + 1, shifted), 0);
        for (int32_t k = 0; k < n / 2; ++k) {
            ASSERT_NEAR(shifted[k].re, aligned[k].re, 1e-12 * n) << "bin " << k;
            ASSERT_NEAR(shifted[k].im, aligned[k].im, 1e-12 * n) << "bin " << k;
        }
        EXPECT_EQ(Transform(fft.get(), samples)[3].re, aligned[3].re);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TransformUnaligned, testing::Values(32, 1000, 4096),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

// Pins the calling thread to its first allowed processor while it lives, which leaves a
// transform made meanwhile one thread for its passes.
class OneProcessor {
  public:
    OneProcessor() {
        if (sched_getaffinity(0, sizeof all_, &all_) != 0 || CPU_COUNT(&all_) < 2) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &all_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneProcessor() {
        if (pinned_) sched_setaffinity(0, sizeof all_, &all_);
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;
    bool Pinned() const { return pinned_; }

  private:
    cpu_set_t all_{};
    bool pinned_ = false;
};

/// Allows the transforms prepared while it lives the threads that value names, through
/// QUOREL_TRANSFORM_THREADS; restores the variable's earlier state after.
class AllowedThreads {
  public:
    explicit AllowedThreads(const char* value) {
        if (const char* earlier = std::getenv(Variable)) earlier_ = earlier;
        ::setenv(Variable, value, 1);
    }
    ~AllowedThreads() {
        if (earlier_) {
            ::setenv(Variable, earlier_->c_str(), 1);
        } else {
            ::unsetenv(Variable);
        }
    }
    AllowedThreads(const AllowedThreads&) = delete;
    AllowedThreads& operator=(const AllowedThreads&) = delete;

  private:
    static constexpr const char* Variable = "QUOREL_TRANSFORM_THREADS";
    std::optional<std::string> earlier_;
};

class TransformThreads : public testing::TestWithParam<int32_t> {};

// The chirp's passes are shared among threads by panels of columns and by rows; a point taken
// by another thread, twice, or by none shows as a difference from the single thread's result.
TEST_P(TransformThreads, GiveTheBitsOfASingleThread) {
    const int32_t n = GetParam();
    const auto samples = Signal(n);
    std::vector<QuorelComplex> single;
    {
        const OneProcessor pin;
        if (!pin.Pinned()) GTEST_SKIP() << "fewer than two processors to share the work";
        single = Transform(samples);
    }
    const AllowedThreads allowed("4");
    quorel::Transform fft(FFT_start(n));
    ASSERT_TRUE(fft);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto shared = Transform(fft.get(), samples);
        ASSERT_EQ(shared.size(), single.size());
        for (std::size_t k = 0; k < single.size(); ++k) {
            ASSERT_EQ(shared[k].re, single[k].re) << "bin " << k;
            ASSERT_EQ(shared[k].im, single[k].im) << "bin " << k;
        }
    }
}

// The smallest chirp that shares its passes (2^18 points), a complex one of 2^20, and odd real
// ones of 2^20 and 2^21, whose two halves trade places in the matrix.
INSTANTIATE_TEST_SUITE_P(Sizes, TransformThreads,
                         testing::Values(2 * 65537, 2 * 524287, 999983, 1048559),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

// The address space this process has mapped; 0 when unknown.
rlim_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    return statm >> pages ? static_cast<rlim_t>(pages) * ::getpagesize() : 0;
}

// How a transform of samples ends in a child whose address space has margin bytes left once its
// handle and buffers are made: 0 with the bits of expected, 1 when it says that memory is short,
// 2 with other bins, 3 when the limit could not be set, 4 for another failure.
int EndUnderAddressLimit(const std::vector<double>& samples,
                         const std::vector<QuorelComplex>& expected, rlim_t margin) {
    const pid_t child = ::fork();
    if (child == 0) {
        const AllowedThreads allowed("4");
        quorel::Transform fft(FFT_start(static_cast<int32_t>(samples.size())));
        std::vector<QuorelComplex> out(expected.size());
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        const rlim_t mapped = MappedBytes();
        limit.rlim_cur = mapped + margin;
        if (!fft || mapped == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
        if (FFT_TransformRealToComplex(fft.get(), samples.data(), out.data()) != 0) {
            ::_exit(errno == ENOMEM ? 1 : 4);
        }
        ::_exit(std::memcmp(out.data(), expected.data(), out.size() * sizeof(QuorelComplex)) == 0
                    ? 0
                    : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct AddressLimitCase {
    const char* Name;
    rlim_t Margin;
    int End;
};

// A thread's stack and malloc arena take tens of megabytes of address space: where they do not
// fit, the pass runs on the calling thread alone; FFTW, which ends the process when its own
// allocation fails, is never let run short.
const AddressLimitCase AddressLimitCases[] = {
    {"NoRoomSaysMemoryIsShort", 0, 1},
    {"RoomForOneThreadRunsOnIt", rlim_t{8} << 20, 0},
    {"RoomForEveryThread", rlim_t{1} << 30, 0},
};

void PrintTo(const AddressLimitCase& c, std::ostream* os) { *os << c.Name; }

class TransformAddressLimit : public testing::TestWithParam<AddressLimitCase> {};

TEST_P(TransformAddressLimit, KeepsTheBitsOrSaysMemoryIsShort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space";
#endif
    constexpr int32_t n = 2 * 65537;  // a chirp of 2^18 points, whose passes are shared
    const auto samples = Signal(n);
    const auto expected = Transform(samples);
    EXPECT_EQ(EndUnderAddressLimit(samples, expected, GetParam().Margin), GetParam().End);
}

INSTANTIATE_TEST_SUITE_P(Margins, TransformAddressLimit, testing::ValuesIn(AddressLimitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Transform, SizesBelowOneAndClosedHandlesAreRefused) {
    EXPECT_EQ(FFT_start(0), 0u);
    EXPECT_EQ(FFT_start(-8), 0u);

    const QuorelFFT stopped = FFT_start(8);
    ASSERT_NE(stopped, 0u);
    ASSERT_EQ(FFT_stop(stopped), 0);
    quorel::Transform open(FFT_start(8));
    ASSERT_TRUE(open);

    double in[8] = {};
    QuorelComplex out[4] = {};
    for (QuorelFFT handle : {0u, stopped, 0xFFFFFFF0u}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(FFT_TransformRealToComplex(handle, in, out), -1);
        EXPECT_EQ(FFT_stop(handle), -1);
    }
    EXPECT_EQ(FFT_TransformRealToComplex(open.get(), nullptr, out), -1);
    EXPECT_EQ(FFT_TransformRealToComplex(open.get(), in, nullptr), -1);
    EXPECT_EQ(FFT_TransformRealToComplex(open.get(), in, out), 0);
}

}  // namespace
