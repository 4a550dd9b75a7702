#include "measure/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/file_replacement.h"

namespace measure {

bool WriteOutput(const std::string& path, const std::string& text, std::string& reason) {
    if (path.empty() || path == "-") {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            reason = std::string("cannot write standard output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    base::FileReplacement file;
    if (!file.Open(path, "wavspec-measure") || !file.Write(text) || !file.Commit()) {
        reason = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool OutputFile::Write(std::string& text, std::string& reason) {
    if (!open_ && !file_.Open(path_, "wavspec-measure")) {
        reason = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    open_ = true;
    if (!file_.Write(text)) {
        reason = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    return true;
}

bool OutputFile::Commit(std::string& reason) {
    std::string nothing;
    if (!Write(nothing, reason)) return false;
    if (!file_.Commit()) {
        reason = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string OutputInFolder(const std::string& folder, const std::string& file,
                           const std::string& extension) {
    std::filesystem::path path(folder);
    return (path / std::filesystem::path(file).stem()).string() + "." + extension;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return (!path.empty() && path.back() == '/') || std::filesystem::is_directory(path, error);
}

}  // namespace measure
