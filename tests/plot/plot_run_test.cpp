// wavspec-plot end to end: wavspec writes the report of a generated file, wavspec-plot draws it,
// and the picture is checked where the peaks must be.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include "report/levels.h"
#include "render/picture.h"
#include "report/report_reader.h"
#include "tests/support/csv_comments.h"
#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

constexpr int Frames = 1024;
constexpr int Rate = 8000;
// Channel 1 peaks at bin 64 (500 Hz) with half full scale, channel 2 at bin 200 (1562.5 Hz)
// with a quarter; each also holds the other's tone at a twentieth, so that the phase difference
// has two bins where both channels are strong.
constexpr int Bin1 = 64;
constexpr int Bin2 = 200;

std::vector<double> TwoTones() {
    std::vector<double> samples;
    auto tone = [](int bin, int j) { return std::sin(2 * std::numbers::pi * bin * j / Frames); };
    for (int j = 0; j < Frames; ++j) {
        samples.push_back(0.5 * tone(Bin1, j) + 0.05 * tone(Bin2, j));
        samples.push_back(0.25 * tone(Bin2, j) + 0.05 * tone(Bin1, j));
    }
    return samples;
}

class PlotRun : public testing::Test {
  protected:
    void SetUp() override {
        fixture::WriteSound(wav_, TwoTones(), 2, Rate);
        const auto run = fixture::RunProcess(WAVSPEC_PROGRAM,
                                             {"wavspec", wav_, "-F", "-N", std::to_string(Frames)},
                                             dir_.Path().string());
        ASSERT_EQ(run.Status, 0) << run.Out;
    }

    fixture::ProcessResult Plot(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"wavspec-plot"};
        argv.insert(argv.end(), args.begin(), args.end());
        return fixture::RunProcess(WAVSPEC_PLOT_PROGRAM, argv, dir_.Path().string());
    }

    fixture::TempDir dir_;
    const std::string wav_ = dir_.File("tones.wav");
    const std::string report_ = wav_ + ".txt";
};

