// How many threads one transform may use: one unless the calling program allows more through
// QUOREL_TRANSFORM_THREADS.
#pragma once

#include <cstddef>

namespace quorel {

/// The environment variable that names the threads a transform may use (1 to 64).
inline constexpr const char* TransformThreadsVariable = "QUOREL_TRANSFORM_THREADS";

/// The threads a value of QUOREL_TRANSFORM_THREADS allows: its number when it is decimal digits
/// alone from 1 to 64, else (null, empty, signed, trailing text, out of range) 1.
std::size_t ParseTransformThreads(const char* value);

/// The threads the environment allows a transform now, read at each call.
std::size_t AllowedTransformThreads();

}  // namespace quorel
