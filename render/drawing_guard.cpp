#include "render/drawing_guard.h"

#include <new>
#include <pthread.h>

#include <QFontMetricsF>
#include <QThreadPool>

#include "base/headroom.h"
#include "render/paint_kit.h"

namespace render {

namespace {

/// The stack of the thread that helps with fills; the fills need a few kilobytes.
constexpr std::size_t FillStackBytes = 512 * 1024;

/// The raster engine hands large fills to the global thread pool and waits for them. When
/// memory is short a worker may fail to start, and then the wait never ends: the pool does not
/// notice. So the pool gets one worker of a small stack that never expires, started here, where
/// a thread of that stack has just been started and ended: a start that fails throws
/// std::bad_alloc instead of leaving a drawing that waits for ever.
void StartFillThread() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    pool.setStackSize(static_cast<uint>(FillStackBytes));
    if (pool.activeThreadCount() > 0) return;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) throw std::bad_alloc();
    pthread_attr_setstacksize(&attributes, FillStackBytes);
    pthread_t probe;
    const int started = pthread_create(
        &probe, &attributes, [](void*) -> void* { return nullptr; }, nullptr);
    pthread_attr_destroy(&attributes);
    if (started != 0) throw std::bad_alloc();
    pthread_join(probe, nullptr);
    pool.start([] {});
    pool.waitForDone();
}

/// Room for the toolkit's first look at the fonts, which parses the font configuration and
/// ends the process where an allocation of it fails.
constexpr std::size_t FontHeadroomBytes = 8 * 1024 * 1024;

}  // namespace

void PrepareToDraw() {
    if (!base::HasHeadroom(FontHeadroomBytes)) throw std::bad_alloc();
    QFontMetricsF(FontOf(12)).height();
    StartFillThread();
}

}  // namespace render
