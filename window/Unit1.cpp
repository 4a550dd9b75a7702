#include "window/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolBar>

#include "window/design_scale.h"
#include "window/error_report.h"
#include "window/fonts.h"
#include "window/mnemonics.h"
#include "window/open_dialog.h"
#include "pane/report_pane.h"
#include "window/spin_edit.h"
#include "window/status_bar.h"

namespace {

template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

QFont DesignFont(const char* family, int designPixels, double scale) {
    QFont font(family);
    font.setPixelSize(Scaled(designPixels, scale));
    return font;
}

std::string LocaleDecimalSeparator() { return QLocale().decimalPoint().toStdString(); }

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), scale_(DesignScale(*this)), decimalSeparator_(LocaleDecimalSeparator()) {
    RegisterFontSubstitutes();
    setObjectName("Form1");
    setWindowTitle("Test Quorel.dll");
    setFont(DesignFont(FormFontFamily, 13, scale_));
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
    // Tool bars stay where they are: no menu to hide or move them.
    setContextMenuPolicy(Qt::NoContextMenu);

    CreateMenu();
    CreateToolBar1();
    addToolBarBreak();
    CreateToolBar2();

    Memo1 = Named(new ReportPane(this), "Memo1");
    QFont paneFont = DesignFont(PaneFontFamily, 12, scale_);
    paneFont.setStyleHint(QFont::TypeWriter);
    paneFont.setFixedPitch(true);
    Memo1->setFont(paneFont);
    Memo1->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(Memo1);

    StatusBar1 = Named(new StatusBar(this), "StatusBar1");
    StatusBar1->setFixedHeight(Scaled(19, scale_));
    setStatusBar(StatusBar1);

    OpenDialog1 = Named(new OpenDialog(this), "OpenDialog1");
    OpenDialog1->setIconProvider(&fileTypes_);

    CreateMnemonics();
    SetTabOrder();
    PlaceAsDesigned();
}

TForm1::~TForm1() { delete OpenDialog1; }

void TForm1::CreateMenu() {
    MainMenu1 = Named(menuBar(), "MainMenu1");
    MainMenu1->setNativeMenuBar(false);
    File1 = Named(MainMenu1->addMenu("&File"), "File1");
    FileOpen = Named(File1->addAction("&Open..."), "FileOpen");
    N2 = Named(File1->addSeparator(), "N2");
    Print1 = Named(File1->addAction("&Print..."), "Print1");
    PrintSetup1 = Named(File1->addAction("P&rint Setup..."), "PrintSetup1");
    N1 = Named(File1->addSeparator(), "N1");
    Exit1 = Named(File1->addAction("E&xit"), "Exit1");
    connect(FileOpen, &QAction::triggered, this,
            [this] { ReportingErrors(this, [this] { FileOpenClick(FileOpen); }); });

    // F10 puts the keyboard in the menu bar, where a title's letter opens its menu.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &TForm1::EnterMenuBar);
    auto* leaveKey = new QShortcut(QKeySequence(Qt::Key_Escape), MainMenu1);
    leaveKey->setContext(Qt::WidgetShortcut);
    connect(leaveKey, &QShortcut::activated, this, &TForm1::LeaveMenuBar);
    connect(File1, &QMenu::aboutToHide, this, &TForm1::LeaveMenuBar);
}

void TForm1::CreateToolBar1() {
    ToolBar1 = Named(new QToolBar(this), "ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(Scaled(33, scale_));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    const auto place = [this](QWidget* control, int left, int width, int height) {
        control->setGeometry(Scaled(QRect(left, 2, width, height), scale_));
    };

    BitBtn1 = Named(new QPushButton("&Open file", ToolBar1), "BitBtn1");
    place(BitBtn1, 0, 75, 16);
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { ReportingErrors(this, [this] { BitBtn1Click(BitBtn1); }); });

    CheckBoxDataLog = Named(new QCheckBox("&Data log", ToolBar1), "CheckBoxDataLog");
    place(CheckBoxDataLog, 75, 88, 16);
    CheckBoxSumRanges = Named(new QCheckBox("&Sum by ranges", ToolBar1), "CheckBoxSumRanges");
    CheckBoxSumRanges->setChecked(true);
    place(CheckBoxSumRanges, 163, 122, 16);

    SpinEditRanges = Named(new SpinEdit(ToolBar1), "SpinEditRanges");
    SpinEditRanges->SetIncrement(1);
    SpinEditRanges->SetValue(8);
    place(SpinEditRanges, 285, 46, 26);
    Label1 = Named(new QLabel("&Ranges   ", ToolBar1), "Label1");
    Label1->setBuddy(SpinEditRanges);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(Label1, 331, 57, 16);

    SpinEditFFTsize = Named(new SpinEdit(ToolBar1), "SpinEditFFTsize");
    SpinEditFFTsize->SetIncrement(2);
    SpinEditFFTsize->SetValue(65536);
    place(SpinEditFFTsize, 388, 69, 26);
    Label2 = Named(new QLabel("&FFT size   ", ToolBar1), "Label2");
    Label2->setBuddy(SpinEditFFTsize);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(Label2, 457, 61, 16);
}

