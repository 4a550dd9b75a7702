#include "view/mode_views.h"

#include "view/average_view.h"
#include "view/bands_view.h"
#include "view/response_view.h"
#include "view/spectrogram_view.h"

namespace view {

std::vector<ModeView*> MakeModeViews(QWidget* parent) {
    return {new AverageView(parent), new ResponseView(parent), new SpectrogramView(parent),
            new BandsView(parent)};
}

}  // namespace view
