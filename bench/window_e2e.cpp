// One data-log run of the real wavspecgui, driven from outside through the X display of
// $DISPLAY as a user would drive it, for bench/e2e_window. Starts the window manager and the
// program, enters the FFT size, turns "Data log" on, opens the file dialog, types the path and
// measures the program's CPU time from the Enter that closes the dialog until the program sleeps
// again, and its peak memory. Prints "CPU-SECONDS PEAK-KIB PANE-BYTES PANE-LINES".
//   window_e2e WAVSPECGUI OPENBOX FILE FFT-SIZE
// WINDOW_E2E_ATTACH="COMMAND WORDS" attaches COMMAND WORDS PID (for example `perf record -g -o
// FILE -p`, `strace -c -f -p`) to the program for the measured part alone: started before the
// Enter, ended with SIGINT once the program is idle.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "analysis/analysis_run.h"
#include "tests/window/x11_close.h"

namespace {

const std::string Title = "Test Quorel.dll";
const std::string DialogTitle = "Open";
constexpr uint32_t ReturnKeysym = 0xff0d, EndKeysym = 0xff57, BackSpaceKeysym = 0xff08;

using Clock = std::chrono::steady_clock;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool WaitFor(const std::function<bool()>& condition, int ms = 20000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        Sleep(20);
    }
    return true;
}

pid_t Start(const std::vector<std::string>& words) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::unsetenv("QT_QPA_PLATFORM");
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // A word without a slash is looked up on PATH (an attached tool).
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

/// The state letter and the CPU time in clock ticks (user + system) of process.
std::pair<char, long> StateAndTicks(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which ends with the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    char state = '?';
    std::string skip;
    long user = 0, system = 0;
    fields >> state;
    for (int field = 4; field <= 13; ++field) fields >> skip;
    fields >> user >> system;
    return {state, user + system};
}

/// The nanoseconds that the threads of process have run, from the scheduler's own count, which
/// a clock tick does not round (a run at 2^20 takes a few tens of ticks); and how many threads
/// there are. A thread that has ended is no longer counted.
std::pair<long long, std::size_t> ThreadNanoseconds(pid_t process) {
    long long total = 0;
    std::size_t threads = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(process) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long ran = 0;
        if (schedstat >> ran) {
            total += ran;
            ++threads;
        }
    }
    return {total, threads};
}

long PeakKib(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

bool Shown(XDisplay& display, const std::string& title, bool framed = false) {
    for (const ShownWindow& window : display.ShownWindowsOf("wavspecgui"))
        if (window.Title == title && (!framed || window.Client != window.Outer)) return true;
    return false;
}

/// The bytes and lines that the pane holds after the run: each line with its line end.
std::pair<long long, long long> PaneSize(const std::string& path, int32_t fftSize) {
    long long bytes = 0, lines = 0;
    RunHooks hooks;
    hooks.Settings = [] { return AnalysisSettings{.DataLog = true}; };
    hooks.Report = [&](const AnalysisSettings& settings, const SpectrumBlock& block) {
        WriteSpectrumReport(settings, block, ReportVariant::Window, [&](std::string_view line) {
            bytes += static_cast<long long>(line.size()) + 1;
            ++lines;
        });
    };
    AnalysisRun(fftSize, {BinsTime::BeforeRead, SettingsTime::AfterClose}).Perform(path, hooks);
    return {bytes, lines};
}

/// Starts the WINDOW_E2E_ATTACH command on program; 0 without one.
pid_t Attach(pid_t program) {
    const char* command = std::getenv("WINDOW_E2E_ATTACH");
    if (command == nullptr || *command == '\0') return 0;
    std::vector<std::string> words;
    std::istringstream split(command);
    for (std::string word; split >> word;) words.push_back(word);
    words.push_back(std::to_string(program));
    return Start(words);
}

/// Ends an attached command and waits for its summary.
void Detach(pid_t tool) {
    if (tool == 0) return;
    ::kill(tool, SIGINT);
    ::waitpid(tool, nullptr, 0);
}

void Snapshot(pid_t program, const char* name) {
    if (const char* dir = std::getenv("WINDOW_E2E_SMAPS")) {
        std::ifstream in("/proc/" + std::to_string(program) + "/smaps");
        std::ofstream(std::string(dir) + "/" + name) << in.rdbuf();
    }
}

int Fail(const char* what) {
    std::fprintf(stderr, "window_e2e: %s\n", what);
    return 1;
}

/// Drives one run of the program and prints its figures.
int Measure(pid_t program, XDisplay& display, const std::string& path, const std::string& size) {
    if (!WaitFor([&] { return Shown(display, Title, true); })) return Fail("no window");
    Sleep(300);
    display.PressKey('f', true);
    Sleep(100);
    display.PressKey(EndKeysym);
    for (int key = 0; key < 12; ++key) display.PressKey(BackSpaceKeysym);
    display.Type(size);
    display.PressKey('d', true);
    Sleep(200);
    Snapshot(program, "1-idle");
    display.PressKey('o', true);
    if (!WaitFor([&] { return Shown(display, DialogTitle); })) return Fail("no dialog");
    Sleep(300);
    display.Type(path);
    Sleep(1000);

    Snapshot(program, "2-dialog");
    const pid_t tool = Attach(program);
    // The tool attaches while the program waits for the Enter.
    if (tool != 0) Sleep(1000);
    const long before = StateAndTicks(program).second;
    const auto [ranBefore, threadsBefore] = ThreadNanoseconds(program);
    display.PressKey(ReturnKeysym);
    // Idle: asleep, with no tick more, for half a second on end.
    long last = before;
    auto quietSince = Clock::now();
    const auto pressed = quietSince;
    while (Clock::now() - quietSince < std::chrono::milliseconds(500)) {
        // A Return that the dialog never saw leaves it open: the run is void.
        if (Clock::now() - pressed > std::chrono::seconds(10) && Shown(display, DialogTitle)) {
            return Fail("the dialog did not close");
        }
        Sleep(20);
        const auto [state, ticks] = StateAndTicks(program);
        if (state != 'S' || ticks != last || Shown(display, DialogTitle)) quietSince = Clock::now();
        last = ticks;
    }
    const auto [ranAfter, threadsAfter] = ThreadNanoseconds(program);
    // The ticks when a thread ended meanwhile, since its time left the threads' sum.
    const double seconds = threadsAfter >= threadsBefore
                               ? static_cast<double>(ranAfter - ranBefore) * 1e-9
                               : static_cast<double>(last - before) / ::sysconf(_SC_CLK_TCK);
    const long peak = PeakKib(program);
    Detach(tool);
    Snapshot(program, "3-after");
    const auto [bytes, lines] = PaneSize(path, static_cast<int32_t>(std::stol(size)));
    std::printf("%.4f %ld %lld %lld\n", seconds, peak, bytes, lines);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: window_e2e WAVSPECGUI OPENBOX FILE FFT-SIZE\n");
        return 2;
    }
    XDisplay display;
    if (!display.Connected()) return Fail("no display");
    const pid_t manager = Start({argv[2], "--sm-disable"});
    if (!WaitFor([&] { return display.HasWindowManager(); })) return Fail("no window manager");
    const pid_t program = Start({argv[1]});
    const int status = Measure(program, display, argv[3], argv[4]);
    // A program left with its dialog open does not close when asked.
    if (status != 0) ::kill(program, SIGKILL);
    display.RequestCloseOfWindowsNamed(Title);
    ::waitpid(program, nullptr, 0);
    ::kill(manager, SIGTERM);
    ::waitpid(manager, nullptr, 0);
    return status;
}