bool Near(QRgb pixel, QRgb colour) {
    const int tolerance = 40;
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

/// The topmost row of the panel at which column x, or a column beside it, has colour; -1 if none.
int TopmostOf(const QImage& image, double x, const QRectF& area, QRgb colour) {
    int best = -1;
    for (int dx = -1; dx <= 1; ++dx) {
        const int column = static_cast<int>(std::floor(x)) + dx;
        for (int y = static_cast<int>(area.top()) + 1; y < static_cast<int>(area.bottom()); ++y) {
            if (Near(image.pixel(column, y), colour)) {
                if (best < 0 || y < best) best = y;
                break;
            }
        }
    }
    return best;
}

TEST_F(PlotRun, PngShowsEachChannelsPeakInItsColourAtItsHeight) {
    const std::string png = dir_.File("tones.png");
    const auto run = Plot({report_, png, "--width=1200", "--height=800"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    EXPECT_EQ(image.width(), 1200);
    EXPECT_EQ(image.height(), 800);

    const report::Report report = report::ReadReport(report_);
    // The peaks as the tones make them: amplitude 100 is full scale.
    ASSERT_NEAR(report.Totals.Amax1, 50, 0.01);
    ASSERT_NEAR(report.Totals.Amax2, 25, 0.01);
    ASSERT_EQ(report.Totals.Fmax1, Bin1 * Rate / double{Frames});
    ASSERT_EQ(report.Totals.Fmax2, Bin2 * Rate / double{Frames});
    render::PlotOptions options;
    options.Width = 1200;
    options.Height = 800;
    const render::PictureLayout layout = render::LayOut(report, options);
    // -6 dB and -12 dB re full scale.
    const double y1 = layout.Level.ToPixel(report::LevelDbfs(50, 1));
    const double y2 = layout.Level.ToPixel(report::LevelDbfs(25, 1));
    ASSERT_NEAR(y2 - y1,
                20 * std::log10(2.0) / (layout.Level.High() - layout.Level.Low()) *
                    layout.Spectrum.height(),
                0.01);

    struct Peak {
        double x, Y;
        QRgb colour, Other;
    };
    for (const Peak& peak : {Peak{layout.Frequency.ToPixel(report.Totals.Fmax1), y1,
                                  render::Channel1Colour, render::Channel2Colour},
                             Peak{layout.Frequency.ToPixel(report.Totals.Fmax2), y2,
                                  render::Channel2Colour, render::Channel1Colour}}) {
        SCOPED_TRACE("peak at x " + std::to_string(peak.x) + ", y " + std::to_string(peak.Y));
        // The ring on the peak is the first of the channel's colour from the top; the curve
        // runs down from the peak in the same column.
        const int top = TopmostOf(image, peak.x, layout.Spectrum, peak.colour);
        const double ring = 0.45 * layout.FontPixels + 2 * layout.LineWidth;
        EXPECT_GE(top, peak.Y - ring - 2);
        EXPECT_LE(top, peak.Y + 1);
        bool curveBelow = false;
        for (int dx = -1; dx <= 1; ++dx) {
            curveBelow = curveBelow || Near(image.pixel(static_cast<int>(peak.x) + dx,
                                                        static_cast<int>(peak.Y + ring + 4)),
                                            peak.colour);
        }
        EXPECT_TRUE(curveBelow);
        // Channel 2 is drawn over channel 1; at channel 1's peak it shows from its own value
        // there, a twentieth of full scale (-26 dB), down.
        if (peak.colour == render::Channel1Colour) {
            const int other = TopmostOf(image, peak.x, layout.Spectrum, peak.Other);
            const double otherY = layout.Level.ToPixel(report::LevelDbfs(5, 1));
            EXPECT_GE(other, otherY - 2);
            EXPECT_LE(other, otherY + 2);
        }
    }
}

TEST_F(PlotRun, SvgIsXmlWithOnePathPerCurve) {
    const std::string svg = dir_.File("tones.svg");
    const auto run = Plot({report_, svg});
    ASSERT_EQ(run.Status, 0) << run.Err;
    QFile file(QString::fromStdString(svg));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Each path's stroke or fill comes from the group around it.
    std::vector<QString> colours{QString()};
    std::map<QString, int> paths;
    int texts = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto attributes = xml.attributes();
            QString colour = colours.back();
            if (attributes.hasAttribute("stroke") &&
                attributes.value("stroke") != QLatin1String("none")) {
                colour = attributes.value("stroke").toString();
            }
            colours.push_back(colour);
            if (xml.name() == QStringLiteral("path")) ++paths[colour];
            if (xml.name() == QStringLiteral("text")) ++texts;
        } else if (token == QXmlStreamReader::EndElement) {
            colours.pop_back();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const auto name = [](QRgb colour) { return QColor::fromRgba(colour).name(); };
    const std::map<QString, int> expected{{name(render::Channel1Colour), 1},
                                          {name(render::Channel2Colour), 1},
                                          {name(render::RangeSum1Colour), 1},
                                          {name(render::RangeSum2Colour), 1},
                                          {name(render::PhaseColour), 1}};
    EXPECT_EQ(paths, expected);
    EXPECT_GT(texts, 20);
}

struct OptionCase {
    const char* Name;
    std::vector<std::string> Args;
    const char* Picture;  // relative to the folder
    int Width;
    int Height;
};

class PlotOptions : public PlotRun, public testing::WithParamInterface<OptionCase> {};

TEST_P(PlotOptions, WriteThePictureOfTheAskedSizeAndNoOther) {
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().Args) args.push_back(arg == "REPORT" ? report_ : arg);
    const auto run = Plot(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(dir_.File(GetParam().Picture)), "PNG"));
    EXPECT_EQ(image.size(), QSize(GetParam().Width, GetParam().Height));
    // The picture and the two files of the run, and no temporary file left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 3);
}

INSTANTIATE_TEST_SUITE_P(
    PlotRun, PlotOptions,
    testing::Values(
        OptionCase{"DefaultNameBesideTheReport", {"REPORT"}, "tones.wav.txt.png", 1600, 1000},
        OptionCase{"LogFrequencyAndLevel",
                   {"--log-frequency", "--level", "20", "REPORT", "log.PNG"},
                   "log.PNG",
                   1600,
                   1000},
        OptionCase{"SmallPicture",
                   {"REPORT", "small.png", "--width=400", "--height=300"},
                   "small.png",
                   400,
                   300}),
    fixture::RowName{});

TEST_F(PlotRun, ReportsWithoutDataLogGiveTheSummaryPicture) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"-s"}}) {
        std::vector<std::string> args{"wavspec", wav_, "-N", std::to_string(Frames)};
        args.insert(args.end(), options.begin(), options.end());
        ASSERT_EQ(fixture::RunProcess(WAVSPEC_PROGRAM, args, dir_.Path().string()).Status, 0);
        const std::string png = dir_.File("summary.png");
        const auto run = Plot({report_, png});
        ASSERT_EQ(run.Status, 0) << run.Err;
        QImage image;
        EXPECT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    }
}

