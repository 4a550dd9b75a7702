// The owner of FFTW plans, the lock of FFTW's planner, and the memory FFTW takes.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <type_traits>

#include <fftw3.h>

#include "quorel/quorel.h"

namespace quorel {

static_assert(sizeof(QuorelComplex) == sizeof(fftw_complex));
static_assert(alignof(QuorelComplex) == alignof(double));

/// The lock of FFTW's planner and plan destruction, which share state across threads (execution
/// does not).
std::mutex& PlannerMutex();

/// Destroys an FFTW plan under the planner's lock.
struct FftwPlanDestroyer {
    void operator()(fftw_plan plan) const noexcept;
};

/// An FFTW plan of the library's own.
using FftwPlan = std::unique_ptr<std::remove_pointer_t<fftw_plan>, FftwPlanDestroyer>;

/// The plan that make() returns, made under the planner's lock; null when FFTW cannot plan.
template <class Make>
FftwPlan MakePlan(const Make& make) {
    std::lock_guard lock(PlannerMutex());
    return FftwPlan(make());
}

/// Bytes that FFTW may allocate for a plan of n complex points and its execution, with room to
/// spare: it takes a small part of a power-of-two size, up to about the array for others.
std::size_t FftwHeadroom(std::size_t n);

/// The same values as FFTW's type: QuorelComplex is laid out as fftw_complex.
inline fftw_complex* AsFftw(QuorelComplex* values) {
    return reinterpret_cast<fftw_complex*>(values);
}

}  // namespace quorel
