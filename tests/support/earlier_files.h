// What can stand at a name before a program replaces the file there, for the tests of every file
// that is written by replacement (base/file_replacement.h): the new file must take only the
// permission bits of an earlier regular file, and must replace a link instead of writing through
// it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/wav_fixture.h"

namespace fixture {

/// The permission, set-ID and sticky bits of path itself: a link's own, not its target's.
mode_t ModeOf(const std::string& path);

/// The mode of a file made afresh under the process's umask.
mode_t DefaultMode();

/// What stands at a name before the replacement.
struct EarlierFile {
    const char* Name;
    /// Puts it at name in dir; a link points to LinkTarget in dir, which holds LinkedText.
    std::function<void(const TempDir& dir, const std::string& name)> Prepare;
    /// The new file's mode after the replacement; 0 for DefaultMode().
    mode_t Mode;
};

/// The file that the links of EarlierFiles point to, and what it holds; it must stay so.
inline const std::string LinkTarget = "elsewhere";
inline const std::string LinkedText = "kept\n";

/// Nothing, regular files of several modes (set-ID and sticky ones among them), a link to a
/// private file and a dangling link.
const std::vector<EarlierFile>& EarlierFiles();

}  // namespace fixture