TEST_F(PlotRun, DrawsWithoutADisplayOrAChosenPlatform) {
    // The child inherits the environment, which is put back after it.
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        ::unsetenv(name);
    }
    ::setenv("DISPLAY", ":99", 1);  // a display that is not there
    const auto run = Plot({report_, dir_.File("headless.png")});
    for (const auto& [name, value] : saved) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(std::filesystem::exists(dir_.File("headless.png")));
}

/// The reports or outputs of a run, by the name it is given in the folder, and what it writes.
struct RunCase {
    const char* Name;
    /// "REPORT" stands for the report's path.
    std::vector<std::string> Args;
    /// The file it must write, relative to the folder.
    const char* Writes;
};

class PlotCommandLines : public PlotRun, public testing::WithParamInterface<RunCase> {};

TEST_P(PlotCommandLines, WriteTheNamedPicture) {
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().Args) args.push_back(arg == "REPORT" ? report_ : arg);
    const auto run = Plot(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "");
    QFile file(QString::fromStdString(dir_.File(GetParam().Writes)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray start = file.read(256);
    EXPECT_TRUE(start.startsWith("\x89PNG") || start.contains("<svg")) << start.toStdString();
    // The output and the two files of the run, and no temporary file left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 3);
}

INSTANTIATE_TEST_SUITE_P(
    PlotRun, PlotCommandLines,
    testing::Values(RunCase{"OutputOption", {"-o", "named.png", "REPORT"}, "named.png"},
                    RunCase{"OutputOptionSvg", {"REPORT", "--output=named.svg"}, "named.svg"},
                    RunCase{"SeveralReports", {"REPORT", "REPORT", "-o", "both.png"}, "both.png"},
                    RunCase{"Ranges",
                            {"--fmin=100", "--fmax=2000", "--db-min=-80", "--db-max=0", "REPORT",
                             "ranged.png"},
                            "ranged.png"}),
    fixture::RowName{});

TEST_F(PlotRun, DashReadsStandardInput) {
    const std::string png = dir_.File("piped.png");
    const auto run = fixture::RunProcess(
        "/bin/sh",
        {"sh", "-c", "exec \"$0\" - -o \"$1\" < \"$2\"", WAVSPEC_PLOT_PROGRAM, png, report_},
        dir_.Path().string());
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    QImage image;
    EXPECT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    // Standard input that is not a report is named as such.
    const auto empty = Plot({"-", "-o", dir_.File("empty.png")});
    EXPECT_EQ(empty.Status, 2);
    EXPECT_EQ(empty.Err.rfind("wavspec-plot: standard input: ", 0), 0u) << empty.Err;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("empty.png")));
}

/// A command line that is refused: one line on standard error, and nothing written.
struct RefusedCase {
    const char* Name;
    std::vector<std::string> Args;
    int Status;
    const char* Says;
};

class PlotRefusals : public PlotRun, public testing::WithParamInterface<RefusedCase> {};

TEST_P(PlotRefusals, SayItInOneLine) {
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().Args) args.push_back(arg == "REPORT" ? report_ : arg);
    const auto run = Plot(args);
    EXPECT_EQ(run.Status, GetParam().Status);
    EXPECT_EQ(run.Out, "");
    std::string says = GetParam().Says;
    if (const std::size_t at = says.find("REPORT"); at != std::string::npos) {
        says.replace(at, 6, report_);
    }
    EXPECT_EQ(run.Err, "wavspec-plot: " + says + "\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 2);
}

