#include "plot/data_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <QString>

#include "base/ordered_pieces.h"
#include "render/file_extension.h"
#include "report/csv_table.h"
#include "report/export_numbers.h"
#include "report/export_settings.h"
#include "report/levels.h"
#include "render/picture.h"

namespace plot {

namespace {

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
    ObjectWriter(std::string& out, report::NumberWriter& number, const char* indent)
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
    report::NumberWriter& number_;
    const char* indent_;
    bool first_ = true;
};

void JsonSettings(ObjectWriter& top, std::string& out, report::NumberWriter& number,
                  const report::Report& report, double gain) {
    const report::Summary& totals = report.Totals;
    top.Key("settings");
    ObjectWriter settings(out, number, "    ");
    const report::ExportSettings facts = report::ExportSettingsOf(report);
    settings.Integer("fft_size", totals.FFTsize);
    settings.String("window", totals.Window);
    settings.Number("coherent_gain", gain);
    settings.Number("sample_rate_hz", report.Samplerate);
    settings.Number("bin_width_hz", report.BinWidth());
    settings.Number("data_log_threshold", report::DataLogThreshold);
    // What the CSV's comment block says: an unknown fact is null.
    settings.Key("file");
    if (facts.File.empty()) {
        out += "null";
    } else {
        AppendString(out, facts.File);
    }
    settings.Integer("start_frame", facts.StartFrame);
    settings.Integer("frames", facts.Size);
    settings.Key("file_frames");
    if (facts.FileFrames) {
        number.Integer(*facts.FileFrames);
    } else {
        out += "null";
    }
    settings.End("  ");
}

void JsonSummary(ObjectWriter& top, std::string& out, report::NumberWriter& number,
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

void JsonPeakEstimates(ObjectWriter& top, std::string& out, report::NumberWriter& number,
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

/// Gives write what out holds once it is a piece.
void Flush(std::string& out, const report::ExportSink& write) {
    if (out.size() < report::ExportPieceBytes) return;
    write(out);
    out.clear();
}

void JsonRanges(ObjectWriter& top, std::string& out, report::NumberWriter& number,
                const report::Report& report, const report::ExportSink& write) {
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
        Flush(out, write);
    }
    out += report.Ranges.empty() ? "]" : "\n  ]";
}

/// What goes before each number of a bin, made once and copied as a whole block of
/// report::BinSeparatorChars bytes, of which only the key's own are kept.
class BinKeys {
  public:
    BinKeys() {
        for (std::size_t i = 0; i < std::size(report::BinColumns); ++i) {
            const std::string key =
                std::string(i > 0 ? ", \"" : "\"") + report::BinColumns[i] + "\": ";
            Key& slot = keys_[i];
            slot.Size = std::min(key.size(), slot.Text.size());
            std::copy_n(key.data(), slot.Size, slot.Text.data());
        }
    }
    char* operator()(std::size_t i, char* at) const {
        std::memcpy(at, keys_[i].Text.data(), keys_[i].Text.size());
        return at + keys_[i].Size;
    }

  private:
    struct Key {
        std::array<char, report::BinSeparatorChars> Text{};
        std::size_t Size = 0;
    };
    std::array<Key, std::size(report::BinColumns)> keys_;
};

/// What goes before each bin but the first.
constexpr char BinOpening[] = ",\n    {";

/// The bins of a piece: a bin's line is 2.3 times its CSV row, so that half the rows make a
/// piece of about the CSV's bytes, and the pieces held at once take no more room than the CSV's.
constexpr std::size_t JsonPieceLines = report::ExportPieceLines / 2;

/// The most bytes that one bin's line takes.
constexpr std::size_t JsonBinChars = report::BinChars + 8;

/// The bins, one object a line, formatted in pieces on helper threads and written in order.
void JsonBins(ObjectWriter& top, std::string& out, const report::Report& report, double gain,
              const report::ExportSink& write) {
    top.Key("bins");
    out += "[";
    write(out);
    out.clear();
    const std::vector<report::DataLogLine>& lines = report.DataLog;
    const BinKeys keys;
    base::FormatInOrder(
        (lines.size() + JsonPieceLines - 1) / JsonPieceLines, report::ExportHelpers(),
        [&](std::size_t piece, std::string& text) {
            report::TextCursor cursor(text);
            const std::size_t first = piece * JsonPieceLines;
            const std::size_t end = std::min(lines.size(), first + JsonPieceLines);
            for (std::size_t k = first; k < end; ++k) {
                char* at = cursor.Room(JsonBinChars);
                // One line per bin keeps a large export readable and small.
                // The first opens the array's first line, the others follow a comma.
                const std::size_t skip = k == 0 ? 1 : 0;
                at = std::copy_n(BinOpening + skip, sizeof BinOpening - 1 - skip, at);
                at = report::WriteBin(at, report, gain, lines[k], true, keys);
                *at++ = '}';
                cursor.Advance(at);
            }
        },
        [&write](const std::string& text) { write(text); });
    out += lines.empty() ? "]" : "\n  ]";
}

void WriteJson(const report::Report& report, const std::string& name,
               const report::ExportSink& write) {
    std::string out;
    out.reserve(report::ExportPieceBytes + 4096);
    report::NumberWriter number(out, true);
    const double gain = report::CoherentGain(report.Totals.Window, report.Totals.FFTsize);

    ObjectWriter top(out, number, "  ");
    top.String("report", name);
    JsonSettings(top, out, number, report, gain);
    JsonSummary(top, out, number, report.Totals, gain);
    JsonPeakEstimates(top, out, number, report);
    JsonRanges(top, out, number, report, write);
    JsonBins(top, out, report, gain, write);
    top.String("file_info", report.HeaderText);
    top.End("");
    out += '\n';
    write(out);
}

}  // namespace

std::optional<DataFormat> DataFormatOf(const std::string& path) {
    if (render::HasExtension(path, ".csv")) return DataFormat::Csv;
    if (render::HasExtension(path, ".json")) return DataFormat::Json;
    return std::nullopt;
}

void WriteExport(const report::Report& report, const std::string& name, DataFormat format,
                 const report::ExportSink& write) {
    if (format == DataFormat::Csv) {
        report::WriteCsv(report, write);
    } else {
        WriteJson(report, name, write);
    }
}

std::string ExportText(const report::Report& report, const std::string& name, DataFormat format) {
    std::string text;
    WriteExport(report, name, format, [&text](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace plot
