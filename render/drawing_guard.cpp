#include "render/drawing_guard.h"

#include <new>

#include <QFontMetricsF>

#include "base/headroom.h"
#include "gui_memory/gui_memory.h"
#include "render/paint_kit.h"

namespace render {

namespace {

/// Room for the toolkit's first look at the fonts, which parses the font configuration and
/// ends the process where an allocation of it fails.
constexpr std::size_t FontHeadroomBytes = 8 * 1024 * 1024;

}  // namespace

void PrepareToDraw() {
    if (!base::HasHeadroom(FontHeadroomBytes)) throw std::bad_alloc();
    QFontMetricsF(FontOf(12)).height();
    // The raster engine hands large fills to a pool worker and waits for it, for ever when the
    // worker could not start: one is started here, where a failure can still be said.
    gui_memory::StartFillThread();
}

}  // namespace render
