// What drawing with the toolkit needs made ready while a shortage of memory can still be said.
#pragma once

namespace render {

/// Makes ready everything the drawing needs that ends the process or waits for ever when
/// memory is short (instead of failing where it can be told): room for the toolkit's first
/// look at the fonts, and a worker of the raster engine's thread pool. Throws std::bad_alloc
/// when memory is short.
void PrepareToDraw();

}  // namespace render
