// The open-and-analyse command on files it cannot analyse: each run ends with its pane line or a
// message box, the form is idle again, and a following run on a good file appends its report.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/riff_bytes.h"
#include "tests/support/wav_fixture.h"
#include "tests/window/form_driving.h"
#include "tests/window/form_fixture.h"
#include "tests/window/test_run.h"
#include "pane/report_pane.h"
#include "window/spin_edit.h"
#include "window/Unit1.h"

namespace {

namespace fs = std::filesystem;
using fixture::Chunk;
using fixture::Fmt;
using fixture::GoodWav;
using fixture::Pcm16Data;
using fixture::Riff;

/// Makes a case's file in folder; returns its path.
using Maker = std::function<std::string(const fs::path& folder)>;

Maker Bytes(const std::string& bytes) {
    return [bytes](const fs::path& folder) {
        const std::string path = (folder / "bad.wav").string();
        fixture::WriteBytes(path, bytes);
        return path;
    };
}

/// 128 stereo frames of 32-bit floats with a NaN and an infinity in every frame pair.
std::string FloatNanData() {
    std::string data;
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 0.5f, 0.25f};
    for (int i = 0; i < 64; ++i) {
        for (float value : values) {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            data += fixture::Le32(bits);
        }
    }
    return data;
}

/// How a bad run ends.
enum Ending { CannotOpen, ShortRead, NotPlainReport, MessageBox };

struct Case {
    const char* Name;
    Maker Make;
    Ending End;
    /// The FFT size entered before the run.
    const char* FFTsize = "64";
    /// Whether the case means anything to a process that reads every file.
    bool NeedsPermissions = false;
};

std::vector<Case> Cases() {
    return {
        {"empty file", Bytes(""), CannotOpen},
        {"cut inside fmt", Bytes(GoodWav().substr(0, 30)), CannotOpen},
        {"header without samples", Bytes(GoodWav().substr(0, 44)), ShortRead},
        {"zero channels", Bytes(Riff(Fmt({.Channels = 0}) + Chunk("data", Pcm16Data()))),
         CannotOpen},
        {"zero sample rate", Bytes(Riff(Fmt({.Rate = 0}) + Chunk("data", Pcm16Data()))),
         CannotOpen},
        {"data before fmt", Bytes(Riff(Chunk("data", Pcm16Data()) + Fmt({}))), CannotOpen},
        {"damaged mp3 in wave",
         Bytes(Riff(fixture::MpegLayer3Fmt() + Chunk("data", fixture::DamagedMpegStream()))),
         CannotOpen},
        {"mp3 in wave",
         [](const fs::path& folder) {
             const std::string stream = fixture::Mp3Stream((folder / "stream.mp3").string());
             return Bytes(Riff(fixture::MpegLayer3Fmt() + Chunk("data", stream)))(folder);
         },
         CannotOpen},
        {"text file", Bytes(std::string(200, 'w')), CannotOpen},
        {"link to a device that never ends",
         [](const fs::path& folder) {
             fs::create_symlink("/dev/zero", folder / "bad.wav");
             return (folder / "bad.wav").string();
         },
         CannotOpen},
        {"fifo without writer",
         [](const fs::path& folder) {
             const std::string path = (folder / "bad.wav").string();
             if (::mkfifo(path.c_str(), 0644) != 0) return std::string();
             return path;
         },
         CannotOpen},
        {"no read permission",
         [](const fs::path& folder) {
             const fs::path path = folder / "bad.wav";
             fixture::WriteBytes(path.string(), GoodWav());
             fs::permissions(path, fs::perms::none);
             return path.string();
         },
         CannotOpen, "64", true},
        {"float nan and infinity",
         Bytes(Riff(Fmt({.Tag = 3, .Bits = 32}) + Chunk("data", FloatNanData()))), NotPlainReport},
        {"fft size zero", Bytes(GoodWav()), MessageBox, "0"},
    };
}

class TestBadInput : public formtest::FormFixture {
    Q_OBJECT

  private:
    /// Runs the command on path with the FFT size given; returns a message box's text, if any.
    QString Run(const QString& path, const QString& fftSize) {
        form_->SpinEditFFTsize->SetText(fftSize);
        formtest::ConfirmFile(path);
        auto message = std::make_shared<QString>();
        // A run without a box leaves this poll waiting: it must not answer a later run's box.
        const QPointer<QTimer> boxPoll =
            formtest::WhenModal<QMessageBox>([message](QMessageBox& box) {
                *message = box.text();
                box.done(QMessageBox::Ok);
            });
        form_->BitBtn1->click();
        delete boxPoll.data();
        return *message;
    }

  private slots:
    void badFileEndsTheRunAndTheNextRunWorks_data() {
        QTest::addColumn<int>("index");
        const std::vector<Case> cases = Cases();
        for (std::size_t i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].Name) << static_cast<int>(i);
    }

    void badFileEndsTheRunAndTheNextRunWorks() {
        QFETCH(int, index);
        const Case c = Cases()[static_cast<std::size_t>(index)];
        if (c.NeedsPermissions && ::geteuid() == 0) QSKIP("runs as root, which reads every file");
        const QString path = QString::fromStdString(c.Make(dir_->Path()));
        QVERIFY(!path.isEmpty());
        AnalysisSettings settings;
        settings.FFTsize = 64;

        const QString message = Run(path, c.FFTsize);

        const QStringList lines = form_->Memo1->Lines();
        switch (c.End) {
            case CannotOpen:
                QCOMPARE(lines, QStringList{"Can't open or unknown format: " + path});
                break;
            case ShortRead:
                QCOMPARE(lines, QStringList{"Can't read samles"});
                break;
            case NotPlainReport:
                QCOMPARE(lines, QStringList(
                                    {"Warning, not a plain WAV.", "  Possible incorrect results"}) +
                                    formtest::ExpectedReport(path, settings, "."));
                break;
            case MessageBox:
                settings.FFTsize = 0;
                QCOMPARE(message, QString::fromStdString(SettingsError(settings)));
                QVERIFY(!message.isEmpty());
                QCOMPARE(lines, QStringList());
                break;
        }
        if (c.End != MessageBox) QCOMPARE(message, QString());
        VerifyIdle();

        // The dialog proposes the bad file again, so the good run must name its own.
        const QString good = QString::fromStdString(dir_->File("good.wav"));
        fixture::WriteBytes(good.toStdString(), GoodWav());
        QCOMPARE(Run(good, "64"), QString());
        settings.FFTsize = 64;
        const QStringList report = formtest::ExpectedReport(good, settings, ".");
        QVERIFY(report.size() > 5);
        QCOMPARE(form_->Memo1->Lines(), lines + report);
        VerifyIdle();
    }
};

}  // namespace

QTEST_MAIN(TestBadInput)
#include "bad_input_test.moc"