INSTANTIATE_TEST_SUITE_P(
    PlotRun, PlotRefusals,
    testing::Values(
        RefusedCase{
            "HelpWithAValue", {"--help=x"}, 1, "option '--help' takes no argument; see --help"},
        RefusedCase{"LogFrequencyWithAValue",
                    {"--log-frequency=1", "REPORT"},
                    1,
                    "option '--log-frequency' takes no argument; see --help"},
        RefusedCase{"SeveralReportsWithoutOutput",
                    {"REPORT", "REPORT", "REPORT"},
                    1,
                    "too many words: 'REPORT'; several reports need -o OUTPUT; see --help"},
        RefusedCase{
            "OutputOfNoKnownKind",
            {"REPORT", "-o", "picture.gif"},
            1,
            "picture.gif: the picture's name must end in .png or .svg, or in .csv or .json for its "
            "numbers"},
        RefusedCase{"DataOfSeveralReports",
                    {"REPORT", "REPORT", "-o", "both.csv"},
                    1,
                    "both.csv: a .csv or .json output holds one report, not 2"}),
    fixture::RowName{});

TEST_F(PlotRun, AFullDiskGivesTheProgramsLineAlone) {
    // Writes beyond the file-size limit fail with EFBIG, as they fail with ENOSPC on a full disk.
    fixture::ChildLimits limits;
    limits.FileSize = 4096;
    const std::string png = dir_.File("big.png");
    const auto run = fixture::RunProcess(WAVSPEC_PLOT_PROGRAM, {"wavspec-plot", report_, png},
                                         dir_.Path().string(), limits);
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Err, "wavspec-plot: cannot write " + png + ": File too large\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 2);
}

/// The fields of a data-log line as the report prints them.
struct PrintedLine {
    std::string Bin, Frequency, Amplitude1, Amplitude2, Phase1, Phase2, PhaseDifference;
};

std::vector<PrintedLine> PrintedDataLog(const std::string& path) {
    static const std::regex line(
        R"(^ *(\d+): F= *(\S+) A1= *(\S+) A2= *(\S+) Fi1= *(\S+) Fi2= *(\S+) dFi= *(\S+)$)");
    std::vector<PrintedLine> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line)) {
            lines.push_back({m[1], m[2], m[3], m[4], m[5], m[6], m[7]});
        }
    }
    return lines;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        fields.push_back(text.substr(start, at - start));
    }
    fields.push_back(text.substr(start));
    return fields;
}

/// A Hanning-windowed report of the two tones, whose peaks print above 16 and whose phases
/// reach past 128 degrees, where single precision would change the printed digits.
class DataExport : public PlotRun {
  protected:
    void SetUp() override {
        PlotRun::SetUp();
        const auto run = fixture::RunProcess(
            WAVSPEC_PROGRAM, {"wavspec", wav_, "-F", "-N", std::to_string(Frames), "-W", "hanning"},
            dir_.Path().string());
        ASSERT_EQ(run.Status, 0) << run.Out;
    }
};

TEST_F(DataExport, CsvRowsAreTheDataLogLines) {
    const std::string csv = dir_.File("tones.csv");
    const auto run = Plot({report_, csv});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    std::ifstream in(csv);
    fixture::SkipComments(in);
    std::string header;
    ASSERT_TRUE(std::getline(in, header));
    EXPECT_EQ(header,
              "bin,frequency_hz,amplitude1,amplitude2,level1_dbfs,level2_dbfs,phase1_deg,"
              "phase2_deg,phase_difference_deg");

    const std::vector<PrintedLine> printed = PrintedDataLog(report_);
    ASSERT_GT(printed.size(), 100u);
    const double gain = report::CoherentGain("Hanning", Frames);
    bool largePhase = false;
    std::size_t rows = 0;
    for (std::string row; std::getline(in, row); ++rows) {
        ASSERT_LT(rows, printed.size()) << row;
        const PrintedLine& line = printed[rows];
        const std::vector<std::string> fields = Split(row, ',');
        ASSERT_EQ(fields.size(), 9u) << row;
        SCOPED_TRACE(row);
        EXPECT_EQ(fields[0], line.Bin);
        EXPECT_NEAR(std::stod(fields[1]), std::stod(line.Frequency), 0.00005);
        EXPECT_EQ(fields[2], line.Amplitude1);
        EXPECT_EQ(fields[3], line.Amplitude2);
        for (int channel : {0, 1}) {
            const double amplitude = std::stod(channel == 0 ? line.Amplitude1 : line.Amplitude2);
            const std::string& level = fields[4 + channel];
            if (amplitude == 0) {
                EXPECT_EQ(level, "-inf");
            } else {
                EXPECT_NEAR(std::stod(level), 20 * std::log10(amplitude / (100 * gain)), 1e-9);
            }
        }
        EXPECT_EQ(fields[6], line.Phase1);
        EXPECT_EQ(fields[7], line.Phase2);
        const double wrapped = std::stod(fields[8]);
        EXPECT_GT(wrapped, -180);
        EXPECT_LE(wrapped, 180);
        const double turns = (std::stod(line.PhaseDifference) - wrapped) / 360;
        EXPECT_NEAR(turns, std::round(turns), 1e-7);
        largePhase = largePhase || std::fabs(std::stod(line.Phase1)) > 128;
    }
    EXPECT_EQ(rows, printed.size());
    EXPECT_TRUE(largePhase);
    // Channel 1's peak, a half-scale tone under a Hanning window, prints 25: beyond 16 single
    // precision would change its sixth decimal.
    bool largeAmplitude = false;
    for (const PrintedLine& line : printed) {
        largeAmplitude = largeAmplitude || std::stod(line.Amplitude1) > 16;
    }
    EXPECT_TRUE(largeAmplitude);
}

