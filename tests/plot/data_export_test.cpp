// The data export of reports whose values a spreadsheet or a JSON reader would choke on.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "plot/data_export.h"
#include "tests/support/csv_comments.h"
#include "tests/support/test_rows.h"

namespace {

/// A report of three bins: silent in channel 2, a huge amplitude, and phases that are not
/// numbers, as a library that yields them would make wavspec print.
report::Report Awkward() {
    report::Report report;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    report.DataLog = {{1, 12.5, 0, 215.49817, -100.25, 115.24817},
                      {2, 1e300, 0.000002, -0.00001, 0, -0.00001},
                      {3, 0.5, 0.5, nan, nan, 0}};
    report.Totals.FFTsize = 8;
    report.Totals.Window = "No";
    report.Totals.Amax1 = 1e300;
    report.Totals.Fmax1 = 1000;
    report.Samplerate = 8000;
    report.HeaderText = "Name: \"quoted\"\ttab\nline two \xff";
    return report;
}

TEST(DataExportText, CsvWritesEveryValueInCNotation) {
    const std::string csv =
        fixture::AfterComments(plot::ExportText(Awkward(), "r.txt", plot::DataFormat::Csv));
    const std::string huge = "1" + std::string(300, '0') + ".000000";
    const std::string header =
        "bin,frequency_hz,amplitude1,amplitude2,level1_dbfs,level2_dbfs,phase1_deg,phase2_deg,"
        "phase_difference_deg\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    const std::string first = "1,1000,12.500000,0.000000,";
    ASSERT_EQ(csv.substr(header.size(), first.size()), first);
    EXPECT_NEAR(std::stod(csv.substr(header.size() + first.size())), 20 * std::log10(0.125), 1e-12);
    EXPECT_NE(csv.find(",-inf,-100.25000,115.24817,-144.50183\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n2,2000," + huge + ",0.000002,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",nan,0.00000,nan\n"), std::string::npos) << csv;
}

TEST(DataExportText, JsonParsesWhateverTheValues) {
    const std::string text = plot::ExportText(Awkward(), "r.txt", plot::DataFormat::Json);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at " << error.offset << "\n"
        << text;
    const QJsonObject top = document.object();
    const QJsonArray bins = top["bins"].toArray();
    ASSERT_EQ(bins.size(), 3);
    EXPECT_TRUE(bins[0].toObject()["level2_dbfs"].isNull());
    EXPECT_EQ(bins[1].toObject()["amplitude1"].toDouble(), 1e300);
    EXPECT_TRUE(bins[2].toObject()["phase1_deg"].isNull());
    EXPECT_TRUE(bins[2].toObject()["phase_difference_deg"].isNull());
    EXPECT_EQ(top["file_info"].toString(),
              QString::fromUtf8("Name: \"quoted\"\ttab\nline two \xef\xbf\xbd"));
    // Channel 2's strongest bin is unknown (0 Hz): no estimate of it.
    EXPECT_TRUE(top["peak_estimates"].toArray()[1].isNull());
}

struct SettingsCase {
    const char* Name;
    /// The report's FILE INFO, window and first frame.
    std::string HeaderText;
    std::string Window;
    int64_t StartFrame;
    std::string Comments;
    /// The JSON's settings that the comments give.
    const char* File;
    int64_t FileFrames;
};

const std::string FileInfo =
    "File: /data/tone.wav\nContainer: WAV (Microsoft)\nFormat: Signed 16 bit PCM\nChannels: 2\n"
    "Sample rate: 44100 Hz\nBits per sample: 16\nBlock align: 4 bytes\n"
    "Byte rate: 176400 bytes/s\nFrames: 220500\nDuration: 5.000 s";

const SettingsCase SettingsCases[] = {
    {"ReportFile", FileInfo, "Hanning", 0,
     "# file: /data/tone.wav\n# rate: 44100 Hz\n# size: 8\n# window: Hanning\n"
     "# start: frame 0 (0.000 s)\n# frames: 8 of 220500 frames (0.000-0.000 s of 5.000 s)\n",
     "/data/tone.wav", 220500},
    {"LaterStart", FileInfo, "No", 44100,
     "# file: /data/tone.wav\n# rate: 44100 Hz\n# size: 8\n# window: No\n"
     "# start: frame 44100 (1.000 s)\n# frames: 8 of 220500 frames (1.000-1.000 s of 5.000 s)\n",
     "/data/tone.wav", 220500},
    // The window's pane names neither the file nor the window; the rate is the walk's.
    {"PaneRun", "", "", 0,
     "# file: unknown\n# rate: 8000 Hz\n# size: 8\n# window: unknown\n"
     "# start: frame 0 (0.000 s)\n# frames: 8 frames (0.000-0.001 s)\n",
     nullptr, -1},
};

class ExportSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(ExportSettings, BeginTheCsvAndAreFieldsOfTheJson) {
    const SettingsCase& c = GetParam();
    report::Report report = Awkward();
    report.HeaderText = c.HeaderText;
    report.Totals.Window = c.Window;
    report.StartFrame = c.StartFrame;
    const std::string csv = plot::ExportText(report, "r.txt", plot::DataFormat::Csv);
    EXPECT_EQ(fixture::CommentBlock(csv), c.Comments);
    EXPECT_TRUE(fixture::AfterComments(csv).starts_with("bin,frequency_hz,"));

    const std::string json = plot::ExportText(report, "r.txt", plot::DataFormat::Json);
    const QJsonObject settings =
        QJsonDocument::fromJson(QByteArray::fromStdString(json)).object()["settings"].toObject();
    if (c.File) {
        EXPECT_EQ(settings["file"].toString(), QString::fromUtf8(c.File));
        EXPECT_EQ(settings["file_frames"].toInteger(), c.FileFrames);
    } else {
        EXPECT_TRUE(settings["file"].isNull());
        EXPECT_TRUE(settings["file_frames"].isNull());
    }
    EXPECT_EQ(settings["start_frame"].toInteger(), c.StartFrame);
    EXPECT_EQ(settings["frames"].toInteger(), 8);
}

INSTANTIATE_TEST_SUITE_P(DataExportText, ExportSettings, testing::ValuesIn(SettingsCases),
                         fixture::RowName{});

// A report's lines may give any rate, up to the largest double: all its digits are written.
TEST(DataExportText, SettingsTakeARateOfEveryDigit) {
    report::Report report = Awkward();
    report.Samplerate = 1e300;
    const std::string comments =
        fixture::CommentBlock(plot::ExportText(report, "r.txt", plot::DataFormat::Csv));
    const std::size_t rate = comments.find("# rate: 1000000000000000");
    ASSERT_NE(rate, std::string::npos) << comments;
    EXPECT_EQ(comments.substr(rate + 8 + 301, 4), " Hz\n") << comments;
}

/// Counts the pieces an export is given in and the most it was given at once.
struct Pieces {
    std::size_t Count = 0;
    std::size_t Largest = 0;
    std::string Text;
};

// A report of many bins goes out in pieces of a bounded number of rows, and the pieces make the
// whole text: every row in order, a JSON that parses.
TEST(DataExportText, IsWrittenInPiecesAsItIsFormatted) {
    report::Report report;
    report.Totals.FFTsize = 1 << 17;
    report.Totals.Window = "No";
    report.Samplerate = 48000;
    for (int32_t bin = 1; bin < (1 << 16); ++bin) report.DataLog.push_back({bin, 1, 2, 3, 4, 5});
    for (const plot::DataFormat format : {plot::DataFormat::Csv, plot::DataFormat::Json}) {
        Pieces pieces;
        plot::WriteExport(report, "r.txt", format, [&pieces](std::string_view piece) {
            ++pieces.Count;
            pieces.Largest = std::max(pieces.Largest, piece.size());
            pieces.Text += piece;
        });
        EXPECT_GT(pieces.Count, 2u);
        // A piece of rows, or the text before or after them.
        EXPECT_LE(pieces.Largest, report::ExportPieceLines * 320);
        if (format == plot::DataFormat::Csv) {
            const std::string table = fixture::AfterComments(pieces.Text);
            EXPECT_EQ(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')),
                      report.DataLog.size() + 1);
            // The rows as one table made on one thread writes them.
            report::CsvTable oneThread(false);
            for (const report::DataLogLine& line : report.DataLog) oneThread.Row(report, 1, line);
            EXPECT_TRUE(table == oneThread.Text());
        } else {
            const QJsonDocument document =
                QJsonDocument::fromJson(QByteArray::fromStdString(pieces.Text));
            EXPECT_EQ(document.object()["bins"].toArray().size(),
                      static_cast<qsizetype>(report.DataLog.size()));
        }
    }
}

}  // namespace
