#include "view/mode_export.h"

#include <new>
#include <stdexcept>

#include "render/drawing_guard.h"
#include "render/file_extension.h"
#include "view/input_file.h"
#include "view/program_name.h"

namespace view {

namespace {

bool WriteNamedExport(const std::string& path, const ModeCsv& csv,
                      const std::function<void(QPainter&)>& draw, const render::PictureFrame& frame,
                      std::string& message) {
    try {
        if (render::HasExtension(path, ".csv")) {
            std::string text;
            if (!csv(text, message)) return false;
            render::PictureFile(path, ViewProgram).Commit(text);
            return true;
        }
        const auto format = render::FormatOf(path);
        if (!format) {
            message = "the name must end in .png, .svg or .csv";
            return false;
        }
        // Every mode's picture: the toolkit's drawing made ready while a shortage can be said.
        render::PrepareToDraw();
        render::PictureFile(path, ViewProgram).CommitDrawing(draw, frame, *format);
        return true;
    } catch (const std::bad_alloc&) {
        message = "there is not enough memory to export it";
        return false;
    } catch (const std::exception& error) {
        message = error.what();
        return false;
    }
}

}  // namespace

bool RefuseExport(const std::string& path, const std::string& reason, std::string& message) {
    message = Message(path, reason);
    return false;
}

bool WriteModeExport(const std::string& path, const ModeCsv& csv,
                     const std::function<void(QPainter&)>& draw, const render::PictureFrame& frame,
                     std::string& message) {
    std::string reason;
    if (WriteNamedExport(path, csv, draw, frame, reason)) return true;
    return RefuseExport(path, reason, message);
}

}  // namespace view
