// The pictures of a build without Qt: there are none, and an output that asks for one is refused
// before anything is measured.
#include "measure/picture_output.h"

// Never made: it stands for the toolkit that this build does not have.
class QGuiApplication {};

namespace measure {

DrawingToolkit::DrawingToolkit() = default;

DrawingToolkit::~DrawingToolkit() = default;

bool DrawsPictures(Command, std::string& reason) {
    reason = "this build draws no pictures (it was built without Qt); write .csv or .json";
    return false;
}

PictureOutcome DrawPicture(const CommandLine&, const std::string&, Format, const std::string&,
                           const measurement::Progress&, std::mutex&,
                           measurement::Failure& failure) {
    failure = {measurement::FailureKind::Settings, "this build draws no pictures"};
    return PictureOutcome::NotMeasured;
}

}  // namespace measure
