#include "tests/console/header_description.h"

#include "quorel/owners.h"

namespace fixture {

std::string HeaderDescription(const std::string& path, bool* plain) {
    WavInfo info{};
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    if (plain != nullptr) *plain = info.FormatWord == QUOREL_FORMAT_PLAIN_WAV;
    if (!wav) return {};
    char probe[1];
    const int32_t length = WavGetHeaderInfo(wav.get(), probe, 1);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    WavGetHeaderInfo(wav.get(), text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace fixture
