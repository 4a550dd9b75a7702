#include "view/mode_views.h"

#include "view/average_view.h"
#include "view/response_view.h"

namespace view {

std::vector<ModeView*> MakeModeViews(QWidget* parent) {
    return {new AverageView(parent), new ResponseView(parent)};
}

}  // namespace view
