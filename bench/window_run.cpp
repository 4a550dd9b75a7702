// One whole run of the window's open-and-analyse command, for bench/e2e_window: the real form
// on the platform of QT_QPA_PLATFORM (offscreen when unset), "Data log" on, the FFT size given,
// the dialog answered with the file given. Paints the pane once the run is over, prints the
// pane's lines and bytes, and ends.
//   window_run FILE FFT-SIZE
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include "tests/window/form_driving.h"
#include "window/spin_edit.h"
#include "window/Unit1.h"
#include "pane/report_pane.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_run FILE FFT-SIZE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TForm1 form;
    form.show();
    QApplication::processEvents();
    form.SpinEditFFTsize->SetText(QString::fromLocal8Bit(argv[2]));
    form.CheckBoxDataLog->setChecked(true);
    formtest::ConfirmFile(QString::fromLocal8Bit(argv[1]));
    form.BitBtn1->click();
    form.Memo1->viewport()->repaint();
    std::printf("%lld lines %lld bytes\n", static_cast<long long>(form.Memo1->Store().LineCount()),
                static_cast<long long>(form.Memo1->Store().ByteCount()));
    return form.Memo1->Store().LineCount() > 0 ? 0 : 1;
}
