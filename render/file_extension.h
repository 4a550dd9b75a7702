// The extension of an output's name, which chooses what is written.
#pragma once

#include <string_view>

namespace render {

/// Whether path ends in extension (given in lower case, with its point), in any case.
inline bool HasExtension(std::string_view path, std::string_view extension) {
    if (path.size() < extension.size()) return false;
    const std::string_view tail = path.substr(path.size() - extension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != extension[i]) return false;
    }
    return true;
}

}  // namespace render
