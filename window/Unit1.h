// The main form of wavspecgui: the controls that hold the analysis settings, the report pane,
// the status bar and the open-and-analyse command.
#pragma once

#include <string>

#include <QMainWindow>
#include <QPointer>

#include "analysis/spectrum.h"
#include "window/file_types.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QToolBar;
class Mnemonics;
class OpenDialog;
class ReportPane;
class SpinEdit;
class StatusBar;

/// The main form. Every control is a public member under its own name, which is also its
/// objectName.
class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    /// Ends the open dialog, whose folder model asks fileTypes_ from its own thread, first.
    ~TForm1() override;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* FileOpen;
    QAction* N2;
    QAction* Print1;
    QAction* PrintSetup1;
    QAction* N1;
    QAction* Exit1;

    QToolBar* ToolBar1;
    QPushButton* BitBtn1;
    QCheckBox* CheckBoxDataLog;
    QCheckBox* CheckBoxSumRanges;
    SpinEdit* SpinEditRanges;
    QLabel* Label1;
    SpinEdit* SpinEditFFTsize;
    QLabel* Label2;

    QToolBar* ToolBar2;
    QRadioButton* RadioButtonNoWin;
    QRadioButton* RadioButtonHamming;
    QRadioButton* RadioButtonHanning;
    QRadioButton* RadioButtonTriangular;
    QRadioButton* RadioButtonWelch;

    ReportPane* Memo1;
    StatusBar* StatusBar1;
    OpenDialog* OpenDialog1;

    /// The open-and-analyse command: asks for a WAV file, analyses one block of it with the
    /// settings of the controls and appends the report to Memo1. Sender is not used.
    void FileOpenClick(QObject* Sender);
    /// Runs FileOpenClick for the Open file button.
    void BitBtn1Click(QObject* Sender);

    /// The decimal separator that the pane's numbers are written with.
    const std::string& DecimalSeparator() const { return decimalSeparator_; }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void CreateMenu();
    void CreateToolBar1();
    void CreateToolBar2();
    void CreateMnemonics();
    void SetTabOrder();
    void UpdateRadioTabStop();
    void PlaceAsDesigned();
    void FitFrame();
    void EnterMenuBar();
    void LeaveMenuBar();

    /// The command after its dialog: opens, reads and analyses the file at path with the size
    /// read before the dialog and the other settings as the controls hold them now; the pane
    /// lines of the run wait in Memo1's pending batch.
    void AnalyseFile(const QString& path, int32_t fftSize);
    WindowKind CheckedWindow() const;

    /// The open dialog's file types; outlives the dialog.
    FileTypes fileTypes_;
    double scale_;
    std::string decimalSeparator_;
    Mnemonics* mnemonics_;
    QPointer<QWidget> focusBeforeMenu_;
    bool placedWithFrame_ = false;
    /// The frame that the last placement left room for.
    QSize placedFrame_;
};
