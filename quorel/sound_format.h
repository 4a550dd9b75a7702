// What the reader's format codes mean for the library's callers.
#pragma once

#include <cstdint>
#include <string>

namespace quorel {

/// True when the regular file open as fd may reach the reader: its first bytes mark a container
/// that the library reads (RIFF or RIFX WAVE, WAVE_FORMAT_EXTENSIBLE too, RF64 or BW64, Wave64,
/// AIFF or AIFF-C, CAF, AU in either byte order, FLAC or Ogg), and a WAVE file of four-byte
/// chunks declares no MPEG stream in its format chunk. Every other file is refused before a
/// parser sees it.
bool AcceptedFile(int fd);

/// True when the reader's major type of format is one of those containers.
bool AcceptedContainer(int format);

/// The FormatWord of a file whose SF_FORMAT_* code is format (major type | subtype).
uint32_t FormatWord(int format);

/// Bits of one stored sample of the subtype in format; 0 for compressed encodings.
uint32_t BitsPerSample(int format);

/// The reader's name of the container of format, e.g. "WAV (Microsoft)".
std::string ContainerName(int format);

/// The reader's name of the sample encoding of format, e.g. "Signed 16 bit PCM".
std::string EncodingName(int format);

}  // namespace quorel
