// The transform half of the C interface: handles of prepared transforms and their use.
#include "quorel/quorel.h"

#include <cerrno>

#include "quorel/export.h"
#include "quorel/handle_table.h"
#include "quorel/transform/real_transform.h"

namespace {

quorel::HandleTable<quorel::RealTransform>& Transforms() {
    static quorel::HandleTable<quorel::RealTransform> transforms;
    return transforms;
}

}  // namespace

QUOREL_API QuorelFFT FFT_start(int32_t n) {
    try {
        return Transforms().Insert(quorel::RealTransform::Create(n));
    } catch (...) {
        errno = ENOMEM;
        return 0;
    }
}

QUOREL_API int32_t FFT_TransformRealToComplex(QuorelFFT fft, const double* in, QuorelComplex* out) {
    if (in == nullptr || out == nullptr) return -1;
    auto transform = Transforms().Find(fft);
    if (!transform) return -1;
    return transform->Run(in, out) ? 0 : -1;
}

QUOREL_API int32_t FFT_stop(QuorelFFT fft) { return Transforms().Erase(fft) ? 0 : -1; }
