// The real main form of wavspecgui, driven in-process: controls, keyboard, spin edits and the
// open-and-analyse command answered through its real dialog.
#include <functional>
#include <memory>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "analysis/spectrum.h"
#include "quorel/owners.h"
#include "tests/support/wav_fixture.h"
#include "tests/window/form_driving.h"
#include "tests/window/form_fixture.h"
#include "tests/window/test_run.h"
#include "window/busy_state.h"
#include "window/design_scale.h"
#include "window/open_dialog.h"
#include "pane/report_pane.h"
#include "window/spin_edit.h"
#include "window/status_bar.h"
#include "window/Unit1.h"

namespace {

using formtest::ConfirmFile;
using formtest::ExpectedReport;
using formtest::WhenModal;

constexpr int Samplerate = 8000;
constexpr int DefaultFrames = 65536;
// On bin centres for every size that divides 1024 cycles: 500 Hz left, 781.25 Hz right.
const fixture::Tone Left{0.5, 64, 1024, 0};
const fixture::Tone Right{0.25, 100, 1024, 0};

}  // namespace

class TestWindow : public formtest::FormFixture {
    Q_OBJECT

  private:
    QString Sound(const char* name, int frames, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
        const std::string path = dir_->File(name);
        fixture::WriteSound(path, fixture::Stereo(frames, Left, Right), 2, Samplerate, format);
        return QString::fromStdString(path);
    }

    QString StatusFor(const char* name, int frames) const {
        return QString("File:%1 Samplerate:%2, Channels:2 Samples:%3")
            .arg(name)
            .arg(Samplerate)
            .arg(frames);
    }

    void ShowAndActivate() {
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

  private slots:
    void controlsHaveTheirNamesAndCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const char* rows[][2] = {
            {"MainMenu1", ""},
            {"File1", "&File"},
            {"FileOpen", "&Open..."},
            {"N2", ""},
            {"Print1", "&Print..."},
            {"PrintSetup1", "P&rint Setup..."},
            {"N1", ""},
            {"Exit1", "E&xit"},
            {"ToolBar1", ""},
            {"BitBtn1", "&Open file"},
            {"CheckBoxDataLog", "&Data log"},
            {"CheckBoxSumRanges", "&Sum by ranges"},
            {"SpinEditRanges", ""},
            {"Label1", "&Ranges   "},
            {"SpinEditFFTsize", ""},
            {"Label2", "&FFT size   "},
            {"ToolBar2", ""},
            {"RadioButtonNoWin", "&No windows"},
            {"RadioButtonHamming", "Ha&mming"},
            {"RadioButtonHanning", "&Hanning"},
            {"RadioButtonTriangular", "&Triangular"},
            {"RadioButtonWelch", "&Welch"},
            {"Memo1", ""},
            {"StatusBar1", ""},
            {"OpenDialog1", ""},
        };
        for (const auto& row : rows) QTest::newRow(row[0]) << row[0] << row[1];
    }

