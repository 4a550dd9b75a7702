#include "sound_format.h"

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

}  // namespace

bool AcceptedStart(const unsigned char* start, std::size_t size) {
    if (size < StartBytes) return false;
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
