#include "measurement/delay.h"

#include <cerrno>
#include <cmath>

#include <quorel/owners.h>

namespace measurement {
namespace {

bool Fail(Failure& failure) {
    failure = {FailureKind::Memory, "not enough memory for the transform"};
    return false;
}

}  // namespace

bool EstimateDelay(const std::vector<std::complex<double>>& cross, int n, Delay& delay,
                   Failure& failure) {
    // The cross-correlation is real, so its inverse transform is two forward real ones:
    // r[m] = (Re A[m] + Im B[m]) / n and r[-m] = (Re A[m] - Im B[m]) / n, with A and B the
    // transforms of the even real part and the odd imaginary part of the Hermitian spectrum.
    std::vector<double> even(n, 0.0), odd(n, 0.0);
    const int half = n / 2;
    for (int k = 0; k <= half && k < static_cast<int>(cross.size()); ++k) {
        even[k] = cross[k].real();
        even[(n - k) % n] = cross[k].real();
        bool selfConjugate = k == 0 || 2 * k == n;
        odd[k] = selfConjugate ? 0 : cross[k].imag();
        odd[(n - k) % n] = selfConjugate ? 0 : -cross[k].imag();
    }
    errno = 0;
    quorel::Transform fft(FFT_start(n));
    if (!fft) return Fail(failure);
    std::vector<QuorelComplex> a((n + 1) / 2), b((n + 1) / 2);
    if (FFT_TransformRealToComplex(fft.get(), even.data(), a.data()) != 0 ||
        FFT_TransformRealToComplex(fft.get(), odd.data(), b.data()) != 0) {
        return Fail(failure);
    }
    // Lags -(count-1) .. count-1 stored at index lag + count - 1.
    const int count = static_cast<int>(a.size());
    std::vector<double> r(2 * count - 1);
    for (int m = 0; m < count; ++m) {
        r[count - 1 + m] = (a[m].re + b[m].im) / n;
        r[count - 1 - m] = (a[m].re - b[m].im) / n;
    }
    int peak = 0;
    for (int i = 1; i < static_cast<int>(r.size()); ++i) {
        if (std::abs(r[i]) > std::abs(r[peak])) peak = i;
    }
    double offset = 0;
    if (peak > 0 && peak + 1 < static_cast<int>(r.size())) {
        double before = std::abs(r[peak - 1]);
        double at = std::abs(r[peak]);
        double after = std::abs(r[peak + 1]);
        double curvature = before - 2 * at + after;
        if (curvature < 0) offset = 0.5 * (before - after) / curvature;
    }
    delay.Samples = peak - (count - 1) + offset;
    delay.Inverted = r[peak] < 0;
    return true;
}

}  // namespace measurement
