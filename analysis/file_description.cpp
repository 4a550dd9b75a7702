#include <string>
#include <vector>

#include "analysis/spectrum.h"

std::string HeaderDescription(QuorelWav wav) {
    std::vector<char> text(1024, '\0');
    const int32_t length = WavGetHeaderInfo(wav, text.data(), static_cast<int32_t>(text.size()));
    if (length >= static_cast<int32_t>(text.size())) {
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
        WavGetHeaderInfo(wav, text.data(), static_cast<int32_t>(text.size()));
    }
    return text.data();
}
