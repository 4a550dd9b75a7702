// Reads arbitrary texts as reports: the reader must refuse or take each without a fault, what it
// takes must hold together (bins in order and within the FFT size, the run among the runs), and
// the text read through a descriptor must give what the text in memory gives.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "report/report_reader.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "report reader: %s\n", what);
    std::abort();
}

/// What a read gave: the report, or the line and the message of its refusal.
struct Outcome {
    std::optional<report::Report> Taken;
    int64_t Line = 0;
    std::string Message;
};

template <class Read>
Outcome Attempt(Read read) {
    Outcome outcome;
    try {
        outcome.Taken = read();
    } catch (const report::ReportError& error) {
        outcome.Line = error.Line();
        outcome.Message = error.what();
    }
    return outcome;
}

void CheckWhole(const report::Report& report, int run) {
    if (report.Totals.FFTsize < 1) Fail("a report without an FFT size");
    if (report.Run < 1 || report.Run > report.Runs) Fail("a run outside the runs");
    if (run > 0 && report.Run != run) Fail("another run than the one asked for");
    if (run == 0 && report.Run != report.Runs) Fail("not the last run");
    for (std::size_t k = 0; k < report.DataLog.size(); ++k) {
        if (report.DataLog[k].Bin < 1 || report.DataLog[k].Bin >= report.BinCount())
            Fail("a data-log bin outside the walk");
        if (k > 0 && report.DataLog[k].Bin <= report.DataLog[k - 1].Bin)
            Fail("data-log bins out of order");
    }
    for (std::size_t k = 1; k < report.Ranges.size(); ++k) {
        if (report.Ranges[k].Bin <= report.Ranges[k - 1].Bin) Fail("range bins out of order");
    }
}

/// The text through a descriptor of an anonymous file, as the program reads a report file.
Outcome ReadThroughDescriptor(std::string_view text, int run) {
    const int fd = ::memfd_create("report", MFD_CLOEXEC);
    if (fd < 0) Fail("no anonymous file");
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::lseek(fd, 0, SEEK_SET) != 0) {
        Fail("cannot write the anonymous file");
    }
    Outcome outcome = Attempt([&] { return report::ReadReportFrom(fd, run); });
    ::close(fd);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The first byte chooses the run: mostly the last, sometimes the first few.
    const int run = size > 0 ? data[0] % 8 < 5 ? 0 : data[0] % 8 - 4 : 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + (size > 0),
                                size > 0 ? size - 1 : 0);
    const Outcome inMemory = Attempt([&] { return report::ParseReport(text, run); });
    if (inMemory.Taken) CheckWhole(*inMemory.Taken, run);
    if (!inMemory.Taken && inMemory.Line < 0) Fail("a refusal that names no line");

    const Outcome throughDescriptor = ReadThroughDescriptor(text, run);
    if (inMemory.Taken.has_value() != throughDescriptor.Taken.has_value() ||
        inMemory.Line != throughDescriptor.Line || inMemory.Message != throughDescriptor.Message) {
        Fail("the text in memory and through a descriptor read differently");
    }
    if (inMemory.Taken &&
        (inMemory.Taken->DataLog.size() != throughDescriptor.Taken->DataLog.size() ||
         inMemory.Taken->Samplerate != throughDescriptor.Taken->Samplerate)) {
        // NaN sample rates cannot come: only finite frequencies make one.
        Fail("the text in memory and through a descriptor gave different reports");
    }
    return 0;
}
