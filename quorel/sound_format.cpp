#include "quorel/sound_format.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include <sndfile.h>

#include "quorel/quorel.h"

namespace quorel {

namespace {

uint32_t Container(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
            return QUOREL_CONTAINER_WAV;
        case SF_FORMAT_W64:
            return QUOREL_CONTAINER_W64;
        case SF_FORMAT_RF64:
            return QUOREL_CONTAINER_RF64;
        case SF_FORMAT_AIFF:
            return QUOREL_CONTAINER_AIFF;
        case SF_FORMAT_FLAC:
            return QUOREL_CONTAINER_FLAC;
        default:
            return QUOREL_CONTAINER_OTHER;
    }
}

uint32_t Encoding(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
            return QUOREL_ENCODING_PCM;
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            return QUOREL_ENCODING_FLOAT;
        case SF_FORMAT_ALAW:
            return QUOREL_ENCODING_ALAW;
        case SF_FORMAT_ULAW:
            return QUOREL_ENCODING_ULAW;
        default:
            return QUOREL_ENCODING_OTHER;
    }
}

// Asks the reader for the name of one major type or subtype; "unknown" when it has none.
std::string FormatName(int code, int command) {
    SF_FORMAT_INFO info{};
    info.format = code;
    if (sf_command(nullptr, command, &info, sizeof info) != 0 || info.name == nullptr) {
        return "unknown";
    }
    return info.name;
}

bool StartsWith(const unsigned char* bytes, std::string_view text) {
    return std::memcmp(bytes, text.data(), text.size()) == 0;
}

// Bytes at the start of a file that name its container.
constexpr std::size_t StartBytes = 12;

bool AcceptedStart(const unsigned char* start) {
    const unsigned char* form = start + 8;
    if (StartsWith(start, "RIFF") || StartsWith(start, "RIFX") || StartsWith(start, "RF64") ||
        StartsWith(start, "BW64")) {
        return StartsWith(form, "WAVE");
    }
    // Wave64 begins with the GUID 66666972-912E-11CF-..., "riff" and then 2E 91 CF 11.
    if (StartsWith(start, "riff")) return StartsWith(start + 4, "\x2E\x91\xCF\x11");
    if (StartsWith(start, "FORM")) return StartsWith(form, "AIFF") || StartsWith(form, "AIFC");
    return StartsWith(start, "caff") || StartsWith(start, ".snd") || StartsWith(start, "dns.") ||
           StartsWith(start, "fLaC") || StartsWith(start, "OggS");
}

// Format tags of MPEG streams, whose decoder writes on standard error; and the tag whose
// format chunk names the encoding by a sub-format GUID that begins with the tag.
constexpr uint16_t MpegTag = 0x0050;
constexpr uint16_t MpegLayer3Tag = 0x0055;
constexpr uint16_t ExtensibleTag = 0xFFFE;
// Offset of the sub-format in an extensible format chunk's body.
constexpr std::size_t SubFormatOffset = 24;
// Chunks looked at for format chunks. Writers put a handful before the samples; a file of more
// cannot be cleared cheaply and is refused.
constexpr int MostChunks = 1024;

uint32_t Word(const unsigned char* bytes, int size, bool bigEndian) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= uint32_t{bytes[bigEndian ? size - 1 - i : i]} << 8 * i;
    return value;
}

bool IsMpeg(uint32_t tag) { return tag == MpegTag || tag == MpegLayer3Tag; }

// True when a format chunk of size bytes at offset declares MPEG, plainly or as the sub-format.
bool FormatChunkDeclaresMpeg(int fd, off_t offset, uint32_t size, bool bigEndian) {
    unsigned char body[SubFormatOffset + 2];
    const ssize_t got = ::pread(fd, body, std::min<std::size_t>(size, sizeof body), offset);
    if (got < 2) return false;
    const uint32_t tag = Word(body, 2, bigEndian);
    if (tag == ExtensibleTag && got == static_cast<ssize_t>(sizeof body)) {
        return IsMpeg(Word(body + SubFormatOffset, 2, bigEndian));
    }
    return IsMpeg(tag);
}

// Walks the chunks of a WAVE file of the RIFF family (four-byte names and sizes, bodies padded
// to an even length) up to its samples: true when every format chunk before them is clear of
// MPEG. The reader takes its format from before the samples only, and the samples' size may be
// a placeholder (RF64 and BW64 give 0xFFFFFFFF and the true size in their ds64 chunk). The end
// of the file, or a chunk whose size runs past it, ends the walk, as it ends the reader's.
bool ClearOfMpeg(int fd, bool bigEndian) {
    off_t offset = StartBytes;
    for (int chunk = 0; chunk < MostChunks; ++chunk) {
        unsigned char header[8];
        if (::pread(fd, header, sizeof header, offset) != static_cast<ssize_t>(sizeof header)) {
            return true;
        }
        if (StartsWith(header, "data")) return true;
        const uint32_t size = Word(header + 4, 4, bigEndian);
        if (StartsWith(header, "fmt ") &&
            FormatChunkDeclaresMpeg(fd, offset + 8, size, bigEndian)) {
            return false;
        }
        offset += off_t{8} + size + (size & 1);
    }
    return false;
}

}  // namespace

bool AcceptedFile(int fd) {
    unsigned char start[StartBytes];
    if (::pread(fd, start, sizeof start, 0) != static_cast<ssize_t>(sizeof start) ||
        !AcceptedStart(start)) {
        return false;
    }
    // RIFF, RIFX, RF64 and BW64 name the form at byte 8; Wave64's GUID differs there.
    const bool fourByteChunks = StartsWith(start + 8, "WAVE");
    return !fourByteChunks || ClearOfMpeg(fd, StartsWith(start, "RIFX"));
}

bool AcceptedContainer(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
        case SF_FORMAT_W64:
        case SF_FORMAT_AIFF:
        case SF_FORMAT_CAF:
        case SF_FORMAT_AU:
        case SF_FORMAT_FLAC:
        case SF_FORMAT_OGG:
            return true;
        default:
            return false;
    }
}

uint32_t FormatWord(int format) { return QUOREL_FORMAT_WORD(Container(format), Encoding(format)); }

uint32_t BitsPerSample(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ALAW:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_DPCM_8:
            return 8;
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_DPCM_16:
        case SF_FORMAT_ALAC_16:
            return 16;
        case SF_FORMAT_ALAC_20:
            return 20;
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_ALAC_24:
            return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_ALAC_32:
            return 32;
        case SF_FORMAT_DOUBLE:
            return 64;
        default:
            return 0;
    }
}

std::string ContainerName(int format) {
    return FormatName(format & SF_FORMAT_TYPEMASK, SFC_GET_FORMAT_INFO);
}

std::string EncodingName(int format) {
    return FormatName(format & SF_FORMAT_SUBMASK, SFC_GET_FORMAT_INFO);
}

}  // namespace quorel
