#include "view/mode_export.h"

#include <new>
#include <stdexcept>

#include "render/file_extension.h"

namespace view {

namespace {

/// The program whose temporary files the exports make.
constexpr char ViewProgram[] = "wavspec-view";

}  // namespace

bool WriteModeExport(const std::string& path, const ModeCsv& csv,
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

}  // namespace view
