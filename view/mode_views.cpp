#include "view/mode_views.h"

#include "view/bands_view.h"
#include "view/spectrogram_view.h"

namespace view {

std::vector<ModeView*> MakeModeViews(QWidget* parent) {
    return {new SpectrogramView(parent), new BandsView(parent)};
}

}  // namespace view
