#include "view/open_input.h"

#include "view/report_loader.h"

namespace view {

std::unique_ptr<Layer> OpenInput(const std::string& path, const RecordingOptions& options,
                                 LoadProgress& progress) {
    FileDescriptor file = OpenRegularFile(path);
    if (auto recording = AnalyseRecording(path, options, progress)) return recording;
    try {
        return LoadReport(path, std::move(file), progress);
    } catch (const InputError& error) {
        // A text refused at its first line is no report at all.
        const std::string what = error.what();
        const std::string lineOne = Message(path, "line 1 ");
        if (what.starts_with(lineOne)) {
            throw InputError(Message(path, "is neither a recording nor a wavspec report (" +
                                               what.substr(path.size() + 2) + ")"));
        }
        throw;
    }
}

}  // namespace view