TEST_F(DataExport, JsonHoldsTheSummaryAndEveryBin) {
    const std::string json = dir_.File("tones.JSON");
    const auto run = Plot({"-o", json, report_});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    QFile file(QString::fromStdString(json));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject top = document.object();
    EXPECT_EQ(top["report"].toString().toStdString(), "tones.wav.txt");

    const report::Report report = report::ReadReport(report_);
    const QJsonObject settings = top["settings"].toObject();
    EXPECT_EQ(settings["fft_size"].toInteger(), Frames);
    EXPECT_EQ(settings["window"].toString().toStdString(), "Hanning");
    EXPECT_EQ(settings["sample_rate_hz"].toDouble(), Rate);
    EXPECT_DOUBLE_EQ(settings["coherent_gain"].toDouble(), report::CoherentGain("Hanning", Frames));

    const QJsonObject summary = top["summary"].toObject();
    EXPECT_EQ(summary["const1"].toDouble(), report.Totals.Const1);
    EXPECT_EQ(summary["sum2"].toDouble(), report.Totals.Sum2);
    EXPECT_EQ(summary["pw"].toDouble(), report.Totals.PW);
    EXPECT_EQ(summary["fmax1_hz"].toDouble(), report.Totals.Fmax1);
    EXPECT_EQ(summary["amax2"].toDouble(), report.Totals.Amax2);
    EXPECT_FALSE(summary["amax_in_first_point"].toBool());
    EXPECT_NEAR(summary["amax1_dbfs"].toDouble(), 20 * std::log10(0.5), 0.1);
    EXPECT_NEAR(summary["amax2_dbfs"].toDouble(), 20 * std::log10(0.25), 0.1);

    const QJsonArray peaks = top["peak_estimates"].toArray();
    ASSERT_EQ(peaks.size(), 2);
    EXPECT_NEAR(peaks[0].toObject()["frequency_hz"].toDouble(), report.Totals.Fmax1, 0.1);
    EXPECT_NEAR(peaks[1].toObject()["level_dbfs"].toDouble(), 20 * std::log10(0.25), 0.1);

    EXPECT_EQ(top["ranges"].toArray().size(), static_cast<qsizetype>(report.Ranges.size()));
    const QJsonArray bins = top["bins"].toArray();
    ASSERT_EQ(bins.size(), static_cast<qsizetype>(report.DataLog.size()));
    for (qsizetype i = 0; i < bins.size(); ++i) {
        const QJsonObject bin = bins[i].toObject();
        const report::DataLogLine& line = report.DataLog[static_cast<std::size_t>(i)];
        ASSERT_EQ(bin["bin"].toInt(), line.Bin);
        ASSERT_EQ(bin["amplitude1"].toDouble(), line.Amplitude1);
        ASSERT_EQ(bin["phase2_deg"].toDouble(), line.Phase2);
        ASSERT_NEAR(bin["phase_difference_deg"].toDouble(),
                    report::WrapDegrees(line.PhaseDifference), 0.000005);
    }
    EXPECT_EQ(top["file_info"].toString().toStdString(), report.HeaderText);
}

}  // namespace
