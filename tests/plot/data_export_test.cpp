// The data export of reports whose values a spreadsheet or a JSON reader would choke on.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "plot/data_export.h"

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
    const std::string csv = plot::ExportText(Awkward(), "r.txt", plot::DataFormat::Csv);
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

}  // namespace
