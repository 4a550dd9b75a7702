// wavspecgui: the window program. One main form; closing it ends the program.
#include <cstdio>
#include <new>
#include <optional>

#include "base/headroom.h"
#include "gui_memory/gui_memory.h"
#include "window/application.h"
#include "window/Unit1.h"

namespace {

/// The status of a run that memory was too short to start: the form was never shown.
constexpr int ShortOfMemory = 1;

constexpr char StartMessage[] = "wavspecgui: not enough memory to start\n";

/// Runs before every library's start-up code: the loader calls the executable's
/// pre-initialisers before the constructors of any shared library it loaded.
[[gnu::section(".preinit_array"), gnu::used]] void (*const PreInitialiser)(int, char**, char**) =
    gui_memory::RefuseToStartShortOfMemory<StartMessage, sizeof StartMessage - 1, ShortOfMemory>;

/// The program; throws std::bad_alloc when memory runs short before the form is shown. Later a
/// shortage in an event is the general error report's (a message box, and the program goes on).
int Run(int argc, char** argv) {
    if (!base::HasHeadroom(gui_memory::ToolkitStartBytes)) throw std::bad_alloc();
    std::optional<gui_memory::ThreadStartWatch> watch(std::in_place, StartMessage, ShortOfMemory);
    Application application(argc, argv);
    gui_memory::StartFillThread();
    TForm1 Form1;
    Form1.show();
    watch.reset();
    return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
    gui_memory::ShareOneHeap();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Standard error is unbuffered: this allocates nothing.
        std::fputs(StartMessage, stderr);
        return ShortOfMemory;
    }
}