    void controlsHaveTheirNamesAndCaptions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QObject* control = form_->findChild<QObject*>(name);
        QVERIFY(control != nullptr);
        if (auto* menu = qobject_cast<QMenu*>(control)) {
            QCOMPARE(menu->title(), caption);
        } else if (auto* action = qobject_cast<QAction*>(control)) {
            QCOMPARE(action->text(), caption);
            QCOMPARE(action->isSeparator(), caption.isEmpty());
            QVERIFY(action->shortcut().isEmpty());
        } else if (!caption.isEmpty()) {
            QCOMPARE(control->property("text").toString(), caption);
        }
    }

    void startsInTheDesignedState() {
        TForm1& form = *form_;
        QCOMPARE(form.windowTitle(), QString("Test Quorel.dll"));
        QVERIFY(!form.CheckBoxDataLog->isChecked());
        QVERIFY(form.CheckBoxSumRanges->isChecked());
        QCOMPARE(form.SpinEditRanges->Text(), QString("8"));
        QCOMPARE(form.SpinEditFFTsize->Text(), QString("65536"));
        QVERIFY(form.RadioButtonNoWin->isChecked());
        for (QRadioButton* other : {form.RadioButtonHamming, form.RadioButtonHanning,
                                    form.RadioButtonTriangular, form.RadioButtonWelch})
            QVERIFY(!other->isChecked());
        QVERIFY(form.Memo1->Lines().isEmpty());
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(form.Memo1);
        QVERIFY(pane != nullptr && pane->textInterface() != nullptr);
        QVERIFY(pane->state().readOnly);
        QCOMPARE(form.StatusBar1->SimpleText(), QString());
        VerifyIdle();
        QCOMPARE(form.DecimalSeparator(), std::string("."));
        QCOMPARE(form.Label1->buddy(), form.SpinEditRanges);
        QCOMPARE(form.Label2->buddy(), form.SpinEditFFTsize);
        QCOMPARE(form.OpenDialog1->testOption(QFileDialog::DontUseNativeDialog), true);
    }

    void layoutFollowsTheDesign() {
        ShowAndActivate();
        TForm1& form = *form_;
        const double scale = DesignScale(form);
        QCOMPARE(form.frameGeometry(), Scaled(QRect(182, 121, 773, 551), scale));
        QCOMPARE(form.ToolBar1->height(), Scaled(33, scale));
        QCOMPARE(form.ToolBar2->height(), Scaled(29, scale));
        QCOMPARE(form.StatusBar1->height(), Scaled(19, scale));
        QCOMPARE(form.BitBtn1->geometry(), Scaled(QRect(0, 2, 75, 16), scale));
        QCOMPARE(form.SpinEditFFTsize->geometry(), Scaled(QRect(388, 2, 69, 26), scale));
        QCOMPARE(form.RadioButtonWelch->geometry(), Scaled(QRect(401, 2, 96, 23), scale));
        QCOMPARE(form.RadioButtonWelch->parentWidget(), form.ToolBar2);

        const auto verifyPaneFillsTheRest = [&] {
            const QRect pane = form.Memo1->geometry();
            QCOMPARE(pane.top(), form.ToolBar2->geometry().bottom() + 1);
            QCOMPARE(pane.bottom() + 1, form.StatusBar1->geometry().top());
            QCOMPARE(pane.width(), form.width());
        };
        verifyPaneFillsTheRest();
        const int paneHeight = form.Memo1->height();
        form.resize(form.size() + QSize(100, 80));
        QTRY_COMPARE(form.Memo1->height(), paneHeight + 80);
        verifyPaneFillsTheRest();
        QCOMPARE(form.ToolBar1->height(), Scaled(33, scale));
        QCOMPARE(form.ToolBar2->height(), Scaled(29, scale));
        QCOMPARE(form.StatusBar1->height(), Scaled(19, scale));
    }

    void paneAndFontsAreAsDesigned() {
        TForm1& form = *form_;
        const double scale = DesignScale(form);
        QCOMPARE(form.font().family(), QString("MS Sans Serif"));
        QCOMPARE(form.font().pixelSize(), Scaled(13, scale));
        QCOMPARE(QFontInfo(form.BitBtn1->font()).family(), QString("Liberation Sans"));
        QCOMPARE(form.Memo1->font().family(), QString("Courier New"));
        QCOMPARE(form.Memo1->font().pixelSize(), Scaled(12, scale));
        const QFontInfo pane(form.Memo1->font());
        QCOMPARE(pane.family(), QString("Liberation Mono"));
        QVERIFY(pane.fixedPitch());
        QCOMPARE(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!(form.Memo1->focusPolicy() & Qt::TabFocus));
    }

    void paneKeepsEveryLine() {
        // An empty first line is a line of its own, and later batches follow the last line.
        ReportPane& pane = *form_->Memo1;
        const auto append = [&pane](std::initializer_list<const char*> lines) {
            for (const char* line : lines) pane.AppendPending(line);
            pane.PublishPending();
        };
        append({"", "a"});
        append({""});
        pane.AppendPending("b");
        pane.AppendPending("");
        QCOMPARE(pane.Lines(), QStringList({"", "a", ""}));  // pending lines are not shown yet
        pane.PublishPending();
        QCOMPARE(pane.Lines(), QStringList({"", "a", "", "b", ""}));
    }

    void spinEditsStep_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("size down from default") << "SpinEditFFTsize"
                                                << "65536" << int(Qt::Key_Down) << "65534";
        QTest::newRow("size up by two") << "SpinEditFFTsize"
                                        << "65536" << int(Qt::Key_Up) << "65538";
        QTest::newRow("size down from zero") << "SpinEditFFTsize"
                                             << "0" << int(Qt::Key_Down) << "-2";
        QTest::newRow("ranges down from zero") << "SpinEditRanges"
                                               << "0" << int(Qt::Key_Down) << "-1";
        QTest::newRow("ranges up by one") << "SpinEditRanges"
                                          << "8" << int(Qt::Key_Up) << "9";
        QTest::newRow("from text without a number") << "SpinEditRanges"
                                                    << "x7" << int(Qt::Key_Up) << "1";
        QTest::newRow("from a lone minus") << "SpinEditFFTsize"
                                           << "-" << int(Qt::Key_Down) << "-2";
        QTest::newRow("stops at the top") << "SpinEditFFTsize"
                                          << "2147483647" << int(Qt::Key_Up) << "2147483647";
        QTest::newRow("stops at the bottom") << "SpinEditFFTsize"
                                             << "-2147483647" << int(Qt::Key_Down) << "-2147483648";
        QTest::newRow("no paging") << "SpinEditRanges"
                                   << "8" << int(Qt::Key_PageUp) << "8";
    }

    void spinEditsStep() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QString, expected);
        auto* spin = form_->findChild<SpinEdit*>(field);
        spin->SetText(text);
        QTest::keyClick(spin, Qt::Key(key));
        QCOMPARE(spin->Text(), expected);
        // The arrows step the same way.
        spin->SetText(text);
        if (key == Qt::Key_Up) spin->stepUp();
        if (key == Qt::Key_Down) spin->stepDown();
        QCOMPARE(spin->Text(), expected);
    }

    void spinEditsRefuseKeys_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("refused");
        QTest::newRow("digits and signs") << "+-12" << false << "."
                                          << "+-12" << 0;
        QTest::newRow("letters and blank") << "1a b2" << false << "."
                                           << "12" << 3;
        QTest::newRow("point separator") << "1.5,2" << false << "."
                                         << "1.52" << 1;
        QTest::newRow("comma separator") << "1.5,2" << false << ","
                                         << "15,2" << 1;
        QTest::newRow("enter") << "7" << true << "."
                               << "7" << 1;
    }

    void spinEditsRefuseKeys() {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QFETCH(int, refused);
        QLocale::setDefault(separator == "," ? QLocale(QLocale::German) : QLocale::c());
        SpinEdit& spin = *form_->SpinEditRanges;
        spin.SetText("");
        QSignalSpy refusals(&spin, &SpinEdit::KeyRefused);
        QTest::keyClicks(&spin, typed);
        if (enter) QTest::keyClick(&spin, Qt::Key_Return);
        QCOMPARE(spin.Text(), expected);
        QCOMPARE(refusals.count(), refused);
        // Editing keys still edit.
        QTest::keyClick(&spin, Qt::Key_Backspace);
        QCOMPARE(spin.Text(), expected.chopped(1));
    }

    void spinEditsTakePastedText() {
        SpinEdit& spin = *form_->SpinEditFFTsize;
        spin.SetText("");
        QApplication::clipboard()->setText("12ab");
        QSignalSpy refusals(&spin, &SpinEdit::KeyRefused);
        QTest::keyClick(&spin, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(spin.Text(), QString("12ab"));
        QCOMPARE(refusals.count(), 0);
        QCOMPARE(spin.Value(), 0);
    }

    void spinEditsReadTheirText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("lone minus") << "-" << 0;
        QTest::newRow("lone plus") << "+" << 0;
        QTest::newRow("plain") << "4096" << 4096;
        QTest::newRow("signed") << "+12" << 12;
        QTest::newRow("negative") << "-12" << -12;
        QTest::newRow("blanks around") << " 7 " << 7;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("beyond largest") << "2147483648" << 0;
        QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("beyond smallest") << "-2147483649" << 0;
        QTest::newRow("fraction") << "1.5" << 0;
        QTest::newRow("two signs") << "+-1" << 0;
        QTest::newRow("trailing letters") << "12ab" << 0;
        QTest::newRow("hex") << "0x10" << 0;
    }

    void spinEditsReadTheirText() {
        QFETCH(QString, text);
        QFETCH(int, value);
        form_->SpinEditFFTsize->SetText(text);
        QCOMPARE(form_->SpinEditFFTsize->Value(), value);
        QCOMPARE(form_->SpinEditFFTsize->Text(), text);
    }

    void radioButtonsFormOneGroup() {
        TForm1& form = *form_;
        const QList<QRadioButton*> radios{form.RadioButtonNoWin, form.RadioButtonHamming,
                                          form.RadioButtonHanning, form.RadioButtonTriangular,
                                          form.RadioButtonWelch};
        const auto verifyOnlyChecked = [&](QRadioButton* checked) {
            for (QRadioButton* radio : radios) QCOMPARE(radio->isChecked(), radio == checked);
        };
        for (QRadioButton* radio : radios) {
            QTest::mouseClick(radio, Qt::LeftButton);
            verifyOnlyChecked(radio);
        }
        form.RadioButtonHanning->click();
        form.RadioButtonNoWin->click();
        verifyOnlyChecked(form.RadioButtonNoWin);
        form.RadioButtonNoWin->click();
        verifyOnlyChecked(form.RadioButtonNoWin);
    }

    void acceleratorsActOnTheirControl_data() {
        QTest::addColumn<QString>("focusFirst");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<QString>("toggled");
        QTest::newRow("Alt+F goes to the size")
            << "BitBtn1" << int(Qt::Key_F) << true << "SpinEditFFTsize"
            << "";
        QTest::newRow("Alt+R goes to the ranges")
            << "RadioButtonNoWin" << int(Qt::Key_R) << true << "SpinEditRanges"
            << "";
        QTest::newRow("Alt+D toggles data log")
            << "BitBtn1" << int(Qt::Key_D) << true << "CheckBoxDataLog"
            << "CheckBoxDataLog";
        QTest::newRow("Alt+S from a field")
            << "SpinEditFFTsize" << int(Qt::Key_S) << true << "CheckBoxSumRanges"
            << "CheckBoxSumRanges";
        QTest::newRow("Alt+M checks Hamming")
            << "SpinEditRanges" << int(Qt::Key_M) << true << "RadioButtonHamming"
            << "RadioButtonHamming";
        QTest::newRow("letter on a button")
            << "BitBtn1" << int(Qt::Key_W) << false << "RadioButtonWelch"
            << "RadioButtonWelch";
        QTest::newRow("letter on a check box")
            << "CheckBoxDataLog" << int(Qt::Key_F) << false << "SpinEditFFTsize"
            << "";
        QTest::newRow("letter on a radio button")
            << "RadioButtonNoWin" << int(Qt::Key_T) << false << "RadioButtonTriangular"
            << "RadioButtonTriangular";
        QTest::newRow("letter in a field is input")
            << "SpinEditRanges" << int(Qt::Key_D) << false << "SpinEditRanges"
            << "";
    }

    void acceleratorsActOnTheirControl() {
        QFETCH(QString, focusFirst);
        QFETCH(int, key);
        QFETCH(bool, alt);
        QFETCH(QString, focusAfter);
        QFETCH(QString, toggled);
        ShowAndActivate();
        auto* start = form_->findChild<QWidget*>(focusFirst);
        start->setFocus();
        QVERIFY(start->hasFocus());
        const bool dataLog = form_->CheckBoxDataLog->isChecked();
        const bool sumRanges = form_->CheckBoxSumRanges->isChecked();
        const QString rangesText = form_->SpinEditRanges->Text();
        const char letter = static_cast<char>(QChar(key).toLower().unicode());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        alt ? Qt::AltModifier : Qt::NoModifier, letter);
        QVERIFY(form_->findChild<QWidget*>(focusAfter)->hasFocus());
        QVERIFY(!form_->File1->isVisible());
        QCOMPARE(form_->CheckBoxDataLog->isChecked(), dataLog != (toggled == "CheckBoxDataLog"));
        QCOMPARE(form_->CheckBoxSumRanges->isChecked(),
                 sumRanges != (toggled == "CheckBoxSumRanges"));
        if (toggled.startsWith("Radio"))
            QVERIFY(form_->findChild<QRadioButton*>(toggled)->isChecked());
        QCOMPARE(form_->SpinEditRanges->Text(), rangesText);
    }

    void menuOpensAfterF10() {
        ShowAndActivate();
        form_->BitBtn1->setFocus();
        QTest::keyClick(form_->BitBtn1, Qt::Key_F10);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::NoModifier, 'f');
        QVERIFY(form_->File1->isVisible());
        form_->File1->close();
        QTRY_VERIFY(form_->BitBtn1->hasFocus());
    }

    void menuItemsWithoutCommandChangeNothing_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("print") << "Print1";
        QTest::newRow("print setup") << "PrintSetup1";
        QTest::newRow("exit") << "Exit1";
    }

    void menuItemsWithoutCommandChangeNothing() {
        QFETCH(QString, item);
        ShowAndActivate();
        form_->findChild<QAction*>(item)->trigger();
        QApplication::processEvents();
        QVERIFY(form_->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(form_->Memo1->Lines().isEmpty());
        QCOMPARE(form_->StatusBar1->SimpleText(), QString());
    }

    void tabVisitsTheSettingsInOrder_data() {
        QTest::addColumn<QString>("checkedRadio");
        QTest::newRow("no window") << "RadioButtonNoWin";
        QTest::newRow("welch") << "RadioButtonWelch";
    }

    void tabVisitsTheSettingsInOrder() {
        QFETCH(QString, checkedRadio);
        ShowAndActivate();
        form_->findChild<QRadioButton*>(checkedRadio)->click();
        form_->BitBtn1->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited,
                 QStringList({"BitBtn1", "CheckBoxDataLog", "CheckBoxSumRanges", "SpinEditRanges",
                              "SpinEditFFTsize", checkedRadio, "BitBtn1"}));
    }

    void busyStateRestoresOnEveryExit() {
        QPushButton button;
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        try {
            const BusyState busy(button);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QVERIFY(!button.isEnabled());
            throw std::runtime_error("ends the run");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(button.isEnabled());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
    }

    void commandAnalysesTheChosenFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("fftSize");
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<bool>("dataLog");
        QTest::addColumn<bool>("sumRanges");
        QTest::addColumn<QString>("radio");
        QTest::newRow("defaults from the button") << "tones"
                                                  << "button"
                                                  << "65536"
                                                  << "8" << false << true << "RadioButtonNoWin";
        QTest::newRow("data log and hanning from the menu")
            << "tones"
            << "menu"
            << "1024"
            << "3" << true << true << "RadioButtonHanning";
        QTest::newRow("welch without sums by Alt+O") << "tones"
                                                     << "alt+o"
                                                     << "2048"
                                                     << "0" << false << false << "RadioButtonWelch";
        QTest::newRow("negative ranges, hamming") << "tones"
                                                  << "button"
                                                  << "4096"
                                                  << "-5" << false << true << "RadioButtonHamming";
        QTest::newRow("triangular") << "tones"
                                    << "button"
                                    << "512"
                                    << "2" << false << true << "RadioButtonTriangular";
        QTest::newRow("not a plain WAV") << "float"
                                         << "button"
                                         << "1024"
                                         << "8" << false << true << "RadioButtonNoWin";
        QTest::newRow("short file") << "short"
                                    << "button"
                                    << "65536"
                                    << "8" << false << true << "RadioButtonNoWin";
        QTest::newRow("missing file") << "missing"
                                      << "button"
                                      << "65536"
                                      << "8" << false << true << "RadioButtonNoWin";
        QTest::newRow("not a sound file") << "junk"
                                          << "menu"
                                          << "65536"
                                          << "8" << false << true << "RadioButtonNoWin";
    }

    void commandAnalysesTheChosenFile() {
        QFETCH(QString, file);
        QFETCH(QString, trigger);
        QFETCH(QString, fftSize);
        QFETCH(QString, ranges);
        QFETCH(bool, dataLog);
        QFETCH(bool, sumRanges);
        QFETCH(QString, radio);
        TForm1& form = *form_;
        ShowAndActivate();

        QString path;
        QString name = file + ".wav";
        int frames = DefaultFrames;
        if (file == "tones") path = Sound("tones.wav", frames);
        if (file == "float") path = Sound("float.wav", frames, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        if (file == "short") path = Sound("short.wav", frames = 1000);
        if (file == "missing") path = QString::fromStdString(dir_->File("missing.wav"));
        if (file == "junk") {
            path = QString::fromStdString(dir_->File("junk.wav"));
            fixture::WriteBytes(path.toStdString(), "not a sound file at all");
        }

        form.SpinEditFFTsize->SetText(fftSize);
        form.SpinEditRanges->SetText(ranges);
        form.CheckBoxDataLog->setChecked(dataLog);
        form.CheckBoxSumRanges->setChecked(sumRanges);
        form.findChild<QRadioButton*>(radio)->click();

        ConfirmFile(path);
        if (trigger == "button") QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        if (trigger == "menu") form.FileOpen->trigger();
        if (trigger == "alt+o") {
            form.CheckBoxDataLog->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        VerifyIdle();

        if (file == "missing" || file == "junk") {
            QCOMPARE(form.Memo1->Lines(), QStringList{"Can't open or unknown format: " + path});
            QCOMPARE(form.StatusBar1->SimpleText(), QString());
            return;
        }
        QCOMPARE(form.StatusBar1->SimpleText(), StatusFor(qPrintable(name), frames));
        if (file == "short") {
            QCOMPARE(form.Memo1->Lines(), QStringList{"Can't read samles"});
            return;
        }
        AnalysisSettings settings;
        settings.FFTsize = fftSize.toInt();
        settings.Ranges = ranges.toInt();
        settings.DataLog = dataLog;
        settings.SumRanges = sumRanges;
        settings.WindowFunction = radio == "RadioButtonHamming"      ? WindowKind::Hamming
                                  : radio == "RadioButtonHanning"    ? WindowKind::Hanning
                                  : radio == "RadioButtonTriangular" ? WindowKind::Triangular
                                  : radio == "RadioButtonWelch"      ? WindowKind::Welch
                                                                     : WindowKind::None;
        QStringList expected = ExpectedReport(path, settings, ".");
        if (file == "float")
            expected =
                QStringList{"Warning, not a plain WAV.", "  Possible incorrect results"} + expected;
        QCOMPARE(form.Memo1->Lines(), expected);
        QVERIFY(expected.last().startsWith("FFT:  Fmax1=  500.00"));
        QVERIFY(expected.last().contains("Fmax2=  781.25"));
    }

    void commandReadsTheSizeBeforeTheDialogAndTheRestAfter() {
        TForm1& form = *form_;
        const QString path = Sound("tones.wav", 4096);
        form.SpinEditFFTsize->SetText("1024");
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            form.SpinEditFFTsize->SetText("2048");
            form.CheckBoxDataLog->setChecked(true);
            form.RadioButtonWelch->setChecked(true);
            formtest::ChooseFile(dialog, path);
            static_cast<QDialog&>(dialog).accept();
        });
        form.BitBtn1->click();
        AnalysisSettings settings;
        settings.FFTsize = 1024;
        settings.DataLog = true;
        settings.WindowFunction = WindowKind::Welch;
        QCOMPARE(form.Memo1->Lines(), ExpectedReport(path, settings, "."));
    }

    void cancelChangesNothing() {
        TForm1& form = *form_;
        const QString path = Sound("short.wav", 1000);
        ConfirmFile(path);
        form.BitBtn1->click();
        const QStringList lines = form.Memo1->Lines();
        const QString status = form.StatusBar1->SimpleText();
        WhenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        form.BitBtn1->click();
        QCOMPARE(form.Memo1->Lines(), lines);
        QCOMPARE(form.StatusBar1->SimpleText(), status);
        QCOMPARE(form.OpenDialog1->FileName(), path);
        VerifyIdle();
    }

    void runsAccumulateAndTheDialogRemembers() {
        TForm1& form = *form_;
        const QString path = Sound("tones.wav", 2048);
        form.SpinEditFFTsize->SetText("2048");
        QString firstFilter;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            QCOMPARE(dialog.defaultSuffix(), QString("WAV"));
            QCOMPARE(dialog.nameFilters().size(), 2);
            if (firstFilter.isEmpty()) firstFilter = dialog.selectedNameFilter();
            dialog.selectNameFilter(dialog.nameFilters().at(1));
            formtest::ChooseFile(dialog, path);
            static_cast<QDialog&>(dialog).accept();
        });
        form.BitBtn1->click();
        const QStringList first = form.Memo1->Lines();
        const QString status = form.StatusBar1->SimpleText();
        QVERIFY(firstFilter.startsWith("WAV files (*.wav)"));

        QStringList proposed;
        QString proposedFilter;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            // The proposal may come only once the folder has loaded.
            if (dialog.selectedFiles().isEmpty()) return;
            if (proposed.isEmpty()) {
                proposed = dialog.selectedFiles();
                proposedFilter = dialog.selectedNameFilter();
            }
            static_cast<QDialog&>(dialog).accept();
        });
        form.FileOpen->trigger();
        QCOMPARE(proposed, QStringList{path});
        QVERIFY2(proposedFilter.startsWith("All files (*.*)"), qPrintable(proposedFilter));
        QCOMPARE(form.Memo1->Lines(), first + first);
        QCOMPARE(form.StatusBar1->SimpleText(), status);
    }

    void paneFollowsTheLocaleSeparator() {
        const QString path = Sound("tones.wav", 1024);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(TForm1().DecimalSeparator(), std::string(","));  // read at start-up
        QCOMPARE(form_->DecimalSeparator(), std::string("."));
        QEvent changed(QEvent::LocaleChange);
        QApplication::sendEvent(form_.get(), &changed);
        QCOMPARE(form_->DecimalSeparator(), std::string(","));

        form_->SpinEditFFTsize->SetText("1024");
        ConfirmFile(path);
        form_->BitBtn1->click();
        AnalysisSettings settings;
        settings.FFTsize = 1024;
        const QStringList lines = form_->Memo1->Lines();
        QCOMPARE(lines, ExpectedReport(path, settings, ","));
        QVERIFY(lines.last().startsWith("FFT:  Fmax1=  500,00"));
    }

    void settingsOutsideTheLimitsAreReported_data() {
        QTest::addColumn<QString>("fftSize");
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<bool>("sumRanges");
        QTest::newRow("negative size") << "-4"
                                       << "8" << true;
        QTest::newRow("size that reads as zero") << "12ab"
                                                 << "8" << false;
        QTest::newRow("zero ranges") << "1024"
                                     << "0" << true;
        QTest::newRow("more ranges than bins") << "1024"
                                               << "513" << true;
    }

    void settingsOutsideTheLimitsAreReported() {
        QFETCH(QString, fftSize);
        QFETCH(QString, ranges);
        QFETCH(bool, sumRanges);
        TForm1& form = *form_;
        const QString path = Sound("float.wav", 1024, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        form.SpinEditFFTsize->SetText(fftSize);
        form.SpinEditRanges->SetText(ranges);
        form.CheckBoxSumRanges->setChecked(sumRanges);
        ConfirmFile(path);
        QString message;
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            message = box.text();
            box.done(QMessageBox::Ok);
        });
        form.BitBtn1->click();

        AnalysisSettings settings;
        settings.FFTsize = form.SpinEditFFTsize->Value();
        settings.Ranges = form.SpinEditRanges->Value();
        settings.SumRanges = sumRanges;
        QVERIFY(!SettingsError(settings).empty());
        QCOMPARE(message, QString::fromStdString(SettingsError(settings)));
        // The lines of the run before the error stay; the form is usable again.
        QCOMPARE(form.Memo1->Lines(),
                 QStringList({"Warning, not a plain WAV.", "  Possible incorrect results"}));
        QCOMPARE(form.StatusBar1->SimpleText(), StatusFor("float.wav", 1024));
        VerifyIdle();
    }
};

QTEST_MAIN(TestWindow)
#include "form_test.moc"
