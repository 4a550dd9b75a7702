// RIFF WAVE files byte by byte, for headers that no writer would make: wrong sizes, counts and
// chunk orders, and sizes that only the 64-bit variants of the format hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fixture {

/// The lowest bytes bytes of value, least significant first.
inline std::string LittleEndian(uint64_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    return text;
}

inline std::string Le16(uint16_t value) { return LittleEndian(value, 2); }
inline std::string Le32(uint32_t value) { return LittleEndian(value, 4); }
inline std::string Le64(uint64_t value) { return LittleEndian(value, 8); }

/// A chunk; size, when given, is written in place of the body's true size.
inline std::string Chunk(std::string_view tag, std::string_view body,
                         std::optional<uint32_t> size = {}) {
    std::string chunk(tag);
    chunk += Le32(size.value_or(static_cast<uint32_t>(body.size())));
    chunk += body;
    if (body.size() % 2 != 0) chunk.push_back('\0');
    return chunk;
}

/// The fields of a "fmt " chunk.
struct FmtFields {
    uint16_t Tag = 1;
    uint16_t Channels = 2;
    uint32_t Rate = 8000;
    uint16_t Bits = 16;
    /// Block alignment; 0 derives it from Channels and Bits.
    uint16_t Align = 0;
};

/// The 16 bytes that every "fmt " chunk begins with.
inline std::string FmtBody(const FmtFields& f) {
    const uint16_t align =
        f.Align != 0 ? f.Align : static_cast<uint16_t>(f.Channels * ((f.Bits + 7) / 8));
    return Le16(f.Tag) + Le16(f.Channels) + Le32(f.Rate) + Le32(f.Rate * align) + Le16(align) +
           Le16(f.Bits);
}

inline std::string Fmt(const FmtFields& f, std::optional<uint32_t> size = {}) {
    return Chunk("fmt ", FmtBody(f), size);
}

/// A "fmt " chunk with extension bytes after the common fields, preceded by their count.
inline std::string ExtendedFmt(const FmtFields& f, std::string_view extension) {
    return Chunk("fmt ", FmtBody(f) + Le16(static_cast<uint16_t>(extension.size())) +
                             std::string(extension));
}

/// Format tags of MPEG streams inside WAVE files.
inline constexpr uint16_t MpegTag = 0x0050;
inline constexpr uint16_t MpegLayer3Tag = 0x0055;

/// The format chunk of an MPEG layer 3 stream of 44100 Hz stereo, with the 12 extension bytes
/// a decoder needs (the stream's id, padding, block size, frames a block, codec delay).
inline std::string MpegLayer3Fmt() {
    return ExtendedFmt({.Tag = MpegLayer3Tag, .Rate = 44100, .Bits = 0, .Align = 1},
                       Le16(1) + Le32(2) + Le16(418) + Le16(1) + Le16(1393));
}

/// The format chunk of a plain MPEG stream (MPEG1WAVEFORMAT: layer, bit rate, mode, mode
/// extension, emphasis, flags, time stamp).
inline std::string MpegFmt() {
    return ExtendedFmt({.Tag = MpegTag, .Rate = 44100, .Bits = 0, .Align = 1},
                       Le16(4) + Le32(128000) + Le16(1) + Le16(0) + Le16(1) + Le16(0x18) + Le64(0));
}

/// An MPEG frame header and then nothing that a decoder can resynchronise on.
inline std::string DamagedMpegStream() { return "\xFF\xFB" + std::string(4000, '\0'); }

/// A WAVE_FORMAT_EXTENSIBLE format chunk whose sub-format GUID begins with subFormat, the tag
/// the encoding would have in a plain format chunk.
inline std::string ExtensibleFmt(uint16_t subFormat, uint16_t bits = 16) {
    const std::string guidTail("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
    return ExtendedFmt({.Tag = 0xFFFE, .Bits = bits},
                       Le16(bits) + Le32(3) + Le32(subFormat) + guidTail);
}

/// "RIFF", its size (or the one given), "WAVE" and the chunks.
inline std::string Riff(std::string_view chunks, std::optional<uint32_t> size = {}) {
    const std::string body = "WAVE" + std::string(chunks);
    return "RIFF" + Le32(size.value_or(static_cast<uint32_t>(body.size()))) + body;
}

/// 256 frames of two 16-bit tones, interleaved.
inline std::string Pcm16Data() {
    std::string data;
    for (int j = 0; j < 256; ++j) {
        data += Le16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(j / 3.0))));
        data += Le16(static_cast<uint16_t>(static_cast<int16_t>(4000 * std::sin(j / 5.0))));
    }
    return data;
}

/// A plain 16-bit stereo file of 256 frames at 8000 Hz.
inline std::string GoodWav() { return Riff(Fmt({}) + Chunk("data", Pcm16Data())); }

}  // namespace fixture
