#include "quorel/transform/fftw_plans.h"

namespace quorel {

std::mutex& PlannerMutex() {
    static std::mutex mutex;
    return mutex;
}

void FftwPlanDestroyer::operator()(fftw_plan plan) const noexcept {
    std::lock_guard lock(PlannerMutex());
    fftw_destroy_plan(plan);
}

std::size_t FftwHeadroom(std::size_t n) {
    constexpr std::size_t Base = std::size_t{1} << 20;
    const bool powerOfTwo = n != 0 && (n & (n - 1)) == 0;
    return powerOfTwo ? Base + n * 2 : Base + n * 2 * sizeof(fftw_complex);
}

}  // namespace quorel
