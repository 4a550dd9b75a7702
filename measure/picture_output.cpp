#include "measure/picture_output.h"

namespace measure {

bool DrawPicture(const CommandLine&, const std::string&, Format, const std::string&,
                 const measurement::Progress&, measurement::Failure& failure) {
    // The shared drawing floor draws these; until it is linked here, no picture is made.
    failure = {measurement::FailureKind::Settings,
               "pictures are not drawn yet; write .csv or .json"};
    return false;
}

}  // namespace measure
