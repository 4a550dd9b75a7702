// The WAV half of the C interface: handles of open files and their use.
#include "quorel/quorel.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

#include "quorel/export.h"
#include "quorel/handle_table.h"
#include "quorel/sound_file.h"
#include "quorel/sound_format.h"

static_assert(sizeof(WavInfo) == 284);
static_assert(offsetof(WavInfo, Samplerate) == 0);
static_assert(offsetof(WavInfo, Samples) == 4);
static_assert(offsetof(WavInfo, Channels) == 8);
static_assert(offsetof(WavInfo, BitsPerSample) == 12);
static_assert(offsetof(WavInfo, FormatWord) == 16);

namespace {

quorel::HandleTable<quorel::SoundFile>& Files() {
    static quorel::HandleTable<quorel::SoundFile> files;
    return files;
}

uint32_t Saturated(sf_count_t frames) {
    constexpr sf_count_t Max = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(std::clamp<sf_count_t>(frames, 0, Max));
}

}  // namespace

QUOREL_API QuorelWav WavOpen(const char* path, WavInfo* info) {
    if (info != nullptr) std::memset(info, 0, sizeof *info);
    if (path == nullptr) {
        errno = EINVAL;
        return 0;
    }
    try {
        auto file = quorel::SoundFile::Open(path);
        if (!file) {
            errno = EINVAL;
            return 0;
        }
        const SF_INFO facts = file->Info();
        const QuorelWav handle = Files().Insert(std::move(file));
        if (handle != 0 && info != nullptr) {
            info->Samplerate = static_cast<uint32_t>(facts.samplerate);
            info->Samples = Saturated(facts.frames);
            info->Channels = static_cast<uint32_t>(facts.channels);
            info->BitsPerSample = quorel::BitsPerSample(facts.format);
            info->FormatWord = quorel::FormatWord(facts.format);
        }
        return handle;
    } catch (const std::bad_alloc&) {
        if (info != nullptr) std::memset(info, 0, sizeof *info);
        errno = ENOMEM;
        return 0;
    } catch (...) {
        errno = EINVAL;
        return 0;
    }
}

QUOREL_API int32_t WavGetHeaderInfo(QuorelWav wav, char* text, int32_t size) {
    if (text == nullptr || size < 1) return -1;
    auto file = Files().Find(wav);
    if (!file) return -1;
    const std::string& description = file->Description();
    const std::size_t copied = std::min(description.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(text, description.data(), copied);
    text[copied] = '\0';
    constexpr std::size_t Max = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::min(description.size(), Max));
}

QUOREL_API int32_t WavReadReal(QuorelWav wav, double* ch1, double* ch2, int32_t count,
                               int32_t normalize) {
    if (ch1 == nullptr || ch2 == nullptr || count < 0) return -1;
    auto file = Files().Find(wav);
    if (!file) return -1;
    try {
        return file->Read(ch1, ch2, count, normalize != 0);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    } catch (...) {
        return -1;
    }
}

QUOREL_API int32_t WavClose(QuorelWav wav) { return Files().Erase(wav) ? 0 : -1; }
