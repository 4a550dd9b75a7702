#include "view/open_input.h"

#include "report/report_reader.h"
#include "view/report_loader.h"

namespace view {

std::unique_ptr<Layer> OpenInput(const std::string& path, const RecordingOptions& options,
                                 LoadProgress& progress) {
    FileDescriptor file = OpenRegularFile(path);
    if (auto recording = AnalyseRecording(path, options, progress)) return recording;
    try {
        return LoadReport(path, std::move(file), progress);
    } catch (const report::ReportError& error) {
        // A text refused at its first line is no report at all.
        if (error.LineRefused() && error.Line() == 1) {
            throw InputError(Message(
                path,
                std::string("is neither a recording nor a wavspec report (") + error.what() + ")"));
        }
        throw InputError(Message(path, error.what()));
    }
}

}  // namespace view
