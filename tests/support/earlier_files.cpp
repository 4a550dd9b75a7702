#include "tests/support/earlier_files.h"

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

namespace fixture {

namespace {

/// An earlier file of the given mode at name; throws when the file system keeps no such mode.
void RegularFile(const TempDir& dir, const std::string& name, mode_t mode) {
    const std::string path = dir.File(name);
    WriteBytes(path, "an earlier file\n");
    if (::chmod(path.c_str(), mode) != 0 || ModeOf(path) != mode) {
        throw std::runtime_error("the file system keeps no mode " + std::to_string(mode));
    }
}

}  // namespace

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

mode_t DefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

const std::vector<EarlierFile>& EarlierFiles() {
    static const std::vector<EarlierFile> files = {
        {"Nothing", [](const TempDir&, const std::string&) {}, 0},
        {"PrivateFile",
         [](const TempDir& dir, const std::string& name) { RegularFile(dir, name, 0600); }, 0600},
        {"SetIdFile",
         [](const TempDir& dir, const std::string& name) { RegularFile(dir, name, 06755); }, 0755},
        {"StickyFile",
         [](const TempDir& dir, const std::string& name) { RegularFile(dir, name, 01640); }, 0640},
        // The link is replaced, so neither its target's content nor its target's mode counts.
        {"LinkToAPrivateFile",
         [](const TempDir& dir, const std::string& name) {
             WriteBytes(dir.File(LinkTarget), LinkedText);
             ::chmod(dir.File(LinkTarget).c_str(), 0600);
             std::filesystem::create_symlink(LinkTarget, dir.File(name));
         },
         0},
        {"DanglingLink",
         [](const TempDir& dir, const std::string& name) {
             std::filesystem::create_symlink("missing", dir.File(name));
         },
         0},
    };
    return files;
}

}  // namespace fixture
