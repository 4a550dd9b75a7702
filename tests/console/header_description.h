// The library's description of a file's header, as wavspec prints it before the warning.
#pragma once

#include <string>

namespace fixture {

/// The whole description of the file at path; empty when the library cannot open it. plain,
/// when given, tells whether the file is a plain WAV file.
std::string HeaderDescription(const std::string& path, bool* plain = nullptr);

}  // namespace fixture
