// The number formatter's other entry points, for its tests, fuzz target and benchmarks: the
// forms that append to a string, and the plain path that the fast one is checked against.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/number_format.h"

/// The largest SignificantDigits that the formatter honours; larger requests use this.
inline constexpr int MaxSignificantDigits = 21;

/// Appends value as WriteInteger writes it.
void AppendInteger(std::string& out, int64_t value, int width);

/// Appends value as WriteFixed writes it. Values of the common magnitudes take an exact
/// shortcut that agrees with AppendFixedPlain.
void AppendFixed(std::string& out, double value, int width, int precision,
                 const RealFormat& format);

/// AppendFixed by way of the decimal expansion alone, for every value; the reference for the
/// shortcut.
void AppendFixedPlain(std::string& out, double value, int width, int precision,
                      const RealFormat& format);
