// The comment block that begins the exports' CSV ("# " lines of the settings), parted from the
// table after it, for the tests that read the table.
#pragma once

#include <istream>
#include <string>

namespace fixture {

/// The length of the leading lines of text that begin with '#', their line ends included.
inline std::size_t CommentBlockLength(const std::string& text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] == '#') {
        const std::size_t lineEnd = text.find('\n', end);
        end = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    }
    return end;
}

/// The leading '#' lines of text.
inline std::string CommentBlock(const std::string& text) {
    return text.substr(0, CommentBlockLength(text));
}

/// text after its leading '#' lines: the header row and the rows.
inline std::string AfterComments(const std::string& text) {
    return text.substr(CommentBlockLength(text));
}

/// Reads in past its leading '#' lines.
inline void SkipComments(std::istream& in) {
    for (std::string line; in.peek() == '#';) std::getline(in, line);
}

}  // namespace fixture
