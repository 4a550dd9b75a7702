#include "gui_memory/gui_memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include <malloc.h>
#include <unistd.h>

#include <QThreadPool>

#include "base/headroom.h"
#include "base/thread_probe.h"

namespace gui_memory {

namespace {

/// The stack of the thread that helps with fills; the fills need a few kilobytes.
constexpr std::size_t FillStackBytes = 512 * 1024;

/// What the watch that is installed says and ends with, and the handler it replaced. The
/// toolkit's message handler is one plain function for the process, so its state is too.
struct WatchState {
    const char* Line = nullptr;
    int Status = 0;
    QtMessageHandler Previous = nullptr;
};

WatchState& Watch() {
    static WatchState state;
    return state;
}

}  // namespace

void ShareOneHeap() { mallopt(M_ARENA_MAX, 1); }

ThreadStartWatch::ThreadStartWatch(const char* line, int status) {
    Watch().Line = line;
    Watch().Status = status;
    previous_ = qInstallMessageHandler(Handler);
    Watch().Previous = previous_;
}

ThreadStartWatch::~ThreadStartWatch() {
    qInstallMessageHandler(previous_);
    Watch() = {};
}

void ThreadStartWatch::Handler(QtMsgType type, const QMessageLogContext& context,
                               const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QThread::start: "))) {
        std::fputs(Watch().Line, stderr);
        std::_Exit(Watch().Status);
    }
    if (Watch().Previous != nullptr) Watch().Previous(type, context, text);
}

void ExitUnlessHeadroom(std::size_t bytes, const char* line, std::size_t length, int status) {
    if (base::HasHeadroom(bytes)) return;
    if (::write(STDERR_FILENO, line, length) < 0) {
        // Nowhere left to say it; the status says it.
    }
    ::_exit(status);
}

void StartFillThread() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    pool.setStackSize(static_cast<uint>(FillStackBytes));
    if (pool.activeThreadCount() > 0) return;
    // The pool says nothing when its worker fails to start; a thread of the same stack that
    // has just started and ended says whether one can.
    if (!base::CanStartThread(FillStackBytes)) throw std::bad_alloc();
    pool.start([] {});
    pool.waitForDone();
}

}  // namespace gui_memory
