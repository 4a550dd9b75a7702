// What the reader's format codes mean for the library's callers.
#pragma once

#include <cstdint>
#include <string>

namespace quorel {

/// The FormatWord of a file whose SF_FORMAT_* code is format (major type | subtype).
uint32_t FormatWord(int format);

/// Bits of one stored sample of the subtype in format; 0 for compressed encodings.
uint32_t BitsPerSample(int format);

/// The reader's name of the container of format, e.g. "WAV (Microsoft)".
std::string ContainerName(int format);

/// The reader's name of the sample encoding of format, e.g. "Signed 16 bit PCM".
std::string EncodingName(int format);

}  // namespace quorel
