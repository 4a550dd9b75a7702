#include "plot/data_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <QString>

#include "render/file_extension.h"
#include "report/levels.h"
#include "render/picture.h"

namespace plot {

namespace {

/// The CSV's columns and the JSON's keys of a bin, in order.
constexpr const char* Columns[] = {"bin",        "frequency_hz", "amplitude1",
                                   "amplitude2", "level1_dbfs",  "level2_dbfs",
                                   "phase1_deg", "phase2_deg",   "phase_difference_deg"};

/// Appends text to a string in C notation: the export never takes the locale's separator.
class NumberWriter {
  public:
    explicit NumberWriter(std::string& out, bool json) : out_(out), json_(json) {}

    /// value with exactly decimals decimals, as the report prints it.
    void Fixed(double value, int decimals) {
        if (NonFinite(value)) return;
        // A printed amplitude may be as large as a double: room for 309 digits and the decimals.
        char buffer[400];
        char* const end = buffer + sizeof buffer;
        if (std::fabs(value) < LargestExact) {
            out_.append(buffer,
                        std::to_chars(buffer, end, value, std::chars_format::fixed, decimals).ptr);
            return;
        }
        // The report printed at most 17 significant digits and then zeros: the shortest digits
        // that read back to the value, moved to the exponent's place.
        const std::string_view text(
            buffer, std::to_chars(buffer, end, value, std::chars_format::scientific).ptr);
        const std::size_t e = text.find('e');
        const int exponent = std::stoi(std::string(text.substr(e + 1)));
        std::string digits;
        for (const char c : text.substr(0, e)) {
            if (c >= '0' && c <= '9') digits += c;
        }
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() > whole + static_cast<std::size_t>(decimals)) {
            out_.append(buffer,
                        std::to_chars(buffer, end, value, std::chars_format::fixed, decimals).ptr);
            return;
        }
        digits.resize(whole + static_cast<std::size_t>(decimals), '0');
        if (value < 0) out_ += '-';
        out_.append(digits, 0, whole);
        out_ += '.';
        out_.append(digits, whole);
    }

    /// value in the fewest digits that read back to it.
    void Shortest(double value) {
        if (NonFinite(value)) return;
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
    }

    void Integer(int64_t value) { out_ += std::to_string(value); }

  private:
    /// Below this a double holds every number of six decimals apart from its neighbours.
    static constexpr double LargestExact = 1e9;

    /// JSON has no infinities and no NaN: null stands for them there.
    bool NonFinite(double value) {
        if (std::isfinite(value)) return false;
        if (json_) {
            out_ += "null";
        } else {
            out_ += std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
        }
        return true;
    }

