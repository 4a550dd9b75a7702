// What every user of FFTW in the library shares: the planner's lock, and the memory FFTW takes.
#pragma once

#include <cstddef>
#include <mutex>

namespace quorel {

/// The lock of FFTW's planner and plan destruction, which share state across threads (execution
/// does not).
std::mutex& PlannerMutex();

/// Bytes that FFTW may allocate for a plan of n complex points and its execution, with room to
/// spare: it takes a small part of a power-of-two size, up to about the array for others.
std::size_t FftwHeadroom(std::size_t n);

}  // namespace quorel
