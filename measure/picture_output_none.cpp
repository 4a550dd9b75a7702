// The picture call of a build without the toolkit: it measures nothing and says why.
#include "measure/picture_output.h"

namespace measure {

struct PictureSession::Toolkit {};

PictureSession::PictureSession(int&, char**) {}

PictureSession::~PictureSession() = default;

bool DrawPicture(const CommandLine&, const std::string&, Format, const measurement::Progress&,
                 std::string&, measurement::Failure& failure) {
    failure = {measurement::FailureKind::Settings,
               "this build draws no pictures (it was built without Qt); write .csv or .json"};
    return false;
}

}  // namespace measure