    std::string& out_;
    bool json_;
};

/// The numbers of one bin in the order of Columns; before each, separate(i) writes what goes
/// between them (a comma, or a JSON key).
template <class Separate>
void AppendBin(NumberWriter& number, const report::Report& report, double gain,
               const report::DataLogLine& line, Separate separate) {
    separate(0), number.Integer(line.Bin);
    separate(1), number.Shortest(report.BinWidth() * line.Bin);
    separate(2), number.Fixed(line.Amplitude1, 6);
    separate(3), number.Fixed(line.Amplitude2, 6);
    separate(4), number.Shortest(report::LevelDbfs(line.Amplitude1, gain));
    separate(5), number.Shortest(report::LevelDbfs(line.Amplitude2, gain));
    separate(6), number.Fixed(line.Phase1, 5);
    separate(7), number.Fixed(line.Phase2, 5);
    separate(8), number.Fixed(report::WrapDegrees(line.PhaseDifference), 5);
}

std::string Csv(const report::Report& report) {
    std::string out;
    for (const char* column : Columns) {
        if (column != Columns[0]) out += ',';
        out += column;
    }
    out += '\n';
    out.reserve(out.size() + report.DataLog.size() * 96);
    NumberWriter number(out, false);
    const double gain = report::CoherentGain(report.Totals.Window, report.Totals.FFTsize);
    for (const report::DataLogLine& line : report.DataLog) {
        AppendBin(number, report, gain, line, [&out](std::size_t i) {
            if (i > 0) out += ',';
        });
        out += '\n';
    }
    return out;
}

/// text as a JSON string: quoted, escaped, and valid UTF-8 (a byte that is not becomes U+FFFD).
void AppendString(std::string& out, const std::string& text) {
    const QByteArray utf8 =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
    out += '"';
    for (const char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

/// Writes the members of a JSON object, each on its own line at one indent.
class ObjectWriter {
  public:
    ObjectWriter(std::string& out, NumberWriter& number, const char* indent)
        : out_(out), number_(number), indent_(indent) {
        out_ += "{\n";
    }

    void Key(const char* key) {
        if (!first_) out_ += ",\n";
        first_ = false;
        out_ += indent_;
        out_ += '"';
        out_ += key;
        out_ += "\": ";
    }
    void Number(const char* key, double value) { Key(key), number_.Shortest(value); }
    void Fixed(const char* key, double value, int decimals) {
        Key(key), number_.Fixed(value, decimals);
    }
    void Integer(const char* key, int64_t value) { Key(key), number_.Integer(value); }
    void String(const char* key, const std::string& value) { Key(key), AppendString(out_, value); }
    void Bool(const char* key, bool value) { Key(key), out_ += value ? "true" : "false"; }
    /// Ends the object; closing is the indent of the line with the closing brace.
    void End(const char* closing) {
        out_ += '\n';
        out_ += closing;
        out_ += '}';
    }

  private:
    std::string& out_;
    NumberWriter& number_;
    const char* indent_;
    bool first_ = true;
};

void JsonSettings(ObjectWriter& top, std::string& out, NumberWriter& number,
                  const report::Report& report, double gain) {
    const report::Summary& totals = report.Totals;
    top.Key("settings");
    ObjectWriter settings(out, number, "    ");
    settings.Integer("fft_size", totals.FFTsize);
    settings.String("window", totals.Window);
    settings.Number("coherent_gain", gain);
    settings.Number("sample_rate_hz", report.Samplerate);
    settings.Number("bin_width_hz", report.BinWidth());
    settings.Number("data_log_threshold", report::DataLogThreshold);
    settings.End("  ");
}

void JsonSummary(ObjectWriter& top, std::string& out, NumberWriter& number,
                 const report::Summary& totals, double gain) {
    top.Key("summary");
    ObjectWriter summary(out, number, "    ");
    summary.Fixed("const1", totals.Const1, 6);
    summary.Fixed("const2", totals.Const2, 6);
    summary.Fixed("sum1", totals.Sum1, 6);
    summary.Fixed("sum2", totals.Sum2, 6);
    summary.Fixed("pw", totals.PW, 6);
    summary.Bool("amax_in_first_point", totals.FirstBinWarning);
    summary.Fixed("fmax1_hz", totals.Fmax1, 2);
    summary.Fixed("amax1", totals.Amax1, 6);
    summary.Number("amax1_dbfs", report::LevelDbfs(totals.Amax1, gain));
    summary.Fixed("fmax2_hz", totals.Fmax2, 2);
    summary.Fixed("amax2", totals.Amax2, 6);
    summary.Number("amax2_dbfs", report::LevelDbfs(totals.Amax2, gain));
    summary.End("  ");
}

void JsonPeakEstimates(ObjectWriter& top, std::string& out, NumberWriter& number,
                       const report::Report& report) {
    top.Key("peak_estimates");
    out += "[";
    for (int channel : {1, 2}) {
        out += channel == 1 ? "\n    " : ",\n    ";
        const auto peak = report::ChannelPeak(report, channel);
        if (!peak) {
            out += "null";
            continue;
        }
        ObjectWriter estimate(out, number, "      ");
        estimate.Integer("channel", channel);
        estimate.Number("frequency_hz", peak->Frequency);
        estimate.Number("level_dbfs", peak->Level);
        estimate.End("    ");
    }
    out += "\n  ]";
}

void JsonRanges(ObjectWriter& top, std::string& out, NumberWriter& number,
                const report::Report& report) {
    top.Key("ranges");
    out += "[";
    for (const report::RangeLine& range : report.Ranges) {
        out += &range == report.Ranges.data() ? "\n    " : ",\n    ";
        ObjectWriter line(out, number, "      ");
        line.Integer("bin", range.Bin);
        line.Fixed("frequency_hz", range.Frequency, 4);
        line.Fixed("sum1", range.Sum1, 6);
        line.Fixed("sum2", range.Sum2, 6);
        line.End("    ");
    }
    out += report.Ranges.empty() ? "]" : "\n  ]";
}

void JsonBins(ObjectWriter& top, std::string& out, NumberWriter& number,
              const report::Report& report, double gain) {
    top.Key("bins");
    out += "[";
    for (const report::DataLogLine& line : report.DataLog) {
        out += &line == report.DataLog.data() ? "\n    {" : ",\n    {";
        // One line per bin keeps a large export readable and small.
        AppendBin(number, report, gain, line, [&out](std::size_t i) {
            out += i > 0 ? ", \"" : "\"";
            out += Columns[i];
            out += "\": ";
        });
        out += '}';
    }
    out += report.DataLog.empty() ? "]" : "\n  ]";
}

std::string Json(const report::Report& report, const std::string& name) {
    std::string out;
    out.reserve(report.DataLog.size() * 240 + 4096);
    NumberWriter number(out, true);
    const double gain = report::CoherentGain(report.Totals.Window, report.Totals.FFTsize);

    ObjectWriter top(out, number, "  ");
    top.String("report", name);
    JsonSettings(top, out, number, report, gain);
    JsonSummary(top, out, number, report.Totals, gain);
    JsonPeakEstimates(top, out, number, report);
    JsonRanges(top, out, number, report);
    JsonBins(top, out, number, report, gain);
    top.String("file_info", report.HeaderText);
    top.End("");
    out += '\n';
    return out;
}

}  // namespace

std::optional<DataFormat> DataFormatOf(const std::string& path) {
    if (render::HasExtension(path, ".csv")) return DataFormat::Csv;
    if (render::HasExtension(path, ".json")) return DataFormat::Json;
    return std::nullopt;
}

std::string ExportText(const report::Report& report, const std::string& name, DataFormat format) {
    return format == DataFormat::Csv ? Csv(report) : Json(report, name);
}

}  // namespace plot