void TForm1::CreateToolBar2() {
    ToolBar2 = Named(new QToolBar(this), "ToolBar2");
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    ToolBar2->setFixedHeight(Scaled(29, scale_));
    addToolBar(Qt::TopToolBarArea, ToolBar2);
    const auto radio = [this](const char* caption, const char* name, int left, int width) {
        auto* button = Named(new QRadioButton(caption, ToolBar2), name);
        button->setGeometry(Scaled(QRect(left, 2, width, 23), scale_));
        connect(button, &QRadioButton::toggled, this, &TForm1::UpdateRadioTabStop);
        return button;
    };
    RadioButtonNoWin = radio("&No windows", "RadioButtonNoWin", 0, 105);
    RadioButtonHamming = radio("Ha&mming", "RadioButtonHamming", 105, 104);
    RadioButtonHanning = radio("&Hanning", "RadioButtonHanning", 209, 96);
    RadioButtonTriangular = radio("&Triangular", "RadioButtonTriangular", 305, 96);
    RadioButtonWelch = radio("&Welch", "RadioButtonWelch", 401, 96);
    RadioButtonNoWin->setChecked(true);
}

void TForm1::CreateMnemonics() {
    mnemonics_ = new Mnemonics(*this);
    const auto press = [](QAbstractButton* button) {
        return [button] {
            if (button->isEnabled()) button->click();
        };
    };
    const auto focusAndPress = [](QAbstractButton* button) {
        return [button] {
            if (!button->isEnabled()) return;
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        };
    };
    const auto focusField = [](SpinEdit* field) {
        return [field] {
            if (!field->isEnabled()) return;
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
        };
    };
    mnemonics_->Add(BitBtn1->text(), press(BitBtn1));
    for (QAbstractButton* box : {static_cast<QAbstractButton*>(CheckBoxDataLog),
                                 static_cast<QAbstractButton*>(CheckBoxSumRanges)})
        mnemonics_->Add(box->text(), focusAndPress(box));
    for (QRadioButton* radio : {RadioButtonNoWin, RadioButtonHamming, RadioButtonHanning,
                                RadioButtonTriangular, RadioButtonWelch})
        mnemonics_->Add(radio->text(), focusAndPress(radio));
    mnemonics_->Add(Label1->text(), focusField(SpinEditRanges));
    mnemonics_->Add(Label2->text(), focusField(SpinEditFFTsize));
    // The letters act through the form alone, never twice through the toolkit's own shortcuts.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->window() == this) button->setShortcut(QKeySequence());
    }
}

void TForm1::SetTabOrder() {
    setTabOrder(BitBtn1, CheckBoxDataLog);
    setTabOrder(CheckBoxDataLog, CheckBoxSumRanges);
    setTabOrder(CheckBoxSumRanges, SpinEditRanges);
    setTabOrder(SpinEditRanges, SpinEditFFTsize);
    setTabOrder(SpinEditFFTsize, RadioButtonNoWin);
    setTabOrder(RadioButtonNoWin, RadioButtonHamming);
    setTabOrder(RadioButtonHamming, RadioButtonHanning);
    setTabOrder(RadioButtonHanning, RadioButtonTriangular);
    setTabOrder(RadioButtonTriangular, RadioButtonWelch);
    UpdateRadioTabStop();
}

void TForm1::UpdateRadioTabStop() {
    // Tab reaches the radio group through its checked button only.
    for (QRadioButton* radio : {RadioButtonNoWin, RadioButtonHamming, RadioButtonHanning,
                                RadioButtonTriangular, RadioButtonWelch})
        radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TForm1::PlaceAsDesigned() {
    placedFrame_ = frameGeometry().size() - geometry().size();
    resize(Scaled(QSize(773, 551), scale_) - placedFrame_);
    move(Scaled(182, scale_), Scaled(121, scale_));
}

void TForm1::FitFrame() {
    // A window manager frames the window after it has been shown, so the frame is not known at
    // the first placement. Once it is, the client area gives way to it, unless the window has
    // been sized otherwise since.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (!placedWithFrame_ || frame == placedFrame_) return;
    const QSize outer = Scaled(QSize(773, 551), scale_);
    if (size() != outer - placedFrame_) return;
    placedFrame_ = frame;
    resize(outer - frame);
}

void TForm1::EnterMenuBar() {
    focusBeforeMenu_ = focusWidget();
    MainMenu1->setFocus(Qt::MenuBarFocusReason);
}

void TForm1::LeaveMenuBar() {
    if (focusBeforeMenu_ == nullptr) return;
    QWidget* previous = focusBeforeMenu_;
    focusBeforeMenu_ = nullptr;
    previous->setFocus(Qt::MenuBarFocusReason);
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) decimalSeparator_ = LocaleDecimalSeparator();
    QMainWindow::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The frame is known once the window is shown; the design's size includes it.
    if (!placedWithFrame_) {
        placedWithFrame_ = true;
        PlaceAsDesigned();
    }
}

void TForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitFrame();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FitFrame();
}

void TForm1::BitBtn1Click(QObject* Sender) { FileOpenClick(Sender); }

WindowKind TForm1::CheckedWindow() const {
    if (RadioButtonHamming->isChecked()) return WindowKind::Hamming;
    if (RadioButtonHanning->isChecked()) return WindowKind::Hanning;
    if (RadioButtonTriangular->isChecked()) return WindowKind::Triangular;
    if (RadioButtonWelch->isChecked()) return WindowKind::Welch;
    return WindowKind::None;
}
