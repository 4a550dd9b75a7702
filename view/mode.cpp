#include "view/mode.h"

#include "report/window_function.h"

namespace view {

const char* ModeWord(Mode mode) {
    switch (mode) {
        case Mode::Spectrum:
            return "spectrum";
        case Mode::Average:
            return "average";
        case Mode::Response:
            return "response";
        case Mode::Spectrogram:
            return "spectrogram";
        case Mode::Bands:
            return "bands";
    }
    return "spectrum";
}

std::optional<Mode> ModeOfWord(std::string_view word) {
    for (Mode mode : AllModes) {
        if (report::EqualsIgnoringAsciiCase(word, ModeWord(mode))) return mode;
    }
    return std::nullopt;
}

}  // namespace view
