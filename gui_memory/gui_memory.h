// The start of a window program when memory is short: the checks that let it say so in one line
// and a status where the toolkit would otherwise end the process its own way or wait for ever.
#pragma once

#include <cstddef>

#include <QtGlobal>

namespace gui_memory {

/// Room for the toolkit's start: its platform plugin and the libraries that plugin loads, the
/// display connection and the thread that reads its events (a stack of 8 MiB), the fonts, and
/// the first picture of a window. Short of it, the toolkit aborts where a plugin cannot be
/// loaded, or waits for ever for events that no thread reads.
inline constexpr std::size_t ToolkitStartBytes = std::size_t{64} << 20;

/// Room that the libraries' start-up code takes before main runs. Short of it, their
/// constructors end the process their own way: the OpenMP runtime (loaded under the toolkit's
/// hashing) prints "Out of memory allocating 8 bytes" and exits with 1, and a registration of
/// the toolkit's throws std::bad_alloc where nothing catches it, an abort.
inline constexpr std::size_t LibraryStartBytes = std::size_t{1} << 20;

/// Ends the process with status after writing line (length bytes) on standard error, unless
/// bytes of fresh memory can be mapped now. Meant for an executable's pre-initialiser, before
/// any library's start-up code: it uses system calls only.
void ExitUnlessHeadroom(std::size_t bytes, const char* line, std::size_t length, int status);

/// A window program's pre-initialiser: line (length bytes) and status unless the libraries'
/// start-up code has its room. The dynamic loader calls an executable's pre-initialisers before
/// the constructors of any shared library, so a program names it in its .preinit_array.
template <const char* Line, std::size_t Length, int Status>
void RefuseToStartShortOfMemory(int, char**, char**) {
    ExitUnlessHeadroom(LibraryStartBytes, Line, Length, Status);
}

/// Makes every thread allocate from the one heap of the main thread. The C library otherwise
/// reserves 64 MiB of address space (128 MiB while it aligns them) for each thread's heap,
/// and with the toolkit's few helper threads that reservation, not what is used, decides
/// whether the next thread's stack can be had. Call first in main.
void ShareOneHeap();

/// While an owner lives, a thread of the toolkit that cannot be started ends the process with
/// line on standard error and status, where the toolkit would wait for it for ever (the display
/// connection's event reader, the message bus' thread); the toolkit's other messages go where
/// they went. For the start only: a program's own threads started meanwhile are not told apart.
class ThreadStartWatch {
  public:
    ThreadStartWatch(const char* line, int status);
    ~ThreadStartWatch();
    ThreadStartWatch(const ThreadStartWatch&) = delete;
    ThreadStartWatch& operator=(const ThreadStartWatch&) = delete;

  private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QtMessageHandler previous_;
};

/// Gives the toolkit's global thread pool one worker of a small stack that never expires, and
/// starts it. The raster engine hands large fills to that pool and waits for them; a worker
/// that fails to start would leave the drawing waiting for ever. Throws std::bad_alloc when no
/// thread of that stack can be started. Call once the application object exists.
void StartFillThread();

}  // namespace gui_memory
